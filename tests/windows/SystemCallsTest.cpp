// The system calls' Windows forms: folders, files written whole or not at
// all, files written at offsets, and the program's own folder.
#include "platform/Files.h"
#include "platform/ReplaceFile.h"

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

    // Reads the whole file as bytes, with no line-end translation; a file that cannot be opened
    // reads as empty.
    Bytes fileBytes(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    // Sorting makes the comparison independent of the order the directory lists its entries in.
    std::vector<std::string> namesIn(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    class SystemCalls : public testing::Test {
    protected:
        // Each test gets a folder named after it, cleared first, so files left by an earlier run
        // cannot change the result.
        void SetUp() override
        {
            folder_ = fs::temp_directory_path()
                / ("system-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
            fs::remove_all(folder_);
            fs::create_directories(folder_);
        }
        void TearDown() override { fs::remove_all(folder_); }

        fs::path folder_;
    };

    // makeFolder succeeds for a new folder and for one that already exists. It fails when a file
    // holds the name, and when the parent folder does not exist.
    TEST_F(SystemCalls, FoldersAreMadeOnceAndFilesAreNotFolders)
    {
        const std::string elite = (folder_ / "elite").string();
        EXPECT_FALSE(isFile(elite));
        EXPECT_TRUE(makeFolder(elite));
        EXPECT_TRUE(makeFolder(elite)) << "a folder that exists already";
        EXPECT_TRUE(fs::is_directory(elite));
        EXPECT_FALSE(isFile(elite));

        const std::string file = (folder_ / "data.bin").string();
        std::ofstream(file, std::ios::binary) << "disk";
        EXPECT_TRUE(isFile(file));
        EXPECT_FALSE(makeFolder(file)) << "a file in the way";
        EXPECT_FALSE(makeFolder((folder_ / "no" / "parent").string()));
    }

    TEST_F(SystemCalls, ReplacedFilesAreWholeAndLeaveNothingBeside)
    {
        const fs::path path = folder_ / "tune.xm";
        std::string error;
        // Line ends stay as they are: the file is binary.
        const Bytes first { 'a', '\n', 'b', '\r', '\n', 0, 0xFF };
        ASSERT_TRUE(replaceFile(path, first, error)) << error;
        EXPECT_EQ(fileBytes(path), first);
        const Bytes second { 'z' };
        ASSERT_TRUE(replaceFile(path, second, error)) << error;
        EXPECT_EQ(fileBytes(path), second);
        // Only the target remains after two replacements, so no side file is left beside it.
        EXPECT_EQ(namesIn(folder_), std::vector<std::string> { "tune.xm" });

        // A folder in the way of the name: refused, named, nothing left behind.
        fs::create_directories(folder_ / "taken");
        EXPECT_FALSE(replaceFile(folder_ / "taken", second, error));
        // The error names the target and says it cannot be written.
        EXPECT_NE(error.find("taken: cannot write"), std::string::npos) << error;
        EXPECT_EQ(namesIn(folder_), (std::vector<std::string> { "taken", "tune.xm" }));
        EXPECT_FALSE(replaceFile(folder_ / "missing" / "x.xm", second, error));
        EXPECT_NE(error.find("cannot create a file beside it"), std::string::npos) << error;
    }

    TEST_F(SystemCalls, OutputFilesAreWrittenAtOffsetsInBinary)
    {
        const std::string path = (folder_ / "capture.wav").string();
        const int file = createOutputFile(path);
        ASSERT_GE(file, 0);
        const std::byte body[] = { std::byte { '\n' }, std::byte { 1 }, std::byte { '\n' }, std::byte { 2 } };
        const std::byte head[] = { std::byte { 'R' }, std::byte { 'I' } };
        // The body goes to offset 4 of an empty file, making it 8 bytes long: 0, 0, 0, 0, '\n', 1,
        // '\n', 2. The head then overwrites offsets 0 and 1, and cutting to 6 drops the last '\n',
        // 2. The result is R, I, 0, 0, '\n', 1.
        EXPECT_TRUE(writeFileAt(file, 4, body));
        EXPECT_TRUE(writeFileAt(file, 0, head));
        EXPECT_TRUE(cutFile(file, 6));
        closeFile(file);
        EXPECT_EQ(fileBytes(path), (Bytes { 'R', 'I', 0, 0, '\n', 1 }));
        removeFile(path);
        EXPECT_FALSE(fs::exists(path));
        // A negative handle is returned when the file cannot be created.
        EXPECT_LT(createOutputFile((folder_ / "missing" / "x.wav").string()), 0);
    }

    // programDataFolder ends in a backslash and names the folder that holds the running test
    // program.
    TEST_F(SystemCalls, TheProgramsFolderHoldsTheProgram)
    {
        const std::string folder = programDataFolder();
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '\\');
        EXPECT_TRUE(fs::exists(fs::path(folder) / "windows_system_test.exe")) << folder;
    }

} // namespace
} // namespace platform
