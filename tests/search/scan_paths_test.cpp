// Every reading path against the slow one (1-byte blocks, table loop), in
// both editions, byte for byte in both result files: on the real text and on
// random texts dense in the bytes the scanner and the verse context react to.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/search/scan_run.h"

namespace {

void expectSameAsSlowPath(const std::vector<Book>& books, const std::string& phrase) {
    for (Edition edition : {Edition::Short, Edition::Extended}) {
        SCOPED_TRACE(edition == Edition::Short ? "short edition" : "extended edition");
        const ScanOutput slow = scanBooks(books, phrase, edition, slowPath());
        for (const ReadPath& path : everyPath()) {
            SCOPED_TRACE(path.name());
            const ScanOutput fast = scanBooks(books, phrase, edition, path);
            EXPECT_EQ(fast.total, slow.total);
            // Not EXPECT_EQ: a failure would print megabytes.
            EXPECT_TRUE(fast.list == slow.list) << "reference lists differ";
            EXPECT_TRUE(fast.context == slow.context) << "context files differ";
        }
    }
}

TEST(ScanPathsTest, CorpusResultFilesAreTheSameOnEveryPath) {
    const std::vector<Book> books = corpusBooks();
    if (books.empty()) GTEST_SKIP() << corpusNotFound();
    // A rare phrase, the most frequent letter, a digit (verse numbers hold
    // most of them), the heading letters and a Polish letter.
    for (const char* phrase : {"Jezus", "i", "9", "RZ", "\x88"}) {
        SCOPED_TRACE(phrase);
        expectSameAsSlowPath(books, phrase);
    }
}

// Texts of a few kilobytes: plain runs long enough for the vector loads,
// between headings, verse numbers, exclusion bytes, line ends and stored 26s.
std::string randomText(std::mt19937& random) {
    const std::vector<std::string> pieces = {"ROZDZIA\x9D ", "ROZDZIA", "ROZ", "R", "1", "12", "123", "9", "90", " ",
                                             "\r\n", "\n", "\r", "@", "$", "&", "\x1A", "ab", "ba", "a"};
    std::string text;
    const int count = 1 + static_cast<int>(random() % 400);
    for (int i = 0; i < count; ++i) {
        if (random() % 3 == 0) {
            text += std::string(random() % 80, static_cast<char>('c' + random() % 5));
        } else {
            text += pieces[random() % pieces.size()];
        }
    }
    return text;
}

TEST(ScanPathsTest, RandomTextsGiveTheSameResultFilesOnEveryPath) {
    std::mt19937 random(852);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::vector<Book> books = {{"Mateusz", randomText(random)}, {"Marek", randomText(random)}};
        for (const char* phrase : {"ab", "a", "1", "R", "cc"}) {
            SCOPED_TRACE(phrase);
            expectSameAsSlowPath(books, phrase);
        }
    }
}

}  // namespace
