// The disk manifest parser and writer.
#include "resources/DiskManifest.h"

#include <algorithm>
#include <array>
#include <optional>

namespace resources {
namespace {

    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    // A carriage return counts as a blank so that a stray one at the end of a
    // value cannot make a name that a written manifest would not read back.
    constexpr std::string_view blanks = " \t\r";

    enum class Section { none, disk, tunes, unknown };

    // Drops leading and trailing spaces, tabs and carriage returns; an all-blank text gives an
    // empty view, so " a \r" becomes "a" and " \t" becomes "".
    std::string_view trim(std::string_view text)
    {
        const std::size_t first = text.find_first_not_of(blanks);
        if (first == std::string_view::npos)
            return {};
        const std::size_t last = text.find_last_not_of(blanks);
        return text.substr(first, last - first + 1);
    }

    // Only the ASCII letters A to Z are folded; every byte of a multibyte UTF-8 sequence is 0x80
    // or more and passes through, so non-ASCII names compare exactly.
    char lowerAscii(char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    bool equalsIgnoringCase(std::string_view a, std::string_view b)
    {
        // The size test comes first, so std::equal never reads past the end of b.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
            return lowerAscii(x) == lowerAscii(y);
        });
    }

    // The line without its comment: a "#" or ";" at the start or after a blank.
    std::string_view withoutComment(std::string_view line)
    {
        // A marker glued to text stays part of it: "a#b" is kept whole, while "a #b" becomes "a ",
        // which trim then shortens.
        for (std::size_t i = 0; i < line.size(); ++i)
            if ((line[i] == '#' || line[i] == ';') && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
                return line.substr(0, i);
        return line;
    }

    // Length of the well-formed UTF-8 sequence at `text`, or 0 when it is not one
    // (overlong forms, surrogates and code points beyond U+10FFFF included).
    std::size_t utf8SequenceLength(std::string_view text)
    {
        // Callers pass a non-empty text (isUtf8 only calls with i below the size), so byte(0) is
        // always readable.
        const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
        const std::uint8_t lead = byte(0);
        if (lead < 0x80)
            return 1;
        std::size_t length = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        // Leads C0 and C1 are rejected because they could only encode overlong two-byte forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The narrowed range for the second byte rules out the bad forms: after E0 it must be
            // A0 or above (overlong), after ED at most 9F (surrogates), after F0 at least 90, and
            // after F4 at most 8F (beyond U+10FFFF). For example, ED A0 80 fails because A0 is
            // above 9F.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return 0;
        }
        // The length is checked before byte(1) is read; the || stops the reads when the text is
        // too short.
        if (text.size() < length || byte(1) < low || byte(1) > high)
            return 0;
        for (std::size_t i = 2; i < length; ++i)
            if (byte(i) < 0x80 || byte(i) > 0xBF)
                return 0;
        return length;
    }

