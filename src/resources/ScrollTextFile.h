// The scroll text as it is written: plain text whose line breaks are turned
// into the one long line the panel scrolls. Used for the built-in text and
// for a disk's own.
#pragma once

#include <string>
#include <string_view>

namespace resources {

// The scroll text's entry on a disk made by mkdisk build.
inline constexpr std::string_view scrollTextEntryName = "scroll.txt";

// Joins the lines of `file`: trailing blanks and carriage returns go, a line
// break becomes one space and one or more blank lines a wider gap; leading and
// trailing blank lines are dropped.
std::string joinScrollTextLines(std::string_view file);

} // namespace resources
