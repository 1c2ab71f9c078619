// Choice of writer by format or by file name.
#include "modwriter/ModuleWriter.h"

#include <algorithm>
#include <cctype>

namespace modwriter {

// Each format goes to its own writer; IT always takes the instruments mode here, so IT's
// bare-sample mode is reached only by calling writeIt directly.
WriteResult writeModule(ModuleFormat format, const Song& song)
{
    switch (format) {
    case ModuleFormat::mod:
        return writeMod(song);
    case ModuleFormat::s3m:
        return writeS3m(song);
    case ModuleFormat::xm:
        return writeXm(song);
    case ModuleFormat::it:
        return writeIt(song, ItMode::instruments);
    }
    // Reached only for a value outside the four enumerators; the bytes stay empty and the error is
    // set, so ok() is false.
    return { {}, "unknown module format" };
}

std::optional<ModuleFormat> formatFromFileName(std::string_view fileName)
{
    // rfind takes the last dot, so "song.final.XM" yields "XM"; a name without any dot has no
    // format.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    // A name ending in a dot, such as "song.", leaves an empty ending that matches nothing and
    // gives nullopt.
    std::string ending(fileName.substr(dot + 1));
    // The character goes through unsigned char because std::tolower is undefined for negative char
    // values other than EOF.
    std::transform(ending.begin(), ending.end(), ending.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == "mod")
        return ModuleFormat::mod;
    if (ending == "s3m")
        return ModuleFormat::s3m;
    if (ending == "xm")
        return ModuleFormat::xm;
    if (ending == "it")
        return ModuleFormat::it;
    return std::nullopt;
}

} // namespace modwriter