    bool isUtf8(std::string_view text)
    {
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = utf8SequenceLength(text.substr(i));
            if (length == 0)
                return false;
            i += length;
        }
        return true;
    }

    // Always gives at least one part: "" gives one empty part, "a||b" gives "a", "" and "b", and a
    // trailing separator adds a final empty part.
    std::vector<std::string_view> split(std::string_view text, char separator)
    {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find(separator, start);
            parts.push_back(
                text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos)
                return parts;
            start = end + 1;
        }
    }

    std::string quoted(std::string_view text)
    {
        return "\"" + std::string(text) + "\"";
    }

    // Builds the records straight into the referenced manifest. The section, header-line and flag
    // members hold the state of a single pass over the text, and parseDiskManifest makes a fresh
    // Parser for each call.
    class Parser {
    public:
        explicit Parser(DiskManifest& manifest)
            : manifest_(manifest)
        {
        }

        std::vector<ManifestProblem> parse(std::string_view text)
        {
            // Resets the output so that nothing from an earlier use of the same manifest survives.
            manifest_ = DiskManifest {};
            if (text.starts_with(byteOrderMark))
                text.remove_prefix(byteOrderMark.size());
            int lineNumber = 0;
            // The loop ends once the rest is empty, so a final "\n" adds no extra empty line. It
            // also ends as soon as the problem limit is reached.
            for (std::string_view rest = text; !rest.empty() && !stopped();) {
                const std::size_t end = rest.find('\n');
                std::string_view line = rest.substr(0, end);
                rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
                ++lineNumber;
                // Only one carriage return is removed for CRLF; any others are left for trim to
                // drop.
                if (line.ends_with('\r'))
                    line.remove_suffix(1);
                readLine(lineNumber, line);
            }
            // tunesLine_ is 0 when no [tunes] header was seen, so the problem then belongs to the
            // text as a whole. A header with no rows is reported at the header's line.
            if (!stopped() && !tuneRowSeen_)
                report(tunesLine_, "no tunes: a disk needs 1 to 999 rows under [tunes]");
            return std::move(problems_);
        }

    private:
        bool stopped() const { return problems_.size() >= maxManifestProblems; }

        void report(int line, std::string message)
        {
            problems_.push_back({ line, std::move(message) });
            // Reaching the limit appends one closing note, so the list can hold
            // maxManifestProblems + 1 entries. From then on stopped() stays true and parse reads
            // no further line.
            if (stopped())
                problems_.push_back({ line, "too many problems; the rest is not read" });
        }

        void readLine(int number, std::string_view line)
        {
            // Each check returns, so a line gets at most one problem. The checks run in this
            // order: length, zero byte, then UTF-8.
            if (line.size() > maxManifestLineLength)
                return report(number, "line longer than " + std::to_string(maxManifestLineLength) + " bytes");
            if (line.find('\0') != std::string_view::npos)
                return report(number, "a zero byte: this is not a text file");
            if (!isUtf8(line))
                return report(number, "not UTF-8 text");
            // The comment is cut before trimming, so "x = b # c" yields the value "b".
            line = trim(withoutComment(line));
            if (line.empty())
                return;
            if (line.front() == '[')
                return readSectionHeader(number, line);
            // The first "=" splits the line, so a value may itself contain "=": "x = a=b" gives
            // the name x and the value "a=b".
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos)
                return report(number, "expected NAME = VALUE or a [section]");
            const std::string_view name = trim(line.substr(0, equals));
            const std::string_view value = trim(line.substr(equals + 1));
            if (name.empty())
                return report(number, "nothing before \"=\"");
            switch (section_) {
            case Section::none:
                return report(number, "a setting before the first section ([disk] or [tunes])");
            case Section::disk:
                return readSetting(number, name, value);
            case Section::tunes:
                return readTune(number, name, value);
            case Section::unknown:
                return; // reported once at the section's header
            }
        }

        void readSectionHeader(int number, std::string_view line)
        {
            if (!line.ends_with(']'))
                return report(number, "a section header must end with \"]\"");
            // Blanks inside the brackets are ignored, so "[ Disk ]" opens the disk section. A
            // header without a closing "]" leaves the current section unchanged.
            const std::string_view name = trim(line.substr(1, line.size() - 2));
            Section section = Section::unknown;
            int* seenAt = nullptr;
            if (equalsIgnoringCase(name, "disk")) {
                section = Section::disk;
                seenAt = &diskLine_;
            } else if (equalsIgnoringCase(name, "tunes")) {
                section = Section::tunes;
                seenAt = &tunesLine_;
            }
            // The section is switched before the checks below. Rows under an unknown header are
            // then skipped silently, and rows under a repeated header are still read into that
            // section; only the header line itself is reported.
            section_ = section;
            if (seenAt == nullptr)
                return report(number, "unknown section [" + std::string(name) + "] (known: [disk], [tunes])");
            if (*seenAt != 0)
                return report(number,
                    "section [" + std::string(name) + "] already began on line " + std::to_string(*seenAt));
            *seenAt = number;
        }

        void readSetting(int number, std::string_view name, std::string_view value)
        {
            // names and settings are parallel arrays matched by index, so their order must stay
            // the same.
            constexpr std::array<std::string_view, 3> names = { "scroll", "chiptune", "pictures" };
            ManifestSetting* settings[] = { &manifest_.scroll, &manifest_.chiptune, &manifest_.pictures };
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (!equalsIgnoringCase(name, names[i]))
                    continue;
                ManifestSetting& setting = *settings[i];
                // A repeated setting is reported, and the first value is kept.
                if (setting.present())
                    return report(number,
                        std::string(names[i]) + " is already set on line " + std::to_string(setting.line));
                if (value.empty())
                    return report(number, std::string(names[i]) + " needs a value");
                // Storing a nonzero line number is what makes present() true.
                setting = { std::string(value), number };
                return;
            }
            report(
                number, "unknown setting " + quoted(name) + " in [disk] (known: scroll, chiptune, pictures)");
        }

        void readTune(int number, std::string_view source, std::string_view value)
        {
            // The flag is set before any check, so a [tunes] section whose rows were all rejected
            // does not also get the "no tunes" problem.
            tuneRowSeen_ = true;
            // Only accepted rows count toward the limit. Once 999 are stored, every further row is
            // dropped, but only the first of them is reported.
            if (manifest_.tunes.size() >= maxManifestTunes) {
                if (!tooManyReported_)
                    report(number, "more than " + std::to_string(maxManifestTunes) + " tunes");
                tooManyReported_ = true;
                return;
            }
            // Sources are compared byte for byte, including case, unlike section and setting
            // names.
            const auto earlier = std::find_if(manifest_.tunes.begin(), manifest_.tunes.end(),
                [&](const ManifestTune& tune) { return tune.source == source; });
            if (earlier != manifest_.tunes.end())
                return report(
                    number, quoted(source) + " is already listed on line " + std::to_string(earlier->line));
            const std::vector<std::string_view> fields = split(value, '|');
            // "Lumen" alone gives one field and is rejected. "Lumen | Glacier Dawn" gives two
            // fields.
            if (fields.size() < 2)
                return report(number, "a tune needs COMPOSER | TITLE after \"=\"");
            ManifestTune tune;
            tune.source = source;
            tune.composer = trim(fields[0]);
            tune.title = trim(fields[1]);
            tune.line = number;
            if (tune.composer.empty() || tune.title.empty())
                return report(number, "a tune needs a composer and a title");
            // Every field after the title must be a flag word. A trailing "|" leaves an empty
            // field, which is reported as the unknown flag "". A repeated "mono" only ORs in the
            // same bit again.
            for (std::size_t i = 2; i < fields.size(); ++i) {
                const std::optional<std::uint32_t> flag = flagNamed(trim(fields[i]));
                if (!flag)
                    return report(number, "unknown flag " + quoted(trim(fields[i])) + " (known: mono)");
                tune.flags |= *flag;
            }
            manifest_.tunes.push_back(std::move(tune));
        }

        static std::optional<std::uint32_t> flagNamed(std::string_view word)
        {
            if (equalsIgnoringCase(word, "mono"))
                return monoTuneFlag;
            return std::nullopt;
        }

        DiskManifest& manifest_;
        std::vector<ManifestProblem> problems_;
        Section section_ = Section::none;
        int diskLine_ = 0;
        int tunesLine_ = 0;
        bool tooManyReported_ = false;
        bool tuneRowSeen_ = false; // a row, good or bad, stood under [tunes]
    };

    // " = " or " | " before a value, without the second blank when the value
    // begins with "#" or ";", which after a blank would start a comment.
    std::string separatorBefore(std::string_view value, char separator)
    {
        // For example, the value "#1" is written as " =#1". Here "#" follows "=", not a blank, so
        // it is not taken as a comment, and trim still recovers "#1" when the text is read back.
        std::string text = { ' ', separator };
        if (!value.starts_with('#') && !value.starts_with(';'))
            text += ' ';
        return text;
    }

} // namespace

