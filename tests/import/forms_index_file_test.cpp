// The forms index an import writes beside the books, and --index, through
// the file services in memory with a small dictionary: the index's header
// and words, where the dictionary is looked for, what is done without one
// or with a damaged one, and --index's refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "common/code_page.h"
#include "forms/dictionary_files.h"
#include "import/book_forms.h"
#include "import/import_command.h"
#include "tests/forms/automaton_writer.h"
#include "tests/import/small_dictionary.h"
#include "tests/import/import_run.h"
#include "tests/support/memory_file_system.h"

namespace {

const std::string indexPath = "nt\\slownik\\formy.txt";

// The tree's top holds the source and the dictionary; the data directory
// is nt, missing until the import makes it.
MemoryFileSystem filesWithDictionary() {
    MemoryFileSystem files("nt");
    files.addFile("src.imp", std::string(twoBookSource));
    addSmallDictionary(files);
    return files;
}

// The stamps of the book files nt holds, as the header should name them.
std::vector<BookStamp> stampsIn(MemoryFileSystem& files, const std::vector<std::string>& books) {
    std::vector<BookStamp> stamps;
    for (const std::string& book : books) {
        BookStamp stamp{book, 0, 0};
        EXPECT_EQ(files.fileStamp(book, stamp.size, stamp.modified), DosError::None) << book;
        stamps.push_back(stamp);
    }
    return stamps;
}

std::optional<FormsIndex> indexIn(const MemoryFileSystem& files) {
    const std::optional<std::string> text = files.file(indexPath);
    if (!text) return std::nullopt;
    std::string error;
    std::optional<FormsIndex> index = parseFormsIndex(*text, error);
    EXPECT_TRUE(index) << error;
    return index;
}

TEST(FormsIndexFile, AnImportWritesTheWordsOfTheVersesAndTheBooksAsWritten) {
    MemoryFileSystem files = filesWithDictionary();
    // An old text with its index: both replaced.
    files.addFile("nt\\Mateusz.txt", "old Mateusz");
    files.addFile(indexPath, "old index");
    const ImportRun run = runWith(files, {"--force", "--dictionary", "pl.dict", "src.imp", "nt"});
    ASSERT_EQ(run.status, importstatus::done) << run.err;
    EXPECT_EQ(wordLinesOf(files.file(indexPath).value_or("")), twoBookWordLines());
    const std::optional<FormsIndex> index = indexIn(files);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->dictionaryVersion, "test 1");
    // Each book as it stands, each written at a tick of its own: a stamp
    // read elsewhere (the old book, another book) shows.
    EXPECT_EQ(index->books, stampsIn(files, {"Mateusz.txt", "Judy.txt"}));
    EXPECT_NE(index->books[0].modified, index->books[1].modified);
    EXPECT_NE(run.err.find("ntsearch-import: forms index: slownik/formy.txt, 8 word types of 2 book files, "
                           "dictionary test 1\n"
                           "ntsearch-import: lemmas for 87.50% of 8 words: dictionary 87.50%, rules 0.00%, table "
                           "0.00%\n"
                           "ntsearch-import: no lemma: 1 word types, 1 words, the most frequent first:\n"
                           "  abraham 1\n"),
              std::string::npos)
        << run.err;
}

