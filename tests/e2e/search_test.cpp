// Whole searches: the count on the screen, the reference list and the
// context file, and the same search run with the keys on a pipe.

#include <gtest/gtest.h>

#include <algorithm>

#include "e2e_support.h"

namespace {

// Index of the book a reference names (0..26), or -1 when the reference is
// not a book name, a point, chapter digits, a comma, verse digits and
// spaces to 18 characters.
int bookOfReference(std::string_view ref) {
    if (ref.size() != 18) return -1;
    std::size_t point = ref.find('.');
    std::size_t comma = ref.find(',');
    std::size_t space = ref.find(' ');
    if (point == std::string_view::npos || comma == std::string_view::npos || space == std::string_view::npos)
        return -1;
    if (!(point < comma && comma + 1 < space && point + 1 < comma)) return -1;
    auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
    if (!digits(ref.substr(point + 1, comma - point - 1)) || !digits(ref.substr(comma + 1, space - comma - 1)))
        return -1;
    if (ref.find_first_not_of(' ', space) != std::string_view::npos) return -1;
    const auto& names = bookNames();
    auto it = std::find(names.begin(), names.end(), ref.substr(0, point));
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

// Checks a context file of one block against the references of the run:
// the header, then one record per verse, in order, each opened by the
// reference line; returns the text of each record (after its reference
// line).
std::vector<std::string> checkContextFile(const std::string& context, const std::string& phrase,
                                          const std::vector<std::string>& references) {
    const std::string header = std::string(contextHeaderLine) + "\r\n" + phrase + "\r\n" +
                               std::string(contextHeaderLine) + "\r\n";
    EXPECT_EQ(context.substr(0, header.size()), header);
    std::vector<std::string> verses = versesOf(references);
    std::vector<std::size_t> starts;
    std::size_t at = header.size();
    for (const std::string& verse : verses) {
        std::size_t found = context.find(verse + "\r\n", at);
        if (found == std::string::npos || (found != header.size() && context.compare(found - 2, 2, "\r\n") != 0)) {
            ADD_FAILURE() << "no record for " << verse << " after offset " << at;
            return {};
        }
        starts.push_back(found);
        at = found + verse.size() + 2;
    }
    if (!verses.empty()) {
        EXPECT_EQ(starts.front(), header.size()) << "text before the first record";
    }
    // No records beyond those: every line shaped like a reference is one.
    std::size_t referenceLines = 0;
    for (const std::string& line : splitLines(context))
        if (bookOfReference(line) >= 0) ++referenceLines;
    EXPECT_EQ(referenceLines, verses.size());
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        std::size_t begin = starts[i] + verses[i].size() + 2;
        std::size_t end = i + 1 < starts.size() ? starts[i + 1] : context.size();
        texts.push_back(context.substr(begin, end - begin));
    }
    return texts;
}

// The search for "Jezus" over the whole corpus in both editions: what the
// screen says, what the files hold, and that the two editions write the
// same reference list.
TEST(WholeSearch, CorpusResultFilesAgreeWithTheScreen) {
    if (!haveCorpus()) GTEST_SKIP() << corpusNotFound();
    const std::string phrase = "Jezus";
    std::string extendedList;
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), corpusDir());
        SearchRun run = runSearch(edition, dir.path(), phrase, "wynik");
        ASSERT_EQ(run.status, 0) << run.screen;
        // After the last book (Obj, found) the summary stands on row 11.
        EXPECT_NE(run.screen.find("Ksiega : Obj"), std::string::npos) << run.screen;

        const std::string list = readBytes(dir.path() / "slownik/dat/wynik.dat");
        std::string error;
        std::vector<ReferenceBlock> blocks = readReferenceList(list, error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].phrase, phrase);
        const std::vector<std::string>& refs = blocks[0].references;
        EXPECT_EQ(run.count, static_cast<long>(refs.size()));
        // The phrase has no digit, no R and no repeated first letter, and
        // the corpus has no exclusion lines, so every occurrence of its
        // bytes is a hit.
        EXPECT_EQ(static_cast<long>(refs.size()), countInBooks(corpusDir(), phrase));
        int previousBook = 0;
        for (const std::string& ref : refs) {
            int book = bookOfReference(ref);
            ASSERT_GE(book, 0) << "'" << ref << "'";
            EXPECT_GE(book, previousBook) << ref << " out of the books' order";
            previousBook = book;
        }

        if (edition.writesContext) {
            extendedList = list;
            std::vector<std::string> texts =
                checkContextFile(readBytes(dir.path() / "slownik/wrs/wynik.wrs"), phrase, refs);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                // The copy of a verse ends with the record's CR LF and holds
                // the verse's text, the phrase in it.
                EXPECT_GE(texts[i].size(), 2u);
                EXPECT_EQ(texts[i].substr(texts[i].size() - 2), "\r\n") << "record " << i;
                EXPECT_NE(texts[i].find(phrase), std::string::npos) << "record " << i << ": " << texts[i];
                EXPECT_EQ(texts[i].find('\x1a'), std::string::npos) << "record " << i;
            }
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir.path() / "slownik/wrs/wynik.wrs"));
            EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "slownik/wrs"));
            EXPECT_EQ(list, extendedList) << "the editions' reference lists differ";
        }
    }
}

