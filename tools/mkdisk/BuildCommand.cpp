// mkdisk build: a disk of one's own tunes from a manifest. Everything is read
// and checked first; the disk is written only when no check failed.
#include "Commands.h"

#include "DiskFiles.h"
#include "FileIo.h"
#include "music/ExtractedNames.h"
#include "music/ModuleChannel.h"
#include "music/TuneExtraction.h"
#include "platform/ReplaceFile.h"
#include "resources/ArchiveFormat.h"
#include "resources/ArchiveWriter.h"
#include "resources/DataArchive.h"
#include "resources/DiskManifest.h"
#include "resources/DiskPictures.h"
#include "resources/DiskSearch.h"
#include "resources/PackedDiskWriter.h"
#include "resources/ScrollTextFile.h"
#include "thx/HiddenTune.h"
#include "thx/ThxSongLoader.h"
#include "visuals/FontCoverage.h"
#include "visuals/PanelGeometry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

namespace mkdisk {
namespace {

    namespace fs = std::filesystem;

    // The scroll text block of the program holds this many characters.
    constexpr std::size_t scrollTextLimit = 8110;
    // Compared with the lower-cased extension, so ".XM" or ".Mod" pass too. This is only a check
    // by name; ModuleChannel::load in addModules decides whether the file really plays.
    constexpr std::array<std::string_view, 4> moduleExtensions = { ".xm", ".it", ".s3m", ".mod" };

    // Problems and warnings, each printed at once as "MANIFEST:LINE: ...".
    class Report {
    public:
        // The manifest path starts every message printed.
        explicit Report(std::string manifest)
            : manifest_(std::move(manifest))
        {
        }

        // Only errors are counted. buildCommand refuses to write the disk when the count is above
        // zero after planning.
        void error(int line, const std::string& message)
        {
            print(line, message);
            ++errors_;
        }
        // Warnings print the same way but are never counted, so they never stop a build.
        void warning(int line, const std::string& message) { print(line, "warning: " + message); }
        int errors() const { return errors_; }

    private:
        void print(int line, const std::string& message) const
        {
            // A line of 0 or less means the problem belongs to no manifest line, such as the base
            // disk or the archive as a whole, so the number is left out.
            if (line > 0)
                std::fprintf(stderr, "%s:%d: %s\n", manifest_.c_str(), line, message.c_str());
            else
                std::fprintf(stderr, "%s: %s\n", manifest_.c_str(), message.c_str());
        }

        std::string manifest_;
        int errors_ = 0;
    };

    // One entry of the disk to be, with the manifest line it comes from (0: the base disk).
    struct PlannedEntry {
        resources::ArchiveEntry entry; // a module's data stays in its file until the disk is written
        int line = 0;
        std::string origin; // the file or the base disk it comes from
        std::optional<fs::path> file; // where the data is read again when the disk is written
        // The data's length, kept apart from entry.data because module entries hold no data until
        // the disk is written; checkSize sums it and writeDisk compares a re-read file against it.
        std::uint64_t size = 0;
    };

    // Only 'A' to 'Z' are folded; every other byte, non-ASCII ones included, passes unchanged,
    // whatever the locale.
    std::string lowerAscii(std::string text)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    // Wraps readWholeFile so that a failed read is reported against the given manifest line and
    // counted as an error.
    bool readInto(Report& report, int line, const fs::path& path, std::vector<std::uint8_t>& bytes)
    {
        std::string error;
        if (readWholeFile(path, bytes, error))
            return true;
        report.error(line, error);
        return false;
    }

    // The base disk, opened only when the manifest leaves something out.
    class BaseDisk {
    public:
        // With no --base path, the disk is located by resources::findDisk. given_ records which
        // case applies, so a failed open suggests --base only when none was given.
        BaseDisk(Report& report, std::optional<std::string> path)
            : report_(report)
            , path_(path ? *path : resources::findDisk())
            , given_(path.has_value())
        {
        }