// The named file, else the build tree's copy, else the installed one; a
// named file that is not there, or none found, is no dictionary: the books
// are written without an index, an old index goes with the old books, and
// the message says where the dictionary comes from.
TEST(FormsIndexFile, TheDictionaryIsTheNamedOneElseTheBuildsElseTheInstalledOne) {
    struct Case {
        const char* name;
        std::vector<std::string> present;  // named (pl.dict), build, installed
        std::vector<std::string> options;
        const char* version;  // nullptr: no index
        const char* why = "";
    };
    const std::string named = "pl.dict", built(buildTreeDictionary()), installed(installedDictionary());
    const Case cases[] = {
        {"named first", {named, built, installed}, {"--dictionary", named}, "named"},
        {"the build's next", {named, built, installed}, {}, "built"},
        {"the installed last", {named, installed}, {}, "installed"},
        {"the named one missing", {built, installed}, {"--dictionary=" + named}, nullptr,
         "warning: the dictionary pl.dict does not exist: the books are written without their forms index"},
        {"none found", {named}, {}, nullptr, "warning: no Polish dictionary found (looked for "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files("nt");
        files.addFile("src.imp", std::string(twoBookSource));
        files.addFile(indexPath, "old index");
        files.addFile("nt\\Obj.txt", "old Obj");
        for (const std::string& path : c.present) {
            const std::string version = path == named ? "named" : path == built ? "built" : "installed";
            const std::string dict = writeAutomaton({dictionaryEntry("Juda", "Juda", "subst")});
            const std::string info = "# Version: " + version + "\n" + std::string(testInfo);
            // The installed copies are where the system has them, outside the tree.
            if (path == named) {
                files.addFile(path, dict);
                files.addFile(infoPathFor(path), info);
            } else {
                files.addNativeFile(path, dict);
                files.addNativeFile(infoPathFor(path), info);
            }
        }
        std::vector<std::string> arguments = c.options;
        for (const char* a : {"--force", "src.imp", "nt"}) arguments.push_back(a);
        const ImportRun run = runWith(files, arguments);
        ASSERT_EQ(run.status, importstatus::done) << run.err;
        EXPECT_TRUE(files.file("nt\\Mateusz.txt"));
        EXPECT_FALSE(files.file("nt\\Obj.txt"));
        if (c.version) {
            const std::optional<FormsIndex> index = indexIn(files);
            ASSERT_TRUE(index);
            EXPECT_EQ(index->dictionaryVersion, c.version);
            EXPECT_EQ(index->forms.at("juda").front().lemma, "juda");
        } else {
            EXPECT_FALSE(files.file(indexPath));
            EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("comes in the Debian package libmorfologik-stemming2-java"), std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("which tools/install-deps.sh build fetches for the build"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("removed: slownik/formy.txt (the forms index of the old books"), std::string::npos)
                << run.err;
        }
    }
}

TEST(FormsIndexFile, ADamagedDictionaryRefusesTheImportWithItsFault) {
    struct Case {
        const char* name;
        void (*damage)(MemoryFileSystem&);
        const char* message;
        const char* dict = "pl.dict";
    };
    const Case cases[] = {
        {"cut short", [](MemoryFileSystem& f) { f.addFile("pl.dict", f.file("pl.dict")->substr(0, 20)); }, "pl.dict: "},
        {"not a dictionary", [](MemoryFileSystem& f) { f.addFile("pl.dict", "PK\x03\x04 a zip file"); }, "pl.dict: "},
        {"its .info missing", [](MemoryFileSystem& f) { f.addFile("lone.dict", *f.file("pl.dict")); },
         "lone.info cannot be read (DOS error 2)", "lone.dict"},
        {"its .info not one", [](MemoryFileSystem& f) { f.addFile("pl.info", "fsa.dict.encoder=INFIX"); },
         "pl.info: it names no fsa.dict.separator"},
        {"unreadable", [](MemoryFileSystem& f) { f.failRead("pl.dict", 1, DosError::GeneralFailure); },
         "pl.dict cannot be read (DOS error 162)"},
    };
    for (const bool index : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (index ? ", --index" : ", an import"));
            MemoryFileSystem files = filesWithDictionary();
            files.addFile("nt\\Mateusz.txt", "old Mateusz");
            files.addFile(indexPath, "old index");
            c.damage(files);
            const std::vector<std::string> before = files.listing();
            const ImportRun run = index ? runWith(files, {"--index", "--dictionary", c.dict, "nt"})
                                        : runWith(files, {"--force", "--dictionary", c.dict, "src.imp", "nt"});
            EXPECT_EQ(run.status, importstatus::refused);
            EXPECT_NE(run.err.find("ntsearch-import: " + std::string(c.message)), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("the forms index needs a whole dictionary"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("\nntsearch-import: nothing was written\n"), std::string::npos) << run.err;
            EXPECT_EQ(files.listing(), before);
            EXPECT_EQ(files.file(indexPath), "old index");
        }
    }
}