// A phrase with a Polish letter typed directly (UTF-8) finds the code page
// 852 text of the corpus.
TEST(WholeSearch, PolishLetterTypedDirectlyFindsTheCorpusText) {
    if (!haveCorpus()) GTEST_SKIP() << corpusNotFound();
    ScratchDir dir;
    prepareWorkDir(dir.path(), corpusDir());
    SearchRun run = runSearch(shortEdition(), dir.path(), "\xc5\xbcywot", "wynik");  // "żywot"
    ASSERT_EQ(run.status, 0) << run.screen;
    const std::string phrase = "\xbeywot";
    std::string error;
    std::vector<ReferenceBlock> blocks = readReferenceList(readBytes(dir.path() / "slownik/dat/wynik.dat"), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].phrase, phrase);
    const long expected = countInBooks(corpusDir(), phrase);
    EXPECT_GT(expected, 0);
    EXPECT_EQ(run.count, expected);
    EXPECT_EQ(static_cast<long>(blocks[0].references.size()), expected);
}

// The keys on a pipe (as from printf 'droga\rwynik\r\r') give the same
// result files as the same keys typed in the terminal.
TEST(WholeSearch, KeysOnAPipeGiveTheSameResultFiles) {
    struct Data {
        const char* name;
        std::filesystem::path dir;
        const char* phrase;
    };
    std::vector<Data> data = {{"sample", sampleDir(), "droga"}};
    if (haveCorpus()) data.push_back({"corpus", corpusDir(), "Jezus"});
    for (const Data& d : data) {
        for (const EditionInfo& edition : bothEditions()) {
            SCOPED_TRACE(std::string(d.name) + ", " + edition.name);
            ScratchDir ptyDir;
            prepareWorkDir(ptyDir.path(), d.dir);
            SearchRun pty = runSearch(edition, ptyDir.path(), d.phrase, "wynik");
            ASSERT_EQ(pty.status, 0) << pty.screen;

            ScratchDir pipeDir;
            prepareWorkDir(pipeDir.path(), d.dir);
            PipeRun pipe = runWithPipe(edition.program, pipeDir.path(), std::string(d.phrase) + "\rwynik\r\r");
            std::string pipeScreen = renderScreen(pipe.output);
            EXPECT_EQ(pipe.status, 0) << pipeScreen;
            ASSERT_TRUE(pty.count.has_value());
            EXPECT_NE(pipeScreen.find("Slowo to wystepuje w NT " + std::to_string(*pty.count) + " razy"),
                      std::string::npos)
                << pipeScreen;

            std::string list = readBytes(pipeDir.path() / "slownik/dat/wynik.dat");
            EXPECT_EQ(list, readBytes(ptyDir.path() / "slownik/dat/wynik.dat"));
            std::string error;
            std::vector<ReferenceBlock> blocks = readReferenceList(list, error);
            ASSERT_EQ(error, "");
            ASSERT_EQ(blocks.size(), 1u);
            EXPECT_FALSE(blocks[0].references.empty()) << "the phrase should occur";
            if (edition.writesContext) {
                EXPECT_EQ(readBytes(pipeDir.path() / "slownik/wrs/wynik.wrs"),
                    readBytes(ptyDir.path() / "slownik/wrs/wynik.wrs"));
            }
        }
    }
}

}  // namespace