        // The entry as the program would find it, or nullopt (reported).
        std::optional<std::vector<std::uint8_t>> entry(const std::string& name, const std::string& purpose)
        {
            // The disk is opened at most once, on the first request. A failed open is reported
            // once, and every later request then returns nullopt without a second message.
            if (!opened_) {
                opened_ = true;
                open();
            }
            if (!archive_.isOpen())
                return std::nullopt;
            auto bytes = archive_.readEntry(name);
            if (!bytes)
                report_.error(
                    0, purpose + ": not in the manifest, and the base disk " + path_ + " has no " + name);
            return bytes;
        }
        const std::string& path() const { return path_; }

    private:
        void open()
        {
            std::string error;
            if (!openDisk(path_, archive_, error))
                report_.error(0,
                    "the base disk (for what the manifest leaves out): " + error
                        + (given_ ? "" : "; give one with --base DISK"));
        }

        Report& report_;
        std::string path_;
        bool given_;
        bool opened_ = false;
        resources::DataArchive archive_;
    };

    // Collects the planned entries in the order the disk will hold them: pictures, modules, the
    // chip tune, the scroll text, then the disk's own manifest. Each step reports its problems and
    // carries on, so one run lists every problem it can find.
    class DiskBuilder {
    public:
        DiskBuilder(Report& report, const resources::DiskManifest& manifest, fs::path folder, BaseDisk& base)
            : report_(report)
            , manifest_(manifest)
            , folder_(std::move(folder))
            , base_(base)
        {
        }

        // The two checks come last because they look at every entry. entries_ is moved out, so a
        // builder yields its plan once.
        std::vector<PlannedEntry> plan()
        {
            addPictures();
            addModules();
            checkExtractedNames();
            addChipTune();
            addScrollText();
            addDiskIni();
            checkShadowing();
            checkSize();
            return std::move(entries_);
        }

    private:
        // Adds an entry whose bytes are held in memory; size is taken before data is moved away.
        void add(std::string name, std::vector<std::uint8_t> data, int line, std::string origin)
        {
            const std::uint64_t size = data.size();
            entries_.push_back(
                { { std::move(name), std::move(data) }, line, std::move(origin), std::nullopt, size });
        }

        // Picture entries follow the order of resources::diskPictures. Each one is taken from the
        // manifest's picture folder when a file there names it, and from the base disk otherwise.
        void addPictures()
        {
            std::map<std::string, std::vector<std::uint8_t>> own;
            const resources::ManifestSetting& setting = manifest_.pictures;
            if (setting.present()) {
                const fs::path folder = folder_ / setting.value;
                std::error_code code;
                std::vector<fs::path> files;
                // When the setting is not a folder, the error is reported and files stays empty,
                // so every picture then falls back to the base disk.
                if (fs::is_directory(folder, code))
                    for (const auto& item : fs::directory_iterator(folder, code))
                        files.push_back(item.path());
                else
                    report_.error(setting.line, folder.string() + ": not a folder");
                // Sorting fixes the order in which files are checked and messages printed,
                // whatever order the directory listing gives.
                std::sort(files.begin(), files.end());
                for (const fs::path& file : files) {
                    const resources::DiskPicture* picture
                        = resources::diskPictureNamed(file.filename().string());
                    // A file that names none of the disk's pictures is only a warning; it is
                    // skipped and its picture comes from the base disk.
                    if (picture == nullptr) {
                        report_.warning(
                            setting.line, file.string() + ": not one of the disk's pictures; left out");
                        continue;
                    }
                    std::vector<std::uint8_t> bytes;
                    if (!readInto(report_, setting.line, file, bytes))
                        continue;
                    // A picture that fails the check is reported but still kept, so the base disk
                    // is not also asked for it.
                    if (const std::string problem = resources::tgaPictureProblem(bytes, *picture);
                        !problem.empty())
                        report_.error(setting.line, file.string() + ": " + problem);
                    // Keyed by the picture table's name rather than the file's, so the lookup in
                    // the loop below finds it.
                    own[picture->name] = std::move(bytes);
                }
            }
            for (const resources::DiskPicture& picture : resources::diskPictures) {
                const auto found = own.find(picture.name);
                if (found != own.end()) {
                    add(picture.name, std::move(found->second), setting.line,
                        (folder_ / setting.value).string());
                    continue;
                }
                auto bytes = base_.entry(picture.name, std::string("picture ") + picture.name);
                if (!bytes)
                    continue;
                if (const std::string problem = resources::tgaPictureProblem(*bytes, picture);
                    !problem.empty())
                    report_.error(0, base_.path() + ": " + picture.name + ": " + problem);
                add(picture.name, std::move(*bytes), 0, base_.path());
            }
        }

