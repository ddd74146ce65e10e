// What the importer asks of the file services to swap a set of files:
// folders made, listed, renamed, removed, synced. One table of cases runs
// over the real file system (in a scratch directory) and the memory double.

#include <gtest/gtest.h>

#include <functional>

#include "files/dos_file_system.h"
#include "tests/support/dos_error_print.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/scratch_dir.h"

namespace {

void put(FileServices& fs, const std::string& path, const std::string& bytes) {
    std::unique_ptr<ByteSink> sink;
    ASSERT_EQ(fs.create(path, sink), DosError::None);
    ASSERT_EQ(sink->write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), DosError::None);
    ASSERT_EQ(sink->close(), DosError::None);
}

std::vector<std::string> names(FileServices& fs, const std::string& folder) {
    std::vector<std::string> found;
    EXPECT_EQ(fs.listDirectory(folder, found), DosError::None);
    return found;
}

void runContract(FileServices& fs) {
    using V = std::vector<std::string>;
    EXPECT_EQ(fs.makeDirectory("new"), DosError::None);
    EXPECT_EQ(fs.makeDirectory("new"), DosError::AccessDenied);
    EXPECT_EQ(fs.makeDirectory("none\\deeper"), DosError::PathNotFound);
    put(fs, "new\\b.txt", "bee");
    put(fs, "new\\a.txt", "ay");
    put(fs, "c.txt", "old");
    EXPECT_EQ(names(fs, "new"), (V{"a.txt", "b.txt"}));
    EXPECT_EQ(names(fs, ""), (V{"c.txt", "new"}));
    EXPECT_EQ(fs.sync("new\\a.txt"), DosError::None);
    EXPECT_EQ(fs.sync("new"), DosError::None);
    EXPECT_EQ(fs.sync(""), DosError::None);
    EXPECT_EQ(fs.sync("gone.txt"), DosError::FileNotFound);

    // A rename replaces a file of that name; a missing one is FileNotFound.
    EXPECT_EQ(fs.rename("new\\a.txt", "c.txt"), DosError::None);
    EXPECT_EQ(fs.rename("new\\a.txt", "d.txt"), DosError::FileNotFound);
    EXPECT_EQ(fs.rename("c.txt", "none\\c.txt"), DosError::PathNotFound);
    std::unique_ptr<ByteSource> source;
    ASSERT_EQ(fs.openRead("c.txt", source), DosError::None);
    std::uint8_t bytes[8];
    std::size_t got = 0;
    EXPECT_EQ(source->read(bytes, sizeof bytes, got), DosError::None);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), got), "ay");

    // A folder moves with what it holds; one that is not empty stays.
    EXPECT_EQ(fs.rename("new", "old"), DosError::None);
    EXPECT_EQ(names(fs, "old"), (V{"b.txt"}));
    EXPECT_EQ(fs.removeDirectory("old"), DosError::AccessDenied);
    EXPECT_EQ(fs.removeFile("old\\b.txt"), DosError::None);
    EXPECT_EQ(fs.removeFile("old\\b.txt"), DosError::FileNotFound);
    EXPECT_EQ(fs.removeDirectory("old"), DosError::None);
    EXPECT_EQ(names(fs, ""), (V{"c.txt"}));
}

TEST(FolderServices, TheRealFileSystemAndTheDoubleAgree) {
    {
        SCOPED_TRACE("real");
        ScratchDir dir;
        DosFileSystem fs(dir.path().string());
        runContract(fs);
        EXPECT_EQ(fs.nativePath("new\\a.txt"), dir.path().string() + "/new/a.txt");
    }
    {
        SCOPED_TRACE("memory");
        MemoryFileSystem fs;
        runContract(fs);
    }
}

TEST(FolderServices, TheRootIsMadeWithTheFoldersAboveIt) {
    ScratchDir dir;
    DosFileSystem fs(dir.at("a/b/c"));
    EXPECT_EQ(fs.makeRoot(), DosError::None);
    EXPECT_EQ(fs.makeRoot(), DosError::None);
    EXPECT_TRUE(std::filesystem::is_directory(dir.at("a/b/c")));
    dir.writeFile("file", "x");
    EXPECT_NE(DosFileSystem(dir.at("file")).makeRoot(), DosError::None);
}

TEST(FolderServices, OnlyTheFoldersMakeRootMadeAreRemovedAgain) {
    ScratchDir dir;
    dir.makeDir("a");  // there before, and empty again after
    DosFileSystem fs(dir.at("a/b/c"));
    ASSERT_EQ(fs.makeRoot(), DosError::None);
    fs.removeMadeRoot();
    EXPECT_FALSE(std::filesystem::exists(dir.at("a/b")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.at("a")));
}

}  // namespace
