// The context file as the real scanner drives the verse context over small
// texts: which text of a verse reaches its record and which is dropped.

#include "search/verse_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/search/scan_run.h"
#include "tests/support/memory_streams.h"

namespace {

const std::string crlf = "\r\n";
// "ROZDZIAŁ" in code page 852.
const std::string heading = "ROZDZIA\x9D";
const char endOfText = static_cast<char>(FileReader::endOfText);

// A reference padded to its 18 characters, then its line end: the first line of a record.
std::string refLine(const std::string& text) { return text + std::string(18 - text.size(), ' ') + crlf; }

struct ContextCase {
    const char* name;
    std::vector<Book> books;
    std::string phrase;
    std::string expected;  // the whole context file
};

// A heading on a line of its own, as the books open: it leaves a lone LF,
// which the verse number on the next line empties away again.
std::string chapter(int number) { return heading + " " + std::to_string(number) + crlf; }

std::string lines(const std::vector<std::string>& parts) {
    std::string all;
    for (const std::string& p : parts) all += p + crlf;
    return all;
}

std::vector<ContextCase> contextCases() {
    const std::string b70(70, 'b');
    const std::vector<std::string> nineMore = {"linia b", "linia c", "linia d", "linia e",
                                                "linia f", "linia g", "linia h", "linia i", "linia j"};
    return {
        {"verse ended by the next verse number",
         {{"Mateusz", chapter(5) + "12 Blogoslawieni ubodzy w duchu.\r\n13 Blogoslawieni placzacy.\r\n"}},
         "ubodzy",
         refLine("Mateusz.5,12") + "Blogoslawieni ubodzy w duchu.\r\n" + crlf},
        {"verse number in mid-line drops the whole line",
         {{"Mateusz", chapter(5) + "1 alfa beta. 2 gamma\r\n"}},
         "alfa",
         refLine("Mateusz.5,1") + crlf},
        {"blank line before a heading dropped, heading letters kept",
         {{"Mateusz", chapter(5) + "1 alfa\r\n\r\n" + heading + " 6\r\n1 beta\r\n"}},
         "alfa",
         refLine("Mateusz.5,1") + "alfa\r\nROZDZIA" + crlf},
        {"only the last blank line is dropped",
         {{"Mateusz", chapter(1) + "1 alfa\r\n\r\nbeta\r\n\r\n" + heading + " 2\r\n"}},
         "alfa",
         refLine("Mateusz.1,1") + "alfa\r\n\r\nbeta\r\nROZDZIA" + crlf},
        {"R read before CR at full width: the LF keeps a line of its own",
         {{"Mateusz", chapter(5) + "1 alfa " + std::string(63, 'b') + "R\r\ndruga\r\n2 y\r\n"}},
         "alfa",
         refLine("Mateusz.5,1") + "alfa " + std::string(63, 'b') + "R\r\ndruga\r\n" + crlf},
        {"one-digit heading: title line after a lone LF",
         {{"Mateusz", chapter(1) + "3 x\r\n\r\n" + heading + " 2\r\nTytul alfa\r\n1 beta\r\n"}},
         "alfa",
         refLine("Mateusz.2,3") + "\nTytul alfa\r\n" + crlf},
        {"two-digit heading: its CR LF line dropped",
         {{"Mateusz", chapter(11) + "3 x\r\n" + heading + " 12\r\nTytul alfa\r\n1 beta\r\n"}},
         "alfa",
         refLine("Mateusz.12,3") + "Tytul alfa\r\n" + crlf},
        {"verse number inside an excluded line ends the exclusion",
         {{"Mateusz", chapter(5) + "1 x\r\n@ przypis 2 reszta alfa\r\nnastepny\r\n3 y\r\n"}},
         "alfa",
         refLine("Mateusz.5,2") + "reszta alfa\r\nnastepny\r\n" + crlf},
        {"$ and & exclude to the line end, the next line joins the same line",
         {{"Mateusz", chapter(5) + "1 alfa $ukryte\r\nwidoczne & schowane\r\nkoniec\r\n2 y\r\n"}},
         "alfa",
         refLine("Mateusz.5,1") + "alfa widoczne koniec\r\n" + crlf},
        {"excluded line end: the next verse number lands on the kept text",
         {{"Mateusz", chapter(5) + "1 alfa $x\r\n2 y\r\n"}},
         "alfa",
         refLine("Mateusz.5,1") + crlf},
        {"75-character line keeps 70 and loses its line end",
         {{"Mateusz", chapter(5) + "1 alfa " + b70 + "\r\ndruga\r\n2 y\r\n"}},
         "alfa",
         refLine("Mateusz.5,1") + "alfa " + std::string(65, 'b') + "druga\r\n" + crlf},
        {"two hits in one verse give one record",
         {{"Mateusz", chapter(5) + "1 alfa i alfa\r\n2 y\r\n"}},
         "alfa",
         refLine("Mateusz.5,1") + "alfa i alfa\r\n" + crlf},
        {"last verse of a book written at its end under its name",
         {{"Mateusz", chapter(5) + "1 x\r\n2 alfa\r\n"}, {"Marek", heading + " 1\r\n1 beta\r\n"}},
         "alfa",
         refLine("Mateusz.5,2") + "alfa\r\n" + crlf},
        {"text before the first heading",
         {{"Mateusz", "Ewangelia alfa\r\n\r\n" + heading + " 1\r\n1 beta\r\n"}},
         "alfa",
         refLine("Mateusz.,") + "Ewangelia alfa\r\nROZDZIA" + crlf},
        {"stored end-of-text byte ends the book and is not kept",
         {{"Mateusz", chapter(5) + "1 alfa\r\nkoniec\x1A dalej 2 alfa\r\n"}},
         "alfa",
         refLine("Mateusz.5,1") + "alfa\r\nkoniec" + crlf},
        {"stored end-of-text byte breaking a marker",
         {{"Mateusz", chapter(5) + "1 alfa ROZ\x1A"}},
         "alfa",
         refLine("Mateusz.5,1") + "alfa ROZ" + crlf},
        {"real end after a digit that is no verse number keeps that line",
         {{"Mateusz", chapter(5) + "1 alfa R5"}},
         "alfa",
         refLine("Mateusz.5,1") + "alfa R5" + crlf},
        {"verse of ten lines keeps them all",
         {{"Mateusz", chapter(5) + "1 alfa\r\n" + lines(nineMore) + "2 y\r\n"}},
         "alfa",
         refLine("Mateusz.5,1") + "alfa\r\n" + lines(nineMore) + crlf},
        {"verses without a hit write nothing",
         {{"Mateusz", chapter(5) + "1 beta\r\n2 gamma\r\n"}},
         "alfa",
         ""},
    };
}

TEST(VerseContextTest, RecordsOverEveryReadingPath) {
    for (const ContextCase& c : contextCases()) {
        SCOPED_TRACE(c.name);
        const ScanOutput slow = scanBooks(c.books, c.phrase, Edition::Extended, slowPath());
        EXPECT_EQ(slow.context, c.expected);
        for (const ReadPath& path : everyPath()) {
            SCOPED_TRACE(path.name());
            const ScanOutput run = scanBooks(c.books, c.phrase, Edition::Extended, path);
            EXPECT_EQ(run.context, c.expected);
            EXPECT_EQ(run.list, slow.list);
            // The short edition finds the same hits without the context's stops.
            const ScanOutput plain = scanBooks(c.books, c.phrase, Edition::Short, path);
            EXPECT_EQ(plain.list, slow.list);
            EXPECT_EQ(plain.context, "");
        }
    }
}

TEST(VerseContextTest, HeaderFramesThePhrase) {
    std::string out;
    auto file = writerInto(out);
    VerseContext context(*file, bestSimdLevel());
    context.writeHeader("Jezus Chrystus");
    file->close();
    EXPECT_EQ(out, "{*************************}\r\nJezus Chrystus\r\n{*************************}\r\n");
}

// A verse past the line bound keeps its first maxLines lines, drops the rest
// (and the digit of the next verse number with them), and the next verse is
// copied in full again.
TEST(VerseContextTest, VersePastTheLineBound) {
    auto lineText = [](int k) {
        std::string s = "w";
        for (int i = 0; i < 3; ++i, k /= 26) s += static_cast<char>('a' + k % 26);
        return s + crlf;
    };
    const int count = VerseContext::maxLines + 100;
    std::string verse1 = "alfa\r\n";
    std::string kept = verse1;
    for (int k = 2; k <= count; ++k) {
        verse1 += lineText(k);
        if (k <= VerseContext::maxLines) kept += lineText(k);
    }
    ScanOutput run =
        scanBooks({{"Mateusz", chapter(5) + "1 " + verse1 + "2 alfa\r\nkoniec\r\n3 y\r\n"}}, "alfa", Edition::Extended);
    EXPECT_EQ(run.context, refLine("Mateusz.5,1") + kept + crlf + refLine("Mateusz.5,2") + "alfa\r\nkoniec\r\n" + crlf);

    // A book that ends inside such a verse leaves the next book's copy whole.
    run = scanBooks({{"Mateusz", chapter(5) + "1 " + verse1}, {"Marek", chapter(1) + "1 alfa\r\nkoniec\r\n2 y\r\n"}},
                    "alfa", Edition::Extended);
    EXPECT_EQ(run.context, refLine("Mateusz.5,1") + kept + crlf + refLine("Marek.1,1") + "alfa\r\nkoniec\r\n" + crlf);
}

// Applying a verse's bytes late changes no record: random reads of both
// steps, cut into blocks of several sizes as a reader hands them over, kept
// in copies of several sizes when their block goes, give the records of the
// bytes applied as they come (blocks of one byte, none kept); so does a
// second verse after a boundary, and a verse that the end of the text ends.
TEST(VerseContextTest, DeferredBytesGiveTheRecordsOfBytesAppliedAsTheyCome) {
    const std::string alphabet = "abcdefgh  \r\r\n\n\n@$&7\x1A";
    std::mt19937 random(852);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each read: its byte, and whether the marker step read it.
        struct Read {
            char byte;
            bool marker;
        };
        std::vector<Read> reads;
        const int length = 1 + static_cast<int>(random() % 600);
        for (int i = 0; i < length; ++i) {
            // Long plain runs, so that lines fill past 70 characters.
            const char c = random() % 4 == 0 ? alphabet[random() % alphabet.size()]
                                             : static_cast<char>('i' + random() % 10);
            reads.push_back({c, random() % 10 == 0});
        }
        // Whether the reader's made-up 26 follows, read by the main step or the marker step.
        const bool madeUpEnd = random() % 2 == 0;
        const bool endByMarker = random() % 2 == 0;

        ScanState state = stateAt("Jan", "3", "16");
        // The reads cut into blocks of 1 to maxBlock bytes (a run of its own
        // cuts at random), driven through the hooks as the scanner drives them.
        // Each block is followed by the bytes a reader's block may be read past.
        auto verse = [&](VerseContext& context, std::size_t maxBlock, std::mt19937& cuts) {
            const std::string past(FileReader::readablePast, 'X');
            std::vector<std::string> blocks;
            std::vector<std::size_t> sizes;
            for (std::size_t i = 0; i < reads.size();) {
                const std::size_t size = std::min(reads.size() - i, 1 + cuts() % maxBlock);
                std::string block;
                for (std::size_t k = i; k < i + size; ++k) block += reads[k].byte;
                blocks.push_back(block + past);
                sizes.push_back(size);
                i += size;
            }
            const std::string empty = past;
            auto bytes = [](const std::string& b) { return reinterpret_cast<const std::uint8_t*>(b.data()); };
            std::size_t read = 0;
            for (std::size_t j = 0; j < blocks.size(); ++j) {
                const std::uint8_t* base = bytes(blocks[j]);
                if (j == 0) {
                    context.resume(base);
                } else {
                    context.blockEnds(bytes(blocks[j - 1]) + sizes[j - 1]);
                    context.blockBegins(base, false);
                }
                for (std::size_t i = 0; i < sizes[j]; ++i, ++read)
                    if (reads[read].marker) context.captureMarker(base[i], base + i + 1);
            }
            const std::uint8_t* at = bytes(blocks.back()) + sizes.back();
            if (madeUpEnd) {
                context.blockEnds(at);
                at = bytes(empty);
                context.blockBegins(at, true);
                if (endByMarker) context.captureMarker(static_cast<std::uint8_t>(endOfText), at);
            }
            state.pending = true;
            context.verseBoundary(state, at);
        };
        auto records = [&](std::size_t deferred, std::size_t maxBlock, SimdLevel level) {
            std::string out;
            auto file = writerInto(out);
            VerseContext context(*file, level, deferred);
            std::mt19937 cuts(round);
            verse(context, maxBlock, cuts);
            verse(context, maxBlock, cuts);
            file->close();
            return out;
        };
        const std::string asTheyCome = records(0, 1, SimdLevel::Table);
        for (std::size_t deferred : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{64},
                                     VerseContext::defaultDeferredBytes}) {
            for (std::size_t maxBlock : {std::size_t{1}, std::size_t{5}, std::size_t{100}, std::size_t{1000}}) {
                SCOPED_TRACE("keeping " + std::to_string(deferred) + ", blocks up to " + std::to_string(maxBlock));
                EXPECT_EQ(records(deferred, maxBlock, bestSimdLevel()), asTheyCome);
            }
        }
    }
}