        // Each manifest tune becomes one entry named after its source file's name, in manifest
        // order.
        void addModules()
        {
            for (const resources::ManifestTune& tune : manifest_.tunes) {
                const fs::path path = folder_ / tune.source;
                const std::string name = path.filename().string();
                // Name warnings come first, so they are printed even when the module is rejected
                // below.
                checkNames(tune);
                const std::string extension = lowerAscii(path.extension().string());
                if (std::find(moduleExtensions.begin(), moduleExtensions.end(), extension)
                    == moduleExtensions.end()) {
                    report_.error(
                        tune.line, path.string() + ": not an XM, IT, S3M or MOD module (by its name)");
                    continue;
                }
                if (const std::string problem = entryNameProblem(name); !problem.empty()) {
                    report_.error(tune.line, path.string() + ": " + problem);
                    continue;
                }
                std::vector<std::uint8_t> bytes;
                if (!readInto(report_, tune.line, path, bytes))
                    continue;
                // Loading serves only as a check: the result is compared with null and then
                // dropped.
                if (music::ModuleChannel::load(bytes, 0) == nullptr) {
                    report_.error(tune.line,
                        path.string()
                            + ": the sound layer refuses it (not an XM, IT, S3M or MOD module it can play)");
                    continue;
                }
                // Only one module is held at a time: the disk is written from the files.
                entries_.push_back({ { name, {} }, tune.line, path.string(), path, bytes.size() });
            }
        }

        // Warnings only: such names still play, they just do not show whole.
        void checkNames(const resources::ManifestTune& tune)
        {
            // How many characters of the panel's width the font can show; longer composer or title
            // texts are warned about.
            const int visible = visuals::fontVisibleCharacters(visuals::panelWidth);
            for (const auto& [what, text] :
                { std::pair { "composer", &tune.composer }, { "title", &tune.title } }) {
                // Counted per byte, not per UTF-8 character, just like text->size() below.
                const auto undrawable = std::count_if(
                    text->begin(), text->end(), [](char c) { return !visuals::fontDrawsCharacter(c); });
                if (undrawable > 0)
                    report_.warning(tune.line,
                        std::string(what) + " \"" + *text + "\" has " + std::to_string(undrawable)
                            + " byte(s) the panel's font cannot draw (they draw nothing)");
                if (text->size() > static_cast<std::size_t>(visible))
                    report_.warning(tune.line,
                        std::string(what) + " \"" + *text + "\" is " + std::to_string(text->size())
                            + " characters long; the panel shows the first " + std::to_string(visible));
            }
        }

