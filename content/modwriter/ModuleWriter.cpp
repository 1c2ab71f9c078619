// Choice of writer by format or by file name.
#include "modwriter/ModuleWriter.h"

#include <algorithm>
#include <cctype>

namespace modwriter {

WriteResult writeModule(ModuleFormat format, const Song& song)
{
    switch (format) {
    case ModuleFormat::Mod:
        return writeMod(song);
    case ModuleFormat::S3m:
        return writeS3m(song);
    case ModuleFormat::Xm:
        return writeXm(song);
    case ModuleFormat::It:
        return writeIt(song, ItMode::Instruments);
    }
    return { {}, "unknown module format" };
}

std::optional<ModuleFormat> formatFromFileName(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    std::string ending(fileName.substr(dot + 1));
    std::transform(ending.begin(), ending.end(), ending.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == "mod")
        return ModuleFormat::Mod;
    if (ending == "s3m")
        return ModuleFormat::S3m;
    if (ending == "xm")
        return ModuleFormat::Xm;
    if (ending == "it")
        return ModuleFormat::It;
    return std::nullopt;
}

} // namespace modwriter
