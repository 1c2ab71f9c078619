// Safe, fitting and unique file names for the extracted tunes.
#include "music/ExtractedNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <set>

namespace music {
namespace {
    using platform::FileNameRules;

    // True for a byte no name may hold under `rules`: slash and NUL under all rules, and for
    // Windows also bytes below 0x20 and the reserved punctuation. Bytes from 0x80 up are never
    // forbidden, so UTF-8 text passes through.
    bool forbidden(unsigned char c, FileNameRules rules)
    {
        if (c == '/' || c == '\0')
            return true;
        return rules == FileNameRules::windows && (c < 0x20 || std::strchr("\\:*?\"<>|", c) != nullptr);
    }

    std::string safePart(std::string_view text, FileNameRules rules)
    {
        std::string safe(text);
        // Each forbidden byte becomes one '_', so the length in bytes is unchanged; "AC/DC"
        // becomes "AC_DC".
        std::replace_if(
            safe.begin(), safe.end(),
            [rules](char c) { return forbidden(static_cast<unsigned char>(c), rules); }, '_');
        return safe;
    }

    // `text` cut to at most `bytes` bytes; a UTF-8 character the cut would
    // split goes whole.
    std::string cutTo(const std::string& text, std::size_t bytes)
    {
        if (text.size() <= bytes)
            return text;
        std::size_t end = bytes;
        std::size_t lead = end;
        // Steps back over at most three UTF-8 continuation bytes (10xxxxxx) to find where the
        // character at the cut begins. For "aé" (61 C3 A9) cut to 2 bytes, lead stops at 1 on C3,
        // and the cut moves to 1, giving "a". A cut already on a character boundary leaves lead
        // equal to end.
        while (lead > 0 && end - lead < 3 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
            --lead;
        if (lead < end && static_cast<unsigned char>(text[lead]) >= 0xC0)
            end = lead;
        return text.substr(0, end);
    }

    std::string folded(std::string_view name, FileNameRules rules)
    {
        std::string key(name);
        // Only Windows rules fold case, byte by byte, because there names differing only in case
        // collide.
        if (rules == FileNameRules::windows)
            std::transform(key.begin(), key.end(), key.begin(),
                [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        return key;
    }

    bool isDeviceName(std::string_view name)
    {
        // The stem is the text before the first dot, or the whole name when there is none. Its
        // trailing blanks are dropped before the comparison, so a composer "Nul .v2" still matches
        // "nul".
        std::string_view stem = name.substr(0, name.find('.'));
        while (!stem.empty() && stem.back() == ' ')
            stem.remove_suffix(1);
        const std::string key = folded(stem, FileNameRules::windows);
        constexpr std::array<const char*, 4> plain { "con", "prn", "aux", "nul" };
        if (std::find(plain.begin(), plain.end(), key) != plain.end())
            return true;
        // COM1 to COM9 and LPT1 to LPT9 only; "com0" and "com10" do not match.
        return key.size() == 4 && (key.starts_with("com") || key.starts_with("lpt")) && key[3] >= '1'
            && key[3] <= '9';
    }

    // "<composer> - <title><suffix><extension>" within the length limit.
    ExtractedName compose(std::string composer, std::string title, std::string_view suffix,
        std::string_view extension, FileNameRules rules)
    {
        ExtractedName result;
        // The 3 is the " - " separator. With suffix " (2)" and ".xm", fixed is 10 and the composer
        // and title share what remains of maxFileNameBytes.
        const std::size_t fixed = 3 + suffix.size() + extension.size();
        const std::size_t room = platform::maxFileNameBytes > fixed ? platform::maxFileNameBytes - fixed : 0;
        if (composer.size() + title.size() > room) {
            result.shortened = true;
            // The title is cut first, to the room the composer leaves. `room - title.size()`
            // cannot wrap because cutTo never returns more than it is asked for. For example, with
            // room 20, an 8-byte composer and a 30-byte title, the title is cut to 12 and the
            // composer is kept whole.
            title = cutTo(title, room > composer.size() ? room - composer.size() : 0);
            composer = cutTo(composer, room - title.size());
        }
        result.name = composer + " - " + title;
        result.name += suffix;
        result.name += extension;
        // Windows drops a dot or blank at the end of a name; the extension
        // always ends it, so only an empty one could leave one there.
        if (rules == FileNameRules::windows)
            while (!result.name.empty() && (result.name.back() == '.' || result.name.back() == ' '))
                result.name.back() = '_';
        return result;
    }
} // namespace

std::vector<ExtractedName> extractedFileNames(std::span<const NameParts> rows, FileNameRules rules)
{
    std::vector<ExtractedName> names;
    std::set<std::string> taken;
    for (const NameParts& row : rows) {
        std::string composer = safePart(row.composer, rules);
        const std::string title = safePart(row.title, rules);
        const std::string extension = safePart(row.extension, rules);
        // The device test looks at the whole unnumbered name. The "_" is added to the composer, so
        // the numbered retries keep it too.
        if (rules == FileNameRules::windows && isDeviceName(composer + " - " + title + extension))
            composer.insert(0, "_");
        ExtractedName name = compose(composer, title, "", extension, rules);
        // Numbers start at 2 and climb until the folded name is free. Each retry composes from the
        // uncut parts, so a longer suffix may cut the title further. `shortened` stays set once
        // any attempt was cut.
        for (int number = 2; taken.contains(folded(name.name, rules)); ++number) {
            const bool shortened = name.shortened;
            name = compose(composer, title, " (" + std::to_string(number) + ")", extension, rules);
            name.shortened = name.shortened || shortened;
            name.numbered = true;
        }
        // Every final name is recorded, numbered ones included, so a later row's title such as "X
        // (2)" cannot reuse one.
        taken.insert(folded(name.name, rules));
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace music