        // Warnings only: the program still writes every tune, under the names
        // given here. Both systems' rules are asked, as a disk may be played on either.
        void checkExtractedNames()
        {
            // One extension per tune, taken from its source file name, kept index for index with
            // manifest_.tunes so the rows below line up.
            std::vector<std::string> extensions;
            for (const resources::ManifestTune& tune : manifest_.tunes)
                extensions.emplace_back(music::extensionFor(fs::path(tune.source).filename().string()));
            std::vector<music::NameParts> rows;
            for (std::size_t i = 0; i < manifest_.tunes.size(); ++i)
                rows.push_back({ manifest_.tunes[i].composer, manifest_.tunes[i].title, extensions[i] });
            // Names are worked out over the whole list for each rule set, since whether a row is
            // numbered depends on the rows before it.
            const auto posix = music::extractedFileNames(rows, platform::FileNameRules::posix);
            const auto windows = music::extractedFileNames(rows, platform::FileNameRules::windows);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const int line = manifest_.tunes[i].line;
                // Shortening under either system's rules is warned about, but the name shown is
                // always the POSIX one.
                if (posix[i].shortened || windows[i].shortened)
                    report_.warning(line,
                        "extracted, its file name would be longer than "
                            + std::to_string(platform::maxFileNameBytes) + " bytes; it is shortened to \""
                            + posix[i].name + "\"");
                // A clash under POSIX rules is reported alone; a Windows clash is mentioned only
                // when the POSIX names do not clash.
                if (posix[i].numbered)
                    report_.warning(line,
                        "extracted, its file would have an earlier row's name; it is written as \""
                            + posix[i].name + "\"");
                else if (windows[i].numbered)
                    report_.warning(line,
                        "extracted on Windows, its file would have an earlier row's name (Windows ignores "
                        "case and "
                        "replaces some characters); it is written there as \""
                            + windows[i].name + "\"");
            }
        }

        void addChipTune()
        {
            const resources::ManifestSetting& setting = manifest_.chiptune;
            std::optional<std::vector<std::uint8_t>> bytes;
            // The origin is used only in messages and in the planned entry. It stays the base
            // disk's path unless the manifest names a file.
            std::string origin = base_.path();
            if (setting.present()) {
                origin = (folder_ / setting.value).string();
                // Creates the empty vector to read into. After a failed read the error is already
                // reported, and no chip tune entry is added.
                bytes.emplace();
                if (!readInto(report_, setting.line, folder_ / setting.value, *bytes))
                    return;
            } else {
                bytes = base_.entry(thx::hiddenTuneEntry, "the chip tune");
                if (!bytes)
                    return;
            }
            thx::ThxSong song;
            const thx::ThxLoadResult result = thx::loadSong(song, *bytes);
            // A song the synthesiser refuses is reported but still added; the error count alone
            // keeps the disk from being written.
            if (!result.ok())
                report_.error(setting.line, origin + ": the synthesiser refuses it: " + result.message());
            add(thx::hiddenTuneEntry, std::move(*bytes), setting.line, origin);
        }

        void addScrollText()
        {
            const resources::ManifestSetting& setting = manifest_.scroll;
            // With no scroll setting, no scroll text entry is planned at all.
            if (!setting.present())
                return;
            const fs::path path = folder_ / setting.value;
            std::vector<std::uint8_t> file;
            if (!readInto(report_, setting.line, path, file))
                return;
            // The file's lines are joined into one text first. Every check below, and the stored
            // entry, use the joined text, not the file's raw bytes.
            const std::string text = resources::joinScrollTextLines(std::string(file.begin(), file.end()));
            if (text.find('\0') != std::string::npos) {
                report_.error(setting.line, path.string() + ": holds a zero byte; not a text");
                return;
            }
            if (text.empty())
                report_.warning(setting.line, path.string() + ": empty; nothing will scroll");
            // Longer text is still stored whole; the warning says that only the first
            // scrollTextLimit characters scroll.
            if (text.size() > scrollTextLimit)
                report_.warning(setting.line,
                    path.string() + ": " + std::to_string(text.size()) + " characters; only the first "
                        + std::to_string(scrollTextLimit) + " scroll");
            const auto undrawable = std::count_if(
                text.begin(), text.end(), [](char c) { return !visuals::fontDrawsCharacter(c); });
            if (undrawable > 0)
                report_.warning(setting.line,
                    path.string() + ": " + std::to_string(undrawable)
                        + " byte(s) the font cannot draw (they scroll as gaps)");
            add(std::string(resources::scrollTextEntryName),
                std::vector<std::uint8_t>(text.begin(), text.end()), setting.line, path.string());
        }

