// Joining the scroll text's lines.
#include "resources/ScrollTextFile.h"

namespace resources {
namespace {
    // Put between two joined lines when one or more blank lines came between them; every other
    // line break becomes one space.
    constexpr std::string_view paragraphGap = "        ";
}

std::string joinScrollTextLines(std::string_view file)
{
    std::string text;
    std::string line;
    bool blankSeen = false;
    // Example: "a\n\n\nb" flushes "a", then two empty lines that only set blankSeen, then "b",
    // giving "a" plus the eight-space gap plus "b". blankSeen stays false while text is empty, so
    // leading blank lines add nothing, and blank lines at the end set it with no line after them.
    auto flush = [&] {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.pop_back();
        if (line.empty()) {
            blankSeen = !text.empty();
        } else {
            if (!text.empty())
                text += blankSeen ? paragraphGap : " ";
            text += line;
            blankSeen = false;
        }
        line.clear();
    };
    for (const char c : file) {
        if (c == '\n')
            flush();
        else
            line.push_back(c);
    }
    // A last line without a newline after it is only flushed here.
    flush();
    return text;
}

} // namespace resources
