// Reading the compact text form of a track.
#include "TrackText.h"

#include <sstream>

namespace thxcompose {

namespace {

    constexpr int noteOfC1 = 1;
    constexpr int semitonesPerOctave = 12;

    // Takes upper- and lower-case hex digits. On anything else it throws, naming the whole token
    // so the score's typo can be found.
    int hexDigit(char digit, const std::string& token)
    {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        if (digit >= 'A' && digit <= 'F')
            return digit - 'A' + 10;
        if (digit >= 'a' && digit <= 'f')
            return digit - 'a' + 10;
        throw TrackTextError("bad hex digit in '" + token + "'");
    }

} // namespace

int noteNumber(const std::string& name)
{
    // Semitones above C within an octave, indexed by the letter minus 'A'.
    static const int offsets[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw TrackTextError("bad note '" + name + "'");
    // Worked examples: "A4" is 1 + 3 × 12 + 9 = 46, and "F#3" is 1 + 2 × 12 + 6 = 31. "Cb1" gives
    // 0 and is refused by the range check; "B5" gives 60, the highest note allowed.
    int semitone = offsets[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one octave digit must follow the letter and the optional accidental, so "A45" and
    // "A" are refused.
    if (at + 1 != name.size() || name[at] < '1' || name[at] > '5')
        throw TrackTextError("bad octave in '" + name + "'");
    const int note = noteOfC1 + (name[at] - '1') * semitonesPerOctave + semitone;
    if (note < 1 || note > 60)
        throw TrackTextError("note out of range '" + name + "'");
    return note;
}

std::vector<thx::ThxStep> readTrack(const std::string& text, int instrument, int length)
{
    std::vector<thx::ThxStep> steps;
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        thx::ThxStep step;
        std::string notePart = token;
        // The command is split off first, then the instrument, then '~'. "A4/5!ED2" therefore
        // reads, while "A4!ED2/5" fails because its command text is five characters long.
        const std::size_t bang = token.find('!');
        if (bang != std::string::npos) {
            const std::string command = token.substr(bang + 1);
            if (command.size() != 3)
                throw TrackTextError("command needs three hex digits in '" + token + "'");
            step.command = hexDigit(command[0], token);
            step.parameter = hexDigit(command[1], token) * 16 + hexDigit(command[2], token);
            notePart = token.substr(0, bang);
        }
        int stepInstrument = instrument;
        const std::size_t slash = notePart.find('/');
        if (slash != std::string::npos) {
            try {
                stepInstrument = std::stoi(notePart.substr(slash + 1));
            } catch (const std::exception&) {
                throw TrackTextError("bad instrument in '" + token + "'");
            }
            notePart = notePart.substr(0, slash);
        }
        // Commands 3 and 5 leave the step's instrument 0, so the sound that is already playing
        // carries on at the new pitch.
        bool legato = step.command == 3 || step.command == 5;
        if (!notePart.empty() && notePart.back() == '~') {
            legato = true;
            notePart.pop_back();
        }
        // "." keeps an empty note but may still carry a command, as in ".!EC2". A bare "~" leaves
        // an empty name, which noteNumber refuses.
        if (notePart != ".") {
            step.note = noteNumber(notePart);
            step.instrument = legato ? 0 : stepInstrument;
        }
        steps.push_back(step);
    }
    // The count is checked only after every token has been read, so a token error is reported
    // before a wrong length.
    if (static_cast<int>(steps.size()) != length)
        throw TrackTextError("track of " + std::to_string(steps.size()) + " steps, expected "
            + std::to_string(length) + ": " + text);
    return steps;
}

} // namespace thxcompose