        // The disk's own manifest: its tunes by entry name. It must read back
        // exactly, or the program would play something else.
        void addDiskIni()
        {
            // This manifest names only the scroll entry and the tunes. The scroll setting's value
            // becomes the fixed entry name.
            resources::DiskManifest disk;
            if (manifest_.scroll.present())
                disk.scroll = { std::string(resources::scrollTextEntryName), manifest_.scroll.line };
            for (const resources::ManifestTune& tune : manifest_.tunes) {
                resources::ManifestTune row = tune;
                // Sources are cut down to their file names, which are the entry names addModules
                // gave the modules.
                row.source = fs::path(tune.source).filename().string();
                disk.tunes.push_back(std::move(row));
            }
            const std::string text = resources::formatDiskManifest(disk);
            resources::DiskManifest readBack;
            // The formatted text is parsed again and each row is compared field by field with what
            // was written. Any difference means that row's name does not survive the round trip.
            const auto problems = resources::parseDiskManifest(text, readBack);
            for (std::size_t i = 0; i < disk.tunes.size(); ++i) {
                const resources::ManifestTune& row = disk.tunes[i];
                // Any parse problem counts as a mismatch for every row, so the first tune gets the
                // error.
                const bool same = problems.empty() && i < readBack.tunes.size()
                    && readBack.tunes[i].source == row.source && readBack.tunes[i].composer == row.composer
                    && readBack.tunes[i].title == row.title && readBack.tunes[i].flags == row.flags;
                if (!same) {
                    report_.error(row.line,
                        "the entry name \"" + row.source + "\" cannot be written into "
                            + std::string(resources::diskManifestEntryName) + " (rename the file)");
                    // Only the first mismatching row is reported, and the disk's manifest is then
                    // not added.
                    return;
                }
            }
            add(std::string(resources::diskManifestEntryName),
                std::vector<std::uint8_t>(text.begin(), text.end()), 0, "the disk's manifest");
        }

        // The program takes the first entry whose name matches loosely; an earlier
        // entry must never answer a later one's name.
        void checkShadowing()
        {
            // Every pair is checked once, the earlier entry standing as a possible answer to a
            // lookup of the later one's name; the work grows with the square of the entry count.
            for (std::size_t later = 0; later < entries_.size(); ++later)
                for (std::size_t earlier = 0; earlier < later; ++earlier) {
                    const PlannedEntry& a = entries_[earlier];
                    const PlannedEntry& b = entries_[later];
                    if (!resources::entryNameMatches(b.entry.name, a.entry.name))
                        continue;
                    const std::string what = a.entry.name == b.entry.name
                        ? "both would be the entry \"" + b.entry.name + "\""
                        : "a lookup of \"" + b.entry.name + "\" would find \"" + a.entry.name + "\" first";
                    report_.error(b.line, a.origin + " and " + b.origin + ": " + what + "; rename one");
                    // Only the first earlier match is reported for each later entry.
                    break;
                }
        }

        void checkSize()
        {
            // The disk's size is worked out as the header plus, for each entry, its name length, 5
            // bytes and its data. For example, a 10-byte name with 1000 bytes of data adds 1015.
            // pack sums the same way.
            std::uint64_t total = resources::archiveHeaderSize;
            for (const PlannedEntry& planned : entries_)
                total += planned.entry.name.size() + 5 + planned.size;
            if (total > resources::maxArchiveBytes)
                report_.error(0, std::string(resources::archiveTooLargeMessage));
        }

        Report& report_;
        const resources::DiskManifest& manifest_;
        fs::path folder_;
        BaseDisk& base_;
        std::vector<PlannedEntry> entries_;
    };

