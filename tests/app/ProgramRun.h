// Black-box runs of musicdisk in a folder of its own, with no display and the
// sound discarded, so that only what it prints and how it ends are seen.
#pragma once

#include "support/ArchiveFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace programrun {

namespace fs = std::filesystem;

// The size of a main.tga entry the program accepts: the 18-byte TGA header and
// 350 x 368 pixels of four bytes.
inline constexpr int skinBytes = 18 + 350 * 368 * 4;

// A main.tga the program accepts, every byte of its pixels `shade`.
inline std::vector<std::uint8_t> skinTga(std::uint8_t shade)
{
    return fixtures::tgaFile(350, 368, 32, std::vector<std::uint8_t>(skinBytes - 18, shade));
}

struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

inline std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh, empty folder for one case, under the test's own build folder.
inline fs::path freshFolder(const std::string& name)
{
    const fs::path folder = fs::absolute(fs::path("startup-work") / name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline std::string quoted(const std::string& text)
{
    std::string result = "'";
    for (const char c : text) {
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

// Runs the program in `folder` with the arguments and extra environment
// settings (NAME=VALUE) given. HOME and the XDG data folders point into the
// folder unless `environment` sets them, so that no disk installed on the
// machine is found by accident.
inline ProgramRun runProgram(const fs::path& folder, const std::vector<std::string>& arguments,
    const std::vector<std::string>& environment = {})
{
    std::string command = "cd " + quoted(folder.string()) + " && env DISPLAY= MUSICDISK_AUDIO=null"
        + " MUSICDISK_MESSAGEBOX=log HOME=" + quoted((folder / "home").string())
        + " XDG_DATA_HOME=" + quoted((folder / "data-home").string())
        + " XDG_DATA_DIRS=" + quoted((folder / "data-dirs").string());
    for (const std::string& setting : environment)
        command += " " + quoted(setting);
    command += " " + quoted(fs::absolute(MUSICDISK_PATH).string());
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    command += " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    return { WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(folder / "out.txt"),
        readText(folder / "err.txt") };
}

} // namespace programrun
