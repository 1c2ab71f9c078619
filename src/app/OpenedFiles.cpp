// Reading opened module files and folders, and the disk made of them.
#include "app/OpenedFiles.h"

#include "music/ModuleProbe.h"
#include "music/SoundLibrary.h"
#include "platform/MessageBox.h"
#include "resources/ArchiveFormat.h"
#include "resources/DataArchive.h"
#include "resources/DiskManifest.h"
#include "resources/DiskPictures.h"
#include "thx/HiddenTune.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace app {
namespace {

    // The whole file, when the first bytes may be a module; nullopt when the
    // file cannot be read or is certainly something else.
    std::optional<std::vector<std::uint8_t>> readIfMaybeModule(const fs::path& path)
    {
        std::error_code error;
        // The error_code overloads do not throw. A folder, a missing path or an unreadable entry
        // all give nullopt.
        if (!fs::is_regular_file(path, error))
            return std::nullopt;
        const std::uintmax_t size = fs::file_size(path, error);
        if (error)
            return std::nullopt;
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return std::nullopt;
        std::vector<std::uint8_t> bytes(
            static_cast<std::size_t>(std::min<std::uintmax_t>(size, music::moduleHeaderProbeSize())));
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The header test also gets the full file size, so it can judge a short file.
        if (file.gcount() != static_cast<std::streamsize>(bytes.size())
            || !music::headerMayBeModule(bytes, size))
            return std::nullopt;
        const std::size_t headerSize = bytes.size();
        // The resize keeps the header bytes in place, and the rest of the file is read after them.
        bytes.resize(static_cast<std::size_t>(size));
        file.read(reinterpret_cast<char*>(bytes.data() + headerSize),
            static_cast<std::streamsize>(size - headerSize));
        // A short read here means the file changed while it was being read.
        if (file.gcount() != static_cast<std::streamsize>(size - headerSize))
            return std::nullopt;
        return bytes;
    }

    // The bytes of a disk made of opened files: the base disk's entries kept
    // here, the modules read from their files when asked for.
    class OpenedFilesSource final : public resources::EntrySource {
    public:
        // Entry locations below held_.size() index the held bytes, and higher ones index paths_.
        // For example, with 5 held entries, location 7 reads paths_[2].
        OpenedFilesSource(std::vector<std::vector<std::uint8_t>> held, std::vector<std::string> paths)
            : held_(std::move(held))
            , paths_(std::move(paths))
        {
        }

        bool readEntryData(const resources::IndexedEntry& entry, std::vector<std::uint8_t>& data,
            std::string& problem) override
        {
            if (entry.location < held_.size()) {
                data = held_[entry.location];
                return true;
            }
            const std::string& path = paths_[entry.location - held_.size()];
            std::ifstream file(path, std::ios::binary);
            // The data is sized to the probed size. After exactly that many bytes, the next peek
            // must be end of file, so a file that has grown or shrunk fails.
            data.assign(entry.size, 0);
            if (!file || !file.read(reinterpret_cast<char*>(data.data()), entry.size)
                || file.peek() != std::ifstream::traits_type::eof()) {
                problem = path + ": gone or changed since it was opened";
                return false;
            }
            return true;
        }

    private:
        std::vector<std::vector<std::uint8_t>> held_;
        std::vector<std::string> paths_;
    };

    std::optional<OpenedTune> readModule(const fs::path& path)
    {
        auto bytes = readIfMaybeModule(path);
        if (!bytes)
            return std::nullopt;
        auto facts = music::probeModule(*bytes);
        if (!facts)
            return std::nullopt;
        // Anything over the archive's entry limit is skipped, so the size fits the 32-bit entry
        // field below.
        if (bytes->size() > resources::maxEntrySize)
            return std::nullopt;
        // The stem stands in for an empty artist or title; "song.xm" gives "song".
        const std::string name = path.stem().string();
        OpenedTune tune;
        tune.type = facts->type;
        tune.composer = facts->artist.empty() ? name : facts->artist;
        tune.title = facts->title.empty() ? name : facts->title;
        std::error_code error;
        // The path is made absolute so a later read does not depend on the working directory. If
        // that fails, the path is kept as given.
        tune.path = fs::absolute(path, error).string();
        if (error)
            tune.path = path.string();
        tune.size = static_cast<std::uint32_t>(bytes->size());
        return tune;
    }