    // Streams the entries into the packed disk, modules read from their files
    // one at a time as the compressing workers take them.
    bool writeDisk(const std::string& output, std::vector<PlannedEntry>& planned, std::string& error)
    {
        return platform::replaceFileWith(
            output,
            [&](platform::PartialFile& file) {
                resources::PackedDiskWriter writer(
                    [&file](std::span<const std::uint8_t> bytes) { return file.append(bytes); });
                // begin takes the entry count as a 16-bit value.
                bool written = writer.begin(static_cast<std::uint16_t>(planned.size()));
                for (PlannedEntry& entry : planned) {
                    if (!written)
                        break;
                    // Called before each entry's data is taken or read, so a module is loaded only
                    // once the writer can take it.
                    writer.waitForRoom();
                    // For a module this is empty and is filled from its file just below.
                    std::vector<std::uint8_t> data = std::move(entry.entry.data);
                    if (entry.file) {
                        std::string problem;
                        // A failed read passes on readWholeFile's message. A size that differs
                        // from the planned one leaves problem empty, which gives the "changed"
                        // message.
                        if (!readWholeFile(*entry.file, data, problem) || data.size() != entry.size) {
                            error = problem.empty()
                                ? entry.file->string() + ": changed while the disk was made"
                                : problem;
                            return false;
                        }
                    }
                    written = writer.add(std::move(entry.entry.name), std::move(data));
                }
                // finish runs only when begin and every add succeeded; its result is the header,
                // or nullopt.
                const auto header = written ? writer.finish() : std::nullopt;
                if (!header) {
                    // error is set here only when the writer holds a message of its own.
                    if (!writer.error().empty())
                        error = output + ": " + writer.error();
                    return false;
                }
                // The header from finish is written over the start of the file once every entry
                // has been appended.
                return file.writeAt(0, *header);
            },
            error);
    }

} // namespace

// "--base" may appear anywhere and takes the next argument; if it is given twice, the later one
// wins. Every other argument is positional: MANIFEST, then OUTPUT.
int buildCommand(const std::vector<std::string>& arguments)
{
    std::vector<std::string> positional;
    std::optional<std::string> basePath;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--base") {
            if (i + 1 == arguments.size()) {
                std::fprintf(stderr, "mkdisk: --base needs a DISK\n");
                return exitUsage;
            }
            basePath = arguments[++i];
        } else {
            positional.push_back(arguments[i]);
        }
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "mkdisk: build needs a MANIFEST and an OUTPUT\n");
        return exitUsage;
    }
    const std::string& manifestPath = positional[0];
    Report report(manifestPath);

    std::vector<std::uint8_t> text;
    std::string error;
    if (!readWholeFile(manifestPath, text, error)) {
        std::fprintf(stderr, "mkdisk: %s\n", error.c_str());
        return exitFailure;
    }
    resources::DiskManifest manifest;
    const auto problems = resources::parseDiskManifest(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), manifest);
    for (const resources::ManifestProblem& problem : problems)
        report.error(problem.line, problem.message);

    std::vector<PlannedEntry> planned;
    // Planning runs only on a manifest that parsed without problems; otherwise the parse errors
    // alone are reported. Paths in the manifest are taken relative to the manifest's own folder.
    if (problems.empty()) {
        BaseDisk base(report, basePath);
        planned = DiskBuilder(report, manifest, fs::path(manifestPath).parent_path(), base).plan();
    }
    // Any error from parsing or planning stops the build before the output file is touched.
    if (report.errors() > 0) {
        std::fprintf(stderr, "mkdisk: %d problem(s); no disk written\n", report.errors());
        return exitFailure;
    }

    // writeDisk consumes planned: entry names and data are moved out as they are written.
    if (!writeDisk(positional[1], planned, error)) {
        std::fprintf(stderr, "mkdisk: %s\n", error.c_str());
        return exitFailure;
    }
    return exitSuccess;
}

} // namespace mkdisk