// The references of the list, in hit order: every line after the phrase cut in 18s.
std::vector<std::string> listedReferences(const std::string& list) {
    std::vector<std::string> refs;
    std::size_t pos = list.find(crlf) + 2;
    while (pos < list.size()) {
        std::size_t end = list.find(crlf, pos);
        if (end == std::string::npos) end = list.size();
        for (std::size_t at = pos; at + 18 <= end; at += 18) refs.push_back(list.substr(at, 18));
        pos = end + 2;
    }
    return refs;
}

TEST(VerseContextCorpusTest, OneRecordPerVerseWithTheName) {
    const std::vector<Book> books = corpusBooks();
    if (books.empty()) GTEST_SKIP() << corpusNotFound();

    ScanOutput run = scanBooks(books, "Jezus", Edition::Extended);
    const std::vector<std::string> refs = listedReferences(run.list);
    ASSERT_EQ(static_cast<std::int64_t>(refs.size()), run.total);
    ASSERT_GT(run.total, 0);

    // Hits of one verse are listed one after another, and each verse ends once.
    std::vector<std::string> verses;
    for (const std::string& r : refs)
        if (verses.empty() || verses.back() != r) verses.push_back(r);
    EXPECT_EQ(std::set<std::string>(verses.begin(), verses.end()).size(), verses.size());

    // The records' reference lines, in order: exactly one per verse.
    std::set<std::string> known(verses.begin(), verses.end());
    std::vector<std::string> recordRefs;
    std::size_t pos = 0;
    while (pos < run.context.size()) {
        std::size_t end = run.context.find(crlf, pos);
        if (end == std::string::npos) break;
        const std::string line = run.context.substr(pos, end - pos);
        if (known.count(line)) recordRefs.push_back(line);
        pos = end + 2;
    }
    EXPECT_EQ(recordRefs, verses);
    EXPECT_EQ(run.context.find(endOfText), std::string::npos);
}

}  // namespace
