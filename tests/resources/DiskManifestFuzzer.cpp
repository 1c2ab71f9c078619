// Fuzz entry: arbitrary bytes as a disk manifest; whatever parses must format
// into a text that parses again to the same records (unless the formatted
// text's lines grew past the line limit, which the parser then reports).
#include "resources/DiskManifest.h"

#include <cstdlib>
#include <string_view>

namespace {
bool sameSetting(const resources::ManifestSetting& a, const resources::ManifestSetting& b)
{
    return a.present() == b.present() && a.value == b.value;
}

bool sameTunes(const resources::DiskManifest& a, const resources::DiskManifest& b)
{
    if (a.tunes.size() != b.tunes.size())
        return false;
    for (std::size_t i = 0; i < a.tunes.size(); ++i)
        if (a.tunes[i].source != b.tunes[i].source || a.tunes[i].composer != b.tunes[i].composer
            || a.tunes[i].title != b.tunes[i].title || a.tunes[i].flags != b.tunes[i].flags)
            return false;
    return true;
}

bool hasOverlongLine(std::string_view text)
{
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end - start > resources::maxManifestLineLength)
            return true;
        start = end + 1;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    resources::DiskManifest manifest;
    if (!resources::parseDiskManifest(text, manifest).empty())
        return 0;
    const std::string formatted = resources::formatDiskManifest(manifest);
    resources::DiskManifest again;
    if (!resources::parseDiskManifest(formatted, again).empty()) {
        if (!hasOverlongLine(formatted))
            std::abort();
        return 0;
    }
    if (!sameTunes(manifest, again) || !sameSetting(manifest.scroll, again.scroll)
        || !sameSetting(manifest.chiptune, again.chiptune) || !sameSetting(manifest.pictures, again.pictures))
        std::abort();
    return 0;
}
