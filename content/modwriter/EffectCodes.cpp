// Effect command numbers of the ProTracker family (MOD, XM) and of the letter family (S3M, IT).
#include "modwriter/EffectCodes.h"

namespace modwriter {

namespace {
    // ProTracker's E command puts the sub-command in the parameter's high nibble and its argument
    // in the low nibble.
    constexpr std::uint8_t extendedCommand = 0xE; // ProTracker Exy
    // This is the letter S, since letter('S') is 19; it packs the sub-command high and the
    // argument low, like Exy.
    constexpr std::uint8_t specialCommand = 19; // S3M/IT Sxy
    constexpr std::uint8_t nibble(std::uint8_t value)
    {
        // Keeps only the low four bits, so retrigger, cut and delay arguments above 15 wrap: 18
        // becomes 2.
        return value & 0x0F;
    }

    // Pattern-break rows are written as two decimal digits in MOD, XM and S3M.
    constexpr std::uint8_t decimalDigits(std::uint8_t row)
    {
        // Tens go in the high nibble and units in the low nibble, so row 32 becomes 0x32.
        return static_cast<std::uint8_t>(((row / 10) << 4) | (row % 10));
    }

    constexpr std::uint8_t letter(char name)
    {
        // Maps A to 1, leaving command 0 free to mean no effect; for example 'D' becomes 4.
        return static_cast<std::uint8_t>(name - 'A' + 1);
    }
} // namespace

// Both Effect::none and arpeggio give command 0, so an arpeggio with parameter 0 is written the
// same as an empty effect.
EffectCode protrackerEffect(Effect effect, std::uint8_t parameter, ModuleFormat format)
{
    switch (effect) {
    case Effect::none:
        return { 0, 0 };
    case Effect::arpeggio:
        return { 0x0, parameter };
    case Effect::portamentoUp:
        return { 0x1, parameter };
    case Effect::portamentoDown:
        return { 0x2, parameter };
    case Effect::tonePortamento:
        return { 0x3, parameter };
    case Effect::vibrato:
        return { 0x4, parameter };
    case Effect::setPanning:
        // ProTracker has no panning command; XM's 8xx takes the full byte.
        return format == ModuleFormat::xm ? EffectCode { 0x8, parameter } : EffectCode { 0, 0 };
    case Effect::sampleOffset:
        return { 0x9, parameter };
    case Effect::volumeSlide:
        return { 0xA, parameter };
    case Effect::positionJump:
        return { 0xB, parameter };
    case Effect::patternBreak:
        // The row passes through decimalDigits, so a break to row 16 is written as 0x16.
        return { 0xD, decimalDigits(parameter) };
    case Effect::retrigger:
        return { extendedCommand, static_cast<std::uint8_t>(0x90 | nibble(parameter)) };
    case Effect::noteCut:
        return { extendedCommand, static_cast<std::uint8_t>(0xC0 | nibble(parameter)) };
    case Effect::noteDelay:
        return { extendedCommand, static_cast<std::uint8_t>(0xD0 | nibble(parameter)) };
    // Speed and tempo share command F; a player reads parameters below 32 as speed and 32 or more
    // as tempo, so both pass through unchanged.
    case Effect::setSpeed:
    case Effect::setTempo:
        return { 0xF, parameter };
    }
    return { 0, 0 };
}

// Only panning and pattern break are written differently for S3M and IT; every other effect gives
// the same code in both formats.
EffectCode letterEffect(Effect effect, std::uint8_t parameter, ModuleFormat format)
{
    switch (effect) {
    case Effect::none:
        return { 0, 0 };
    case Effect::arpeggio:
        return { letter('J'), parameter };
    case Effect::portamentoUp:
        return { letter('F'), parameter };
    case Effect::portamentoDown:
        return { letter('E'), parameter };
    case Effect::tonePortamento:
        return { letter('G'), parameter };
    case Effect::vibrato:
        return { letter('H'), parameter };
    // The S3M scaling rounds to nearest: 255 gives (32640 + 127) / 255 = 128, and 128 gives (16384
    // + 127) / 255 = 64.
    case Effect::setPanning:
        // S3M's Xxx runs from 0 to 0x80; IT's takes the full byte.
        return { letter('X'),
            format == ModuleFormat::s3m ? static_cast<std::uint8_t>((parameter * 0x80 + 127) / 255)
                                        : parameter };
    case Effect::sampleOffset:
        return { letter('O'), parameter };
    case Effect::volumeSlide:
        return { letter('D'), parameter };
    case Effect::positionJump:
        return { letter('B'), parameter };
    case Effect::patternBreak:
        // IT reads C's row as plain binary, while S3M reads it as two decimal digits.
        return { letter('C'), format == ModuleFormat::s3m ? decimalDigits(parameter) : parameter };
    case Effect::retrigger:
        // Only the retrigger interval goes in the low nibble; the high nibble, the volume change,
        // stays 0.
        return { letter('Q'), nibble(parameter) };
    case Effect::noteCut:
        // Note cut is SCx and note delay SDx in both formats, with x counted in ticks.
        return { specialCommand, static_cast<std::uint8_t>(0xC0 | nibble(parameter)) };
    case Effect::noteDelay:
        return { specialCommand, static_cast<std::uint8_t>(0xD0 | nibble(parameter)) };
    case Effect::setSpeed:
        return { letter('A'), parameter };
    case Effect::setTempo:
        return { letter('T'), parameter };
    }
    // This line is reached only for a value outside the listed enumerators, and it yields the
    // empty effect.
    return { 0, 0 };
}

} // namespace modwriter
