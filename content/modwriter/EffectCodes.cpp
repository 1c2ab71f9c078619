// Effect command numbers of the ProTracker family (MOD, XM) and of the letter family (S3M, IT).
#include "modwriter/EffectCodes.h"

namespace modwriter {

namespace {
    constexpr std::uint8_t extendedCommand = 0xE; // ProTracker Exy
    constexpr std::uint8_t specialCommand = 19; // S3M/IT Sxy
    constexpr std::uint8_t nibble(std::uint8_t value)
    {
        return value & 0x0F;
    }

    // Pattern-break rows are written as two decimal digits in MOD, XM and S3M.
    constexpr std::uint8_t decimalDigits(std::uint8_t row)
    {
        return static_cast<std::uint8_t>(((row / 10) << 4) | (row % 10));
    }

    constexpr std::uint8_t letter(char name)
    {
        return static_cast<std::uint8_t>(name - 'A' + 1);
    }
} // namespace

EffectCode protrackerEffect(Effect effect, std::uint8_t parameter, ModuleFormat format)
{
    switch (effect) {
    case Effect::None:
        return { 0, 0 };
    case Effect::Arpeggio:
        return { 0x0, parameter };
    case Effect::PortamentoUp:
        return { 0x1, parameter };
    case Effect::PortamentoDown:
        return { 0x2, parameter };
    case Effect::TonePortamento:
        return { 0x3, parameter };
    case Effect::Vibrato:
        return { 0x4, parameter };
    case Effect::SetPanning:
        // ProTracker has no panning command; XM's 8xx takes the full byte.
        return format == ModuleFormat::Xm ? EffectCode { 0x8, parameter } : EffectCode { 0, 0 };
    case Effect::SampleOffset:
        return { 0x9, parameter };
    case Effect::VolumeSlide:
        return { 0xA, parameter };
    case Effect::PositionJump:
        return { 0xB, parameter };
    case Effect::PatternBreak:
        return { 0xD, decimalDigits(parameter) };
    case Effect::Retrigger:
        return { extendedCommand, static_cast<std::uint8_t>(0x90 | nibble(parameter)) };
    case Effect::NoteCut:
        return { extendedCommand, static_cast<std::uint8_t>(0xC0 | nibble(parameter)) };
    case Effect::NoteDelay:
        return { extendedCommand, static_cast<std::uint8_t>(0xD0 | nibble(parameter)) };
    case Effect::SetSpeed:
    case Effect::SetTempo:
        return { 0xF, parameter };
    }
    return { 0, 0 };
}

EffectCode letterEffect(Effect effect, std::uint8_t parameter, ModuleFormat format)
{
    switch (effect) {
    case Effect::None:
        return { 0, 0 };
    case Effect::Arpeggio:
        return { letter('J'), parameter };
    case Effect::PortamentoUp:
        return { letter('F'), parameter };
    case Effect::PortamentoDown:
        return { letter('E'), parameter };
    case Effect::TonePortamento:
        return { letter('G'), parameter };
    case Effect::Vibrato:
        return { letter('H'), parameter };
    case Effect::SetPanning:
        // S3M's Xxx runs from 0 to 0x80; IT's takes the full byte.
        return { letter('X'),
            format == ModuleFormat::S3m ? static_cast<std::uint8_t>((parameter * 0x80 + 127) / 255)
                                        : parameter };
    case Effect::SampleOffset:
        return { letter('O'), parameter };
    case Effect::VolumeSlide:
        return { letter('D'), parameter };
    case Effect::PositionJump:
        return { letter('B'), parameter };
    case Effect::PatternBreak:
        return { letter('C'), format == ModuleFormat::S3m ? decimalDigits(parameter) : parameter };
    case Effect::Retrigger:
        return { letter('Q'), nibble(parameter) };
    case Effect::NoteCut:
        return { specialCommand, static_cast<std::uint8_t>(0xC0 | nibble(parameter)) };
    case Effect::NoteDelay:
        return { specialCommand, static_cast<std::uint8_t>(0xD0 | nibble(parameter)) };
    case Effect::SetSpeed:
        return { letter('A'), parameter };
    case Effect::SetTempo:
        return { letter('T'), parameter };
    }
    return { 0, 0 };
}

} // namespace modwriter