    // The modules directly in `folder`, by name; false when it cannot be listed.
    bool readFolder(const fs::path& folder, std::vector<OpenedTune>& tunes)
    {
        std::error_code error;
        std::vector<fs::path> files;
        // An error at any step, even midway through the listing, ends the loop, and the folder
        // counts as unreadable.
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
            files.push_back(entry->path());
        if (error)
            return false;
        // Names are compared by their native characters, so the order is case-sensitive.
        std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            return a.filename().native() < b.filename().native();
        });
        for (const fs::path& file : files) {
            // The limit counts every tune read so far across all the paths, not just this
            // folder's.
            if (tunes.size() == openedTuneLimit)
                break;
            if (auto tune = readModule(file))
                tunes.push_back(std::move(*tune));
        }
        return true;
    }

} // namespace

OpenedPaths readOpenedPaths(const std::vector<std::string>& paths)
{
    OpenedPaths opened;
    for (const std::string& path : paths) {
        if (opened.tunes.size() == openedTuneLimit)
            break; // the rest are not looked at
        std::error_code error;
        // A folder is refused when it cannot be listed or adds no module, even if it is the only
        // path.
        if (fs::is_directory(path, error)) {
            const std::size_t before = opened.tunes.size();
            if (!readFolder(path, opened.tunes) || opened.tunes.size() == before)
                return { OpenedKind::refused, {}, {}, path };
        } else if (auto tune = readModule(path)) {
            opened.tunes.push_back(std::move(*tune));
        } else if (paths.size() == 1) {
            return { OpenedKind::disk, path, {}, {} };
        } else {
            return { OpenedKind::refused, {}, {}, path };
        }
    }
    // The kind is set only after every path has passed. An empty path list gives modules with no
    // tunes.
    opened.kind = OpenedKind::modules;
    return opened;
}

std::string openedEntryName(std::size_t index, const OpenedTune& tune)
{
    std::string number = std::to_string(index + 1);
    // The number is padded to three digits: index 0 with type "mod" gives "tune001.mod". From
    // index 999 on, no padding is added.
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, '0');
    return "tune" + number + "." + tune.type;
}

OwnDiskRead makeOpenedDisk(resources::DataArchive& archive, std::vector<OpenedTune> tunes, OwnDisk& disk)
{
    // What the base disk lends: its scroll text first (its disk.ini may name one).
    OwnDisk base;
    // An absent disk.ini still goes ahead; base.scrollText then stays nullopt.
    if (readOwnDisk(archive, base) == OwnDiskRead::refused)
        return OwnDiskRead::refused;

    std::vector<resources::IndexedEntry> entries;
    std::vector<std::vector<std::uint8_t>> held;
    // Entries missing from the base archive are skipped. Each kept one gets the index of its held
    // bytes as its location.
    const auto hold = [&](const char* name) {
        if (auto bytes = archive.readEntry(name)) {
            entries.push_back({ name, static_cast<std::uint32_t>(bytes->size()), true, held.size() });
            held.push_back(std::move(*bytes));
        }
    };
    for (const resources::DiskPicture& picture : resources::diskPictures)
        hold(picture.name);
    hold(thx::hiddenTuneEntry);

    resources::DiskManifest manifest;
    std::vector<std::string> paths;
    for (std::size_t index = 0; index < tunes.size(); ++index) {
        OpenedTune& tune = tunes[index];
        const std::string name = openedEntryName(index, tune);
        manifest.tunes.push_back({ name, tune.composer, tune.title, music::musicAnyFormat, 0 });
        // The modules are numbered after all the held entries, which are complete at this point.
        entries.push_back({ name, tune.size, true, held.size() + paths.size() });
        paths.push_back(std::move(tune.path));
    }
    // Every base entry is read before this call, because from here on the archive reads from the
    // new source.
    archive.openSource(
        std::move(entries), std::make_unique<OpenedFilesSource>(std::move(held), std::move(paths)));
    disk.scrollText = std::move(base.scrollText);
    disk.tunes = std::make_unique<music::DiskTuneTable>(manifest);
    return OwnDiskRead::read;
}

} // namespace app
