// Where the dictionary is looked for, and its two files read through the
// file services, with the faults named by file.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/dictionary_files.h"
#include "tests/forms/automaton_writer.h"
#include "tests/support/memory_file_system.h"

namespace {

// A final .dict gives way to .info, and any other name gets .info added at its end. So
// "pl.v2.dict" keeps its ".v2", and the dot in "dir.d/polish" belongs to the folder and is not
// taken for the start of an ending.
TEST(DictionaryFiles, TheInfoIsBesideTheDict) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/share/ntsearch/polish.dict", "/usr/share/ntsearch/polish.info"},
        {"polish.dict", "polish.info"},
        {"pl.v2.dict", "pl.v2.info"},
        {"dir.d/polish", "dir.d/polish.info"},
        {"polish", "polish.info"},
    };
    for (const auto& [dict, info] : cases) {
        SCOPED_TRACE(dict);
        EXPECT_EQ(infoPathFor(dict), info);
    }
}

// The given path is not in the file system while the build tree's copy is, so a search would have
// found that copy. Getting the given path back shows that it is neither checked for nor replaced,
// and a wrong path comes to light only when the file is read.
TEST(DictionaryFiles, AGivenPathIsTakenAsItIs) {
    MemoryFileSystem files;
    files.addNativeFile(buildTreeDictionary(), "x");
    EXPECT_EQ(findDictionary(files, "/nowhere/polish.dict", "/usr/bin"), "/nowhere/polish.dict");
}

TEST(DictionaryFiles, TheBuildTreesCopyComesFirstThenTheInstalledOnes) {
    const std::string built(buildTreeDictionary());
    // Results are compared as text, so the ".." must stay in the path: the program's folder
    // "/opt/x/bin" is joined to "/../share/ntsearch/polish.dict" and not resolved to
    // "/opt/x/share".
    const std::string besideProgram = "/opt/x/bin/../share/ntsearch/polish.dict";
    const std::string underPrefix(installedDictionary());
    struct Case {
        const char* name;
        std::vector<std::string> present;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"all three", {built, besideProgram, underPrefix}, built},
        {"installed twice", {besideProgram, underPrefix}, besideProgram},
        {"under the prefix only", {underPrefix}, underPrefix},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file system for each case, or a copy added by an earlier case would still be there
        // and be found first.
        MemoryFileSystem files;
        for (const std::string& path : c.present) files.addNativeFile(path, "x");
        EXPECT_EQ(findDictionary(files, "", "/opt/x/bin"), c.found);
    }
    // Without the program's folder, the copy beside it is not looked for.
    MemoryFileSystem files;
    files.addNativeFile(besideProgram, "x");
    EXPECT_EQ(findDictionary(files, ""), std::nullopt);
}

TEST(DictionaryFiles, ReadsBothFiles) {
    MemoryFileSystem files;
    // The entry's lemma code is "BAn": B drops one byte from the front of "go", A drops none from
    // its end, and "n" is added, which gives "on".
    files.addFile("dir/pl.dict", writeAutomaton({dictionaryEntry("go", "on", "ppron3")}));
    files.addFile("dir/pl.info", std::string(testInfo));
    std::string error;
    // Only the .dict path is passed. The .info is looked for beside it under the same name, so the
    // two names above must agree.
    const std::optional<Dictionary> d = readDictionary(files, "dir/pl.dict", error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->analyse("go"), (std::vector<Analysis>{{"on", "ppron3"}}));
    // The version comes from the .info and the analysis from the .dict, so the two checks together
    // show that both files were used.
    EXPECT_EQ(d->version(), "test 1");
}

TEST(DictionaryFiles, AFaultNamesItsFile) {
    struct Case {
        const char* name;
        // Run once both good files are in place, so that each case breaks one thing only and the
        // fault named can come from nothing else.
        std::function<void(MemoryFileSystem&)> set;
        const char* error;
    };
    // The message has two shapes. A file that the file services cannot deliver is "cannot be read"
    // with the DOS error number, while a file that was read but makes no sense has its path, a
    // colon and the reason. The text "\fsa" is four bytes long, hence "after 4 bytes".
    const Case cases[] = {
        {"no .dict", [](MemoryFileSystem& f) { f.removeFile("dir/pl.dict"); }, "dir/pl.dict cannot be read (DOS error 2)"},
        {"no .info", [](MemoryFileSystem& f) { f.removeFile("dir/pl.info"); }, "dir/pl.info cannot be read (DOS error 2)"},
        {"a read fails", [](MemoryFileSystem& f) { f.failRead("dir/pl.dict", 1, DosError::GeneralFailure); },
         "dir/pl.dict cannot be read (DOS error 162)"},
        {"a bad .dict", [](MemoryFileSystem& f) { f.addFile("dir/pl.dict", "\\fsa"); },
         "dir/pl.dict: it ends within its header, after 4 bytes"},
        {"a bad .info", [](MemoryFileSystem& f) { f.addFile("dir/pl.info", "fsa.dict.encoder=INFIX"); },
         "dir/pl.info: it names no fsa.dict.separator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files;
        files.addFile("dir/pl.dict", writeAutomaton({dictionaryEntry("go", "on", "ppron3")}));
        files.addFile("dir/pl.info", std::string(testInfo));
        c.set(files);
        std::string error;
        EXPECT_FALSE(readDictionary(files, "dir/pl.dict", error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
