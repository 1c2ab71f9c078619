// Reading a disk's own table and scroll text.
#include "app/OwnDisk.h"

#include "app/ScrollTextBlock.h"
#include "platform/MessageBox.h"
#include "resources/DataArchive.h"
#include "resources/DiskManifest.h"

#include <algorithm>
#include <string>

namespace app {
namespace {

    const std::string caption(resources::diskManifestEntryName);

    OwnDiskRead refuse(const resources::ManifestProblem& problem)
    {
        platform::showMessageBox(resources::describeManifestProblem(problem), caption);
        return OwnDiskRead::refused;
    }

    // Settings of a source manifest that mean nothing on a disk: mkdisk packs
    // the chip tune as spring.thx and the pictures under their own names.
    std::optional<resources::ManifestProblem> sourceOnlySetting(const resources::DiskManifest& manifest)
    {
        for (const auto& [name, setting] :
            { std::pair { "chiptune", &manifest.chiptune }, std::pair { "pictures", &manifest.pictures } })
            if (setting->present())
                return resources::ManifestProblem { setting->line,
                    std::string(name)
                        + " belongs in mkdisk's manifest; a disk holds it under its own entry name" };
        return std::nullopt;
    }

} // namespace

OwnDiskRead readOwnDisk(resources::DataArchive& archive, OwnDisk& disk)
{
    const auto bytes = archive.readEntry(resources::diskManifestEntryName);
    // A damaged disk.ini has been reported by the archive already; the built-in
    // table would play tunes this disk does not hold.
    if (!bytes)
        return archive.entryProblem().empty() ? OwnDiskRead::absent : OwnDiskRead::refused;
    resources::DiskManifest manifest;
    const auto problems = resources::parseDiskManifest(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), manifest);
    if (!problems.empty())
        return refuse(problems.front());
    if (const auto problem = sourceOnlySetting(manifest))
        return refuse(*problem);

    if (manifest.scroll.present()) {
        auto text = archive.readEntry(manifest.scroll.value);
        if (!text)
            return refuse(
                { manifest.scroll.line, "no entry \"" + manifest.scroll.value + "\" on this disk" });
        // The same block rules as the built-in text: at most 8110 bytes, then a zero.
        text->resize(std::min(text->size(), scrollTextBlockSize));
        text->push_back(0);
        disk.scrollText = std::move(*text);
    }
    disk.tunes = std::make_unique<music::DiskTuneTable>(manifest);
    return OwnDiskRead::read;
}

} // namespace app
