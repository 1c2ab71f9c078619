// Writing a whole file all or nothing: the file is complete or untouched, with
// ordinary permissions, and nothing else is left in its folder.
#include "platform/ReplaceFile.h"

#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {
    namespace fs = std::filesystem;
    using Bytes = std::vector<std::uint8_t>;

    // Tests replaceFile, which writes a byte vector to a path and reports failure through its
    // return value and an error string. Each test gets its own folder under the gtest temporary
    // directory, emptied at SetUp and removed at TearDown. namesIn lists that folder sorted, so a
    // check can show that no temporary file was left behind, and fileBytes reads a file back
    // whole.
    Bytes bytesOf(const std::string& text)
    {
        return Bytes(text.begin(), text.end());
    }

    Bytes fileBytes(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    std::vector<std::string> namesIn(const fs::path& directory)
    {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(directory))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    class ReplaceFile : public testing::Test {
    protected:
        void SetUp() override
        {
            // The folder is named after the running test so tests never share one, and remove_all
            // first clears whatever an earlier run left.
            folder_ = fs::path(testing::TempDir())
                / ("replace-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
            fs::remove_all(folder_);
            fs::create_directories(folder_);
        }
        void TearDown() override { fs::remove_all(folder_); }

        fs::path folder_;
    };

    TEST_F(ReplaceFile, WritesNewAndReplacedFilesWhole)
    {
        struct Case {
            const char* what;
            std::string name;
            std::string before; // empty: no file there yet
            std::string bytes;
        };
        const Case cases[] = {
            { "a new file", "new.bin", "", "fresh bytes" },
            { "a longer file replaced by a shorter one", "old.bin", "a good deal longer before", "short" },
            { "nothing at all", "empty.bin", "something", "" },
            { "a name as long as a file name may be", std::string(255, 'n'), "", "long name" },
            { "a name without a folder part", "", "", "beside" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The last case names its file without a folder: it is written in the current one.
            const fs::path previous = fs::current_path();
            // The current folder moves to the test folder for every case so the relative plain.bin
            // lands there; a failed EXPECT does not return, so the restore at the end of the loop
            // body still runs.
            fs::current_path(folder_);
            const fs::path path = c.name.empty() ? fs::path("plain.bin") : folder_ / c.name;
            if (!c.before.empty())
                std::ofstream(path, std::ios::binary) << c.before;
            std::string error;
            EXPECT_TRUE(replaceFile(path, bytesOf(c.bytes), error)) << error;
            EXPECT_EQ(error, "");
            EXPECT_EQ(fileBytes(folder_ / path.filename()), bytesOf(c.bytes));
            // Only the permission bits are compared: the result must be owner read and write,
            // group and others read only.
            EXPECT_EQ(fs::status(folder_ / path.filename()).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                    | fs::perms::others_read);
            EXPECT_EQ(namesIn(folder_), std::vector<std::string> { path.filename().string() })
                << "nothing else is left in the folder";
            fs::current_path(previous);
            // Removing the file leaves the folder empty for the next case's single-name check.
            fs::remove(folder_ / path.filename());
        }
    }

    TEST_F(ReplaceFile, FailureLeavesTheOldFileAndNothingElse)
    {
        const fs::path kept = folder_ / "kept.bin";
        std::ofstream(kept, std::ios::binary) << "the old disk";
        const fs::path directory = folder_ / "a folder";
        fs::create_directory(directory);

        std::string error;
        // The parent folder does not exist, so nothing can be made beside the target; the message
        // names the full target path.
        EXPECT_FALSE(replaceFile(folder_ / "missing" / "x.bin", bytesOf("x"), error));
        EXPECT_NE(error.find((folder_ / "missing" / "x.bin").string() + ": cannot create a file beside it"),
            std::string::npos)
            << error;

        error.clear();
        EXPECT_FALSE(replaceFile(directory, bytesOf("x"), error)) << "a folder is not replaced by a file";
        EXPECT_NE(error.find(directory.string() + ": cannot write"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_directory(directory));

        error.clear();
        {
            // While full lives, a write of more than four bytes is expected to fail; its scope
            // ends before the old contents are read back.
            const testsupport::FileSizeLimit full(4);
            EXPECT_FALSE(replaceFile(kept, bytesOf("more than four bytes"), error));
        }
        EXPECT_NE(error.find(kept.string() + ": cannot write"), std::string::npos) << error;
        EXPECT_EQ(fileBytes(kept), bytesOf("the old disk"));

        // After three failures the folder holds only what the test made itself.
        EXPECT_EQ(namesIn(folder_), (std::vector<std::string> { "a folder", "kept.bin" }));
    }

} // namespace
} // namespace platform