std::vector<ManifestProblem> parseDiskManifest(std::string_view text, DiskManifest& manifest)
{
    return Parser(manifest).parse(text);
}

std::string describeManifestProblem(const ManifestProblem& problem)
{
    if (problem.line == 0)
        return problem.message;
    return "line " + std::to_string(problem.line) + ": " + problem.message;
}

// The settings are written in a fixed order. [disk] appears only when at least one setting is
// present, followed by a blank line. [tunes] is always written, even with no rows; such a text
// would parse back with the "no tunes" problem.
std::string formatDiskManifest(const DiskManifest& manifest)
{
    std::string text;
    const std::pair<const char*, const ManifestSetting*> settings[] = {
        { "scroll", &manifest.scroll },
        { "chiptune", &manifest.chiptune },
        { "pictures", &manifest.pictures },
    };
    bool diskSection = false;
    for (const auto& [name, setting] : settings) {
        if (!setting->present())
            continue;
        if (!diskSection)
            text += "[disk]\n";
        diskSection = true;
        text += name + separatorBefore(setting->value, '=') + setting->value + "\n";
    }
    if (diskSection)
        text += "\n";
    text += "[tunes]\n";
    for (const ManifestTune& tune : manifest.tunes) {
        text += tune.source + separatorBefore(tune.composer, '=') + tune.composer
            + separatorBefore(tune.title, '|') + tune.title;
        // Only the mono bit is written back; any other bits in flags are not written.
        if ((tune.flags & monoTuneFlag) != 0)
            text += " | mono";
        text += "\n";
    }
    return text;
}

} // namespace resources
