// The forms index as the program writes it on the disk with the build's
// Polish dictionary: beside the books of an import, its header naming each
// book as stat() sees it; and --index on the real text copied without its
// times, which gives the same words as an import of that text.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "common/code_page.h"
#include "search/forms_index.h"
#include "tests/forms/real_dictionary.h"
#include "tests/import/corpus_forms.h"
#include "tests/import/small_dictionary.h"
#include "tests/support/corpus.h"
#include "tests/support/dictionary.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string err;
};

ProgramRun run(const ScratchDir& dir, const std::string& arguments) {
    const std::string command =
        "cd '" + dir.path().string() + "' && '" NTSEARCH_IMPORT_PROGRAM "' " + arguments + " >run.out 2>run.err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.readFile("run.err")};
}

std::optional<FormsIndex> indexIn(const ScratchDir& dir, const std::string& folder) {
    std::string error;
    std::optional<FormsIndex> index = parseFormsIndex(dir.readFile(folder + "/slownik/formy.txt"), error);
    EXPECT_TRUE(index) << error;
    return index;
}

// Each book the header names is there with that size and time, and every
// book file of the folder is named.
void expectStampsOfTheBooksIn(const ScratchDir& dir, const std::string& folder, const FormsIndex& index,
                              std::size_t books) {
    EXPECT_EQ(index.books.size(), books);
    for (const BookStamp& book : index.books) {
        SCOPED_TRACE(book.file);
        struct stat info {};
        ASSERT_EQ(::stat(dir.at(folder + "/" + book.file).c_str(), &info), 0);
        EXPECT_EQ(book.size, static_cast<std::uint64_t>(info.st_size));
        EXPECT_EQ(book.modified, static_cast<std::int64_t>(info.st_mtime));
    }
}

// The lemmas of a form, code page 852 in and out as UTF-8.
std::vector<std::string> lemmasOf(const FormsIndex& index, const std::string& form) {
    std::vector<std::string> lemmas;
    const auto it = index.forms.find(*utf8ToCp852(form));
    if (it != index.forms.end())
        for (const LemmaReading& r : it->second) lemmas.push_back(cp852ToUtf8(r.lemma));
    return lemmas;
}

TEST(ProgramFormsIndex, AnImportFindsTheBuildsDictionaryAndStampsTheBooksAsWritten) {
    if (!realDictionary()) GTEST_SKIP() << dictionaryNotBuilt();
    ScratchDir dir;
    dir.writeFile("src.imp", std::string(twoBookSource));
    const ProgramRun r = run(dir, "src.imp nt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("forms index: slownik/formy.txt, 8 word types of 2 book files, dictionary 2.1 PoliMorf"),
              std::string::npos)
        << r.err;
    const std::optional<FormsIndex> index = indexIn(dir, "nt");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->dictionaryVersion, realDictionary()->version());
    expectStampsOfTheBooksIn(dir, "nt", *index, 2);
    std::vector<std::string> forms;
    for (const auto& [form, readings] : index->forms) forms.push_back(cp852ToUtf8(form));
    EXPECT_EQ(forms, (std::vector<std::string>{"abraham", "izaaka", "jezusa", "juda", "księga", "rodu", "spłodził",
                                               "sługa"}));
    EXPECT_EQ(lemmasOf(*index, "spłodził"), std::vector<std::string>{"spłodzić"});
    EXPECT_EQ(lemmasOf(*index, "jezusa"), std::vector<std::string>{"jezus"});
}

TEST(ProgramFormsIndex, WithoutTheNamedDictionaryTheBooksAreWrittenAlone) {
    ScratchDir dir;
    dir.writeFile("src.imp", std::string(twoBookSource));
    const ProgramRun r = run(dir, "--dictionary missing.dict src.imp nt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.hasFile("nt/Mateusz.txt"));
    EXPECT_FALSE(dir.hasFile("nt/slownik/formy.txt"));
    EXPECT_NE(r.err.find("warning: the dictionary missing.dict does not exist: the books are written without"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("libmorfologik-stemming2-java"), std::string::npos) << r.err;
}

// The real text: the book files copied as cp -r copies them, with new
// times, are indexed by --index; an import of the same text gives the same
// word lines. The counts are those of the text's verses.
TEST(ProgramFormsIndex, IndexOnTheRealTextGivesTheWordsOfAnImportOfIt) {
    if (!realDictionary()) GTEST_SKIP() << dictionaryNotBuilt();
    const std::optional<std::vector<CorpusBook>> books = readCorpus(NTSEARCH_CORPUS_DIR);
    if (!books) GTEST_SKIP() << corpusNotFound();
    ScratchDir dir;
    dir.makeDir("copy");
    for (const CorpusBook& book : *books) {
        const std::string name = book.file + ".txt";
        fs::copy_file(fs::path(NTSEARCH_CORPUS_DIR) / name, dir.at("copy/" + name));
        fs::last_write_time(dir.at("copy/" + name), fs::last_write_time(fs::path(NTSEARCH_CORPUS_DIR) / name) -
                                                        std::chrono::hours(1));
    }
    const ProgramRun indexed = run(dir, "--index copy");
    ASSERT_EQ(indexed.status, 0) << indexed.err;
    EXPECT_NE(indexed.err.find("forms index: slownik/formy.txt, 15605 word types of 27 book files"),
              std::string::npos)
        << indexed.err;
    const std::size_t shares = indexed.err.find("\nntsearch-import: lemmas for ");
    EXPECT_NE(indexed.err.find("% of 139975 words: dictionary ", shares), std::string::npos) << indexed.err;
    const std::optional<FormsIndex> index = indexIn(dir, "copy");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->forms.size(), 15605u);
    expectStampsOfTheBooksIn(dir, "copy", *index, 27);
    const std::pair<const char*, const char*> known[] = {
        {"wiarę", "wiara"}, {"rzekł", "rzec"}, {"poszedł", "pójść"}, {"go", "on"}, {"łaską", "łaska"}};
    for (const auto& [form, lemma] : known) {
        SCOPED_TRACE(form);
        const std::vector<std::string> lemmas = lemmasOf(*index, form);
        EXPECT_NE(std::find(lemmas.begin(), lemmas.end(), lemma), lemmas.end());
    }

    dir.writeFile("gdanska.imp", writeImp(*books));
    const ProgramRun imported = run(dir, "gdanska.imp nt");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(wordLinesOf(dir.readFile("nt/slownik/formy.txt")), wordLinesOf(dir.readFile("copy/slownik/formy.txt")));
    const std::optional<FormsIndex> importedIndex = indexIn(dir, "nt");
    ASSERT_TRUE(importedIndex);
    expectStampsOfTheBooksIn(dir, "nt", *importedIndex, 27);
}

}  // namespace