// --index on the books of an import, their times since changed (a copy
// that did not keep them): the same word lines, the header the books' as
// they stand now, the old index replaced.
TEST(FormsIndexFile, IndexGivesTheImportsWordsWithTheBooksAsTheyStand) {
    MemoryFileSystem files = filesWithDictionary();
    ASSERT_EQ(runWith(files, {"--dictionary", "pl.dict", "src.imp", "nt"}).status, importstatus::done);
    const std::string imported = files.file(indexPath).value_or("");
    files.setModified("nt\\Mateusz.txt", 1000);
    const ImportRun run = runWith(files, {"--index", "--dictionary", "pl.dict", "nt"});
    ASSERT_EQ(run.status, importstatus::done) << run.err;
    EXPECT_EQ(wordLinesOf(files.file(indexPath).value_or("")), wordLinesOf(imported));
    const std::optional<FormsIndex> index = indexIn(files);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->books, stampsIn(files, {"Mateusz.txt", "Judy.txt"}));
    EXPECT_EQ(index->books[0].modified, 1000);
    EXPECT_NE(run.err.find("ntsearch-import: warning: 25 book files are missing, the index holds none of their words: "
                           "Marek.txt, Lukasz.txt,"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("ntsearch-import: forms index: slownik/formy.txt, 8 word types of 2 book files"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("nothing"), std::string::npos) << run.err;
    std::vector<std::string> scratch = files.listing();
    EXPECT_TRUE(std::none_of(scratch.begin(), scratch.end(),
                             [](const std::string& e) { return e.find("ntsearch-import.") != std::string::npos; }));
}

TEST(FormsIndexFile, IndexRefusesAFolderItCannotIndex) {
    struct Case {
        const char* name;
        void (*set)(MemoryFileSystem&);
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {"no book file", [](MemoryFileSystem& f) { f.addFile("nt\\slownik\\dat\\wynik.dat", "results"); },
         {"--index", "--dictionary", "pl.dict", "nt"}, "nt: the folder holds no book file (Mateusz.txt ... Obj.txt)"},
        {"a book's name only, as a folder", [](MemoryFileSystem& f) { f.addDirectory("nt\\Mateusz.txt"); },
         {"--index", "--dictionary", "pl.dict", "nt"}, "nt: the folder holds no book file"},
        {"no such folder", [](MemoryFileSystem&) {}, {"--index", "--dictionary", "pl.dict", "nt"},
         "nt: the folder holds no book file"},
        {"no dictionary", [](MemoryFileSystem& f) { f.addFile("nt\\Mateusz.txt", "x"); },
         {"--index", "--dictionary", "none.dict", "nt"},
         "the dictionary none.dict does not exist: no forms index can be made; the dictionary comes in the Debian "
         "package libmorfologik-stemming2-java (polish.dict and polish.info in morfologik-polish.jar)"},
        {"another import running", [](MemoryFileSystem& f) { f.addFile("nt\\Mateusz.txt", "x"); },
         {"--index", "--dictionary", "pl.dict", "nt"}, "nt: another import is running in this folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileSystem files = filesWithDictionary();
        c.set(files);
        const std::vector<std::string> before = files.listing();
        const auto held = std::string(c.name) == "another import running" ? files.holdLock("", LockMode::Exclusive)
                                                                          : nullptr;
        const ImportRun run = runWith(files, c.arguments);
        EXPECT_EQ(run.status, importstatus::refused);
        EXPECT_NE(run.err.find("ntsearch-import: " + std::string(c.message)), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
        EXPECT_EQ(files.listing(), before);
    }
}

// An import stopped among its renames: --index first finishes its swap,
// then makes the index of the books that then stand.
TEST(FormsIndexFile, IndexFinishesAStoppedSwapFirst) {
    MemoryFileSystem files = filesWithDictionary();
    files.addFile("nt\\Mateusz.txt", "old Mateusz");
    files.addFile("nt\\Obj.txt", "old Obj");
    std::optional<MemoryFileSystem> stopped;
    files.onChange([&](std::string_view what, const std::string& path) {
        if (!stopped && what == "rename" && path == "nt\\ntsearch-import.new\\Judy.txt") stopped.emplace(files.copy());
        return DosError::None;
    });
    ASSERT_EQ(runWith(files, {"--force", "--dictionary", "pl.dict", "src.imp", "nt"}).status, importstatus::done);
    ASSERT_TRUE(stopped);
    // The kill took Mateusz in and left Judy and the index in the scratch folder.
    ASSERT_TRUE(stopped->file("nt\\ntsearch-import.new\\formy.txt"));
    const ImportRun run = runWith(*stopped, {"--index", "--dictionary", "pl.dict", "nt"});
    ASSERT_EQ(run.status, importstatus::done) << run.err;
    EXPECT_EQ(run.err.rfind("ntsearch-import: an import stopped while it moved the books: the new text was moved in "
                            "completely\n",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(stopped->file("nt\\Judy.txt"), files.file("nt\\Judy.txt"));
    EXPECT_FALSE(stopped->file("nt\\Obj.txt"));
    const std::optional<FormsIndex> index = indexIn(*stopped);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->books, stampsIn(*stopped, {"Mateusz.txt", "Judy.txt"}));
    EXPECT_EQ(wordLinesOf(stopped->file(indexPath).value_or("")), twoBookWordLines());
}

// The words of the verses only, lower case, a footnote's left out; the
// unknown ones most frequent first.
TEST(FormsIndexFile, TheWordsAreThoseOfTheVersesCountedByType) {
    MemoryFileSystem files;
    addSmallDictionary(files);
    std::string error;
    const std::optional<Dictionary> dictionary = readDictionary(files, "pl.dict", error);
    ASSERT_TRUE(dictionary) << error;
    const std::string book = *utf8ToCp852(
        "LIST JUDY\r\n1 qqq\r\n\r\nROZDZIAŁ 1\r\n1 Juda zzz Zzz yyy,\r\nrodu. @ Abo xxx\r\n2 YYY zzz\r\n");
    Coverage coverage;
    const FormsIndex index = indexOfBooks({book}, Analyser(*dictionary), "test 1", coverage);
    std::vector<std::string> types;
    for (const auto& [form, readings] : index.forms) types.push_back(form);
    EXPECT_EQ(types, (std::vector<std::string>{"juda", "rodu", "yyy", "zzz"}));
    EXPECT_EQ(coverage.tokens, 7u);
    EXPECT_EQ(coverage.types, 4u);
    EXPECT_EQ(coverage.fromDictionary, 2u);
    EXPECT_EQ(coverage.withLemma(), 2u);
    ASSERT_EQ(coverage.unknown.size(), 2u);
    EXPECT_EQ(coverage.unknown[0].word, "zzz");
    EXPECT_EQ(coverage.unknown[0].count, 3u);
    EXPECT_EQ(coverage.unknown[1].word, "yyy");
    EXPECT_EQ(coverage.unknown[1].count, 2u);
}

// The report's shares are cut, never rounded up to a goal; the unknown
// types come most frequent first, the first ones named, the rest counted.
TEST(FormsIndexFile, TheReportCutsItsSharesAndNamesTheFirstUnknownTypes) {
    Coverage coverage;
    coverage.tokens = 100000;
    coverage.fromDictionary = 98995;
    coverage.fromRules = 1000;
    coverage.fromTable = 1;
    for (int i = 0; i < 4; ++i)
        coverage.unknown.push_back({*utf8ToCp852(i == 0 ? "żem" : "w" + std::to_string(i)), static_cast<std::uint64_t>(4 - i)});
    const std::vector<std::string> lines = coverageReport(coverage, 3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "lemmas for 99.99% of 100000 words: dictionary 98.99%, rules 1.00%, table 0.00%");
    EXPECT_EQ(lines[1], "no lemma: 4 word types, 4 words, the most frequent first:\n  żem 4, w1 3, w2 2, and 1 more");
}

}  // namespace
