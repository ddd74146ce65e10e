// The scanner over small texts held in memory: which occurrences are hits,
// the chapter and verse each carries, and the reference list they make.
// Every text is read along every path (tiny reader blocks, whole books, each
// SIMD level) in both editions, which take other ways through the scanner and
// must agree.

#include "search/book_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "search/verse_context.h"
#include "tests/search/scan_run.h"
#include "tests/support/memory_streams.h"

namespace {

const std::string crlf = "\r\n";
// "ROZDZIAŁ" in code page 852, then the space before the number.
const std::string heading = "ROZDZIA\x9D ";
// A reference as it stands in the list: padded to 18 characters.
std::string ref(const std::string& text) { return text + std::string(18 - text.size(), ' '); }

// A block of up to four references and its ending, for the cases below that
// are about which hits there are; the layout itself is spelled out byte by
// byte in the cases about block endings.
std::string block(const std::string& phrase, const std::vector<std::string>& refs) {
    // The first closing line end finishes the line of references and the second makes the empty
    // line. Without references both are empty lines: block("ab", {}) is "ab" and three line ends.
    // A fifth reference would need a line of its own, which this helper does not make.
    std::string out = phrase + crlf;
    for (const std::string& r : refs) out += ref(r);
    return out + crlf + crlf;
}

// One search over one or more books. The books share a single list and a single total, so a case
// can show what carries over from one book to the next and what starts afresh.
struct ScanCase {
    const char* name;
    std::vector<Book> books;
    std::string phrase;
    std::string expected;  // the whole reference list file
    // Hits over all the books together: three in Mateusz and two in Marek make 5.
    std::int64_t total;
};

// Wraps a text as the only book, so its references begin with "Mateusz."; a hit before any heading
// or verse number is "Mateusz.,", with both parts empty.
std::vector<Book> mateusz(const std::string& text) { return {{"Mateusz", text}}; }

// The rules differ from a plain substring search. In "aab" the second a fails against b and is
// used up, so the last b meets a fresh attempt and "ab" is not found. After an R the next byte is
// read by the marker step, where a mismatch does not end the attempt, so "aRb" does hold "ab".
// Numbers read as chapter or verse are passed over within an attempt: in "al3fa" the 3 becomes the
// verse, "alfa" completes, and the hit carries verse 3.
std::vector<ScanCase> scanCases() {
    // A chapter number takes at most two digits, so 123 gives chapter 12 and then verse 3. A
    // heading changes the chapter but leaves the verse until the next verse number, which is why a
    // hit in a chapter's title line carries the last verse of the chapter before. A hit inside the
    // heading word is listed under the number that follows it, or under no chapter when the book
    // ends first.
    return {
        {"two occurrences in one verse, two identical references",
         mateusz(heading + "5\r\n1 Jezus i Jezus\r\n"), "Jezus",
         block("Jezus", {"Mateusz.5,1", "Mateusz.5,1"}), 2},
        {"the failing byte is consumed: aab does not hold ab",
         mateusz("1 aab\r\n"), "ab", block("ab", {}), 0},
        {"xab holds ab", mateusz("1 xab\r\n"), "ab", block("ab", {"Mateusz.,1"}), 1},
        {"the marker step passes over a byte that does not match: aRb holds ab",
         mateusz("1 aRb\r\n"), "ab", block("ab", {"Mateusz.,1"}), 1},
        {"a digit after R starts no verse number", mateusz("7 xR5 a\r\n"), "5",
         block("5", {"Mateusz.,7"}), 1},
        {"the byte after R is not tested for R: RR counts R once", mateusz("RR"), "R",
         block("R", {"Mateusz.,"}), 1},
        {"RRR counts R twice", mateusz("RRR"), "R", block("R", {"Mateusz.,", "Mateusz.,"}), 2},
        {"an attempt runs across a verse number and carries it", mateusz(heading + "1\r\n2 al3fa\r\n"),
         "alfa", block("alfa", {"Mateusz.1,3"}), 1},
        {"an attempt runs across a heading", mateusz("4 a" + heading + "5b\r\n"), "ab",
         block("ab", {"Mateusz.5,4"}), 1},
        {"the second digit of a chapter number is matched, under the new chapter",
         mateusz("4 a" + heading + "12\r\n"), "a2", block("a2", {"Mateusz.12,4"}), 1},
        {"the first digit of a chapter number and what precedes it never match",
         mateusz(heading + "12\r\n"), "1", block("1", {}), 0},
        {"a letter, a space and 12 make chapter 12", mateusz("ROZDZIAx 12 y\r\n"), "y",
         block("y", {"Mateusz.12,"}), 1},
        {"123 after a heading is chapter 12 and verse 3", mateusz("ROZDZIAx 123 y\r\n"), "y",
         block("y", {"Mateusz.12,3"}), 1},
        {"the heading word inside a line of text is a heading", mateusz("1 a xROZDZIA 9 y\r\n"), "y",
         block("y", {"Mateusz.9,1"}), 1},
        {"a title line hit carries the new chapter and the previous verse",
         mateusz(heading + "1\r\n1 a\r\n2 b\r\n\r\n" + heading + "2\r\nTytul Jezus\r\n1 c\r\n"), "Jezus",
         block("Jezus", {"Mateusz.2,2"}), 1},
        {"hits on both sides of a heading, in one verse number, carry their own chapters",
         mateusz(heading + "1\r\n2 Jezus\r\n" + heading + "2\r\nJezus\r\n"), "Jezus",
         block("Jezus", {"Mateusz.1,2", "Mateusz.2,2"}), 2},
        {"Z counts once in the heading word, whose seventh letter is not matched",
         mateusz(heading + "1\r\n1 Zuza ZA\r\n"), "Z",
         block("Z", {"Mateusz.1,", "Mateusz.1,1", "Mateusz.1,1"}), 3},
        {"A: the seventh letter of the heading word is read but not matched",
         mateusz(heading + "1\r\n1 A\r\n"), "A", block("A", {"Mateusz.1,1"}), 1},
        {"RZ is found in every heading word", mateusz(heading + "1\r\n1 x\r\n" + heading + "2\r\n"), "RZ",
         block("RZ", {"Mateusz.1,", "Mateusz.2,1"}), 2},
        {"a phrase completed inside a broken marker", mateusz("1 ROZA\r\n"), "ROZ",
         block("ROZ", {"Mateusz.,1"}), 1},
        {"no hit: the phrase line and two empty lines", mateusz("1 x\r\n"), "Jezus", "Jezus\r\n\r\n\r\n", 0},
        {"four hits: one full line and one empty line", mateusz("1 aaaa"), "a",
         "a\r\n" + ref("Mateusz.,1") + ref("Mateusz.,1") + ref("Mateusz.,1") + ref("Mateusz.,1") + "\r\n\r\n", 4},
        {"five hits: a line of four, a line of one, one empty line", mateusz("1 aaaaa"), "a",
         "a\r\n" + ref("Mateusz.,1") + ref("Mateusz.,1") + ref("Mateusz.,1") + ref("Mateusz.,1") + "\r\n" +
             ref("Mateusz.,1") + "\r\n\r\n",
         5},
        {"references of consecutive books share lines",
         {{"Mateusz", heading + "1\r\n1 a a a\r\n"}, {"Marek", heading + "2\r\n3 a a\r\n"}}, "a",
         "a\r\n" + ref("Mateusz.1,1") + ref("Mateusz.1,1") + ref("Mateusz.1,1") + ref("Marek.2,3") + "\r\n" +
             ref("Marek.2,3") + "\r\n\r\n",
         5},
        {"a new book starts with no chapter and verse",
         {{"Mateusz", heading + "5\r\n7 Jezus\r\n"}, {"Marek", "Jezus\r\n" + heading + "1\r\n1 Jezus\r\n"}},
         "Jezus", block("Jezus", {"Mateusz.5,7", "Marek.,", "Marek.1,1"}), 3},
        {"a book ending between a heading and its number ends with no chapter",
         {{"Mateusz", heading + "1\r\n1 x\r\n" + heading}, {"Marek", heading + "3\r\n1 RZ\r\n"}}, "RZ",
         block("RZ", {"Mateusz.1,", "Mateusz.,1", "Marek.3,", "Marek.3,1"}), 4},
        {"a 26 stored in the text ends the book's scan",
         {{"Mateusz", "1 x\r\n2 x\x1A" "3 x\r\n"}, {"Marek", "1 x\r\n"}}, "x",
         block("x", {"Mateusz.,1", "Mateusz.,2", "Marek.,1"}), 3},
        {"a 26 stored between a heading and its number is skipped",
         mateusz("ROZDZIA\x1A\x1A 3\r\n1 x\r\n"), "x", block("x", {"Mateusz.3,1"}), 1},
        {"an empty phrase: every attempt is a hit", mateusz("a1b"), "",
         block("", {"Mateusz.,", "Mateusz.,1", "Mateusz.,1"}), 3},
        {"an empty book with an empty phrase: one hit on the end of text", mateusz(""), "",
         block("", {"Mateusz.,"}), 1},
        {"code page bytes compare exactly", mateusz("1 \xA5 a \x9D\r\n"), "\x9D",
         block("\x9D", {"Mateusz.,1"}), 1},
        // A digit is a byte strictly between '/' and ':', which are text.
        {"a slash before a verse number is text", mateusz(heading + "1\r\n1 a\r\n/2 x/\r\n"), "x/",
         block("x/", {"Mateusz.1,2"}), 1},
        {"a colon after a verse number is text", mateusz(heading + "1\r\n1 a\r\n2: x:\r\n"), ":",
         block(":", {"Mateusz.1,2", "Mateusz.1,2"}), 2},
        {"a slash after a verse number is text", mateusz(heading + "1\r\n3/ x\r\n"), "/",
         block("/", {"Mateusz.1,3"}), 1},
        {"a colon before a verse number is text", mateusz(heading + "1\r\n:4 x\r\n"), ":",
         block(":", {"Mateusz.1,"}), 1},
        {"a slash between a heading and its number is skipped", mateusz(heading + "/2\r\n1 x\r\n"), "x",
         block("x", {"Mateusz.2,1"}), 1},
        {"a colon between a heading and its number is skipped", mateusz(heading + ":2\r\n1 x\r\n"), "x",
         block("x", {"Mateusz.2,1"}), 1},
    };
}

TEST(BookScannerTest, HitsAndReferencesAgreeOverEveryReadingPath) {
    for (const ScanCase& c : scanCases()) {
        SCOPED_TRACE(c.name);
        for (const ReadPath& path : everyPath()) {
            SCOPED_TRACE(path.name());
            // The extended edition stops its fast path at other bytes too.
            for (Edition edition : {Edition::Short, Edition::Extended}) {
                SCOPED_TRACE(edition == Edition::Short ? "short edition" : "extended edition");
                ScanOutput run = scanBooks(c.books, c.phrase, edition, path);
                // The whole file is compared, so padding, line breaks after four references and
                // the closing empty line are checked along with the hits.
                EXPECT_EQ(run.list, c.expected);
                // The total is checked apart from the list, since the list holds no count of its
                // own.
                EXPECT_EQ(run.total, c.total);
            }
        }
    }
}

TEST(BookScannerTest, EndsOfScanLeaveChapterAndVerseAsReadLast) {
    // The text stops after a heading without a number. The old chapter 1 must already be gone,
    // while verse 4 remains, as only a new verse number or a new book replaces it.
    ScanOutput cut = scanBooks(mateusz(heading + "1\r\n4 x\r\n" + heading), "x", Edition::Short);
    EXPECT_EQ(cut.state.chapter(), "");
    EXPECT_EQ(cut.state.verse(), "4");
    // Here the heading's number is complete: both digits are kept, and the verse read after it is
    // the last one.
    ScanOutput whole = scanBooks(mateusz(heading + "12\r\n4 x\r\n"), "x", Edition::Short);
    EXPECT_EQ(whole.state.chapter(), "12");
    EXPECT_EQ(whole.state.verse(), "4");
}

TEST(BookScannerTest, CountsPastTheRangeOfSixteenBits) {
    // 40000 is above 32767, so a signed count of sixteen bits would come out as 40000 - 65536 =
    // -25536. The text has no digits and no R, so it consists of hits alone.
    const std::string text(40000, 'i');
    // Blocks of 7 bytes force thousands of refills during the count, and 40000 is no multiple of
    // 7, so the last block is a short one.
    for (std::size_t blockSize : {std::size_t{7}, FileReader::defaultBlockSize}) {
        ScanOutput run = scanBooks(mateusz(text), "i", Edition::Short, {blockSize, bestSimdLevel()});
        EXPECT_EQ(run.total, 40000);
        // The phrase line, 10000 full lines of four, and the single closing line end.
        EXPECT_EQ(run.list.size(), std::size_t{3 + 10000 * (4 * 18 + 2) + 2});
        // The first reference follows the 3 bytes of "i" and its line end. At 74 bytes for a full
        // line the list comes to 3 + 740000 + 2 = 740005 bytes.
        EXPECT_EQ(run.list.substr(3, 18), ref("Mateusz.,"));
    }
}

// Records what the scanner shows the context: the verse bytes, in order,
// split by which step read them, and the boundaries.
struct RecordingContext {
    // Also receives the byte 26 for the end of the text, which is why the expected strings end in
    // \x1A.
    std::string main;       // captured bytes the marker step did not read
    std::string marker;     // captured bytes the marker step read (a 26 needs no mark)
    // Brackets mark a verse boundary and braces the end of a book: "[,12+]" is no chapter, verse
    // 12, with a hit pending.
    std::string boundaries; // chapter,verse as they stood at each verse boundary, pending as + or -
    int bookEnds = 0;

    // Starts or restarts the capture at this byte. Nothing is copied yet; the bytes are taken when
    // a later hook says how far the scan has come.
    void resume(const std::uint8_t* at) { from = at; }
    // The byte c has already been read and stands at after - 1. What precedes it goes to main
    // first, then c to marker, and the capture moves past c so that it is not recorded twice. A 26
    // returns early and leaves the capture where it was. While the capture is paused nothing is
    // recorded.
    void captureMarker(std::uint8_t c, const std::uint8_t* after) {
        if (c == FileReader::endOfText || !from) return;
        takeUpTo(after - 1);
        marker.push_back(static_cast<char>(c));
        from = after;
    }
    // Must copy now: the pointers refer to the block being left, and the capture goes on from the
    // start of the next one.
    void blockEnds(const std::uint8_t* end) { takeUpTo(end); }
    // A paused capture stays paused over the change of block; a running one continues at the new
    // start. At the end of the text there are no more bytes to take, so the closing 26 is added by
    // hand.
    void blockBegins(const std::uint8_t* start, bool atEnd) {
        if (!from) return;
        from = start;
        if (atEnd) main.push_back(static_cast<char>(FileReader::endOfText));
    }
    // Called before the new number is stored, so chapter and verse are still those of the verse
    // that ends: for "12 ab" followed by "3 c@d" the second boundary shows 12. A heading is a
    // boundary too. The capture pauses here until resume, which keeps number digits out of main.
    void verseBoundary(ScanState& s, const std::uint8_t* at) {
        takeUpTo(at);
        from = nullptr;
        boundaries += "[" + s.chapter().str() + "," + s.verse().str() + (s.pending ? "+" : "-") + "]";
        // Clearing the flag is the hook's task. Left set, it would mark the next verse as a hit as
        // well: after "[,12+]" the end must read "{,3-}".
        s.pending = false;
    }
    // Closes the last verse, which no further boundary would do; a hit in it shows as + between
    // the braces.
    void endOfBook(ScanState& s, const std::uint8_t* at) {
        takeUpTo(at);
        from = nullptr;
        ++bookEnds;
        boundaries += "{" + s.chapter().str() + "," + s.verse().str() + (s.pending ? "+" : "-") + "}";
        s.pending = false;
    }

private:
    // Copies from the capture point up to, but not including, the given byte and moves the point
    // there, so repeated calls neither lose nor double a byte. Both pointers must lie in the same
    // block, with the capture point not past the other.
    void takeUpTo(const std::uint8_t* to) {
        if (!from) return;
        main.append(from, to);
        from = to;
    }
    const std::uint8_t* from = nullptr;  // capture paused while null
};

// The last three fields are what RecordingContext must hold after the scan, under the same names.
struct HookCase {
    const char* name;
    std::string text;
    std::string phrase;
    std::string main;
    std::string marker;
    std::string boundaries;
};

TEST(BookScannerTest, HandsEachByteToTheRightHook) {
    // In "1 aRXb RRz" the X after the first R and the second R of the pair are read by the marker
    // step, giving marker "XR" and main "1aRb Rz" with the end byte. After a verse number the
    // first digit is captured but not the byte that ends it, so "1 ab" leaves "1ab". After chapter
    // 2 the carriage return is used up in looking for a second digit; after chapter 12 it is
    // captured.
    const HookCase cases[] = {
        {"verse digits after the first and the byte ending them are not captured",
         "12 ab\r\n3 c@d\r\n", "b", "1ab\r\n3c@d\r\n\x1A", "", "[,-][,12+]{,3-}"},
        {"a heading: letters to the marker step, its number uncaptured",
         "1 ab\r\nROZDZIA\x9D 12\r\nx", "zz", "1ab\r\nR\r\nx\x1A", "OZDZIA", "[,-][,1-]{12,1-}"},
        {"after a one-digit number the byte ending it is not captured",
         "ROZDZIA\x9D 2\r\nx", "x", "R\nx\x1A", "OZDZIA", "[,-]{2,+}"},
        {"a broken marker: the breaking byte goes to the marker step", "1 aRXb RRz", "b",
         "1aRb Rz\x1A", "XR", "[,-]{,1+}"},
        {"exclusion bytes and line ends are captured like any byte", "1 a$b&c\r\nd@e\r\n", "q",
         "1a$b&c\r\nd@e\r\n\x1A", "", "[,-]{,1-}"},
        {"the real end read by the marker step: its 26 is captured unmarked", "1 aR", "q", "1aR\x1A", "",
         "[,-]{,1-}"},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ReadPath& path : everyPath()) {
            SCOPED_TRACE(path.name());
            std::string listBytes;
            // The list writes through this file, so the bytes, the file and the list are declared
            // in that order and go away in reverse. The list's content is not checked here, only
            // the hooks.
            auto listFile = writerInto(listBytes);
            ReferenceList list(*listFile);
            // New for each path, because the recorder only appends and a second scan would add to
            // the first.
            RecordingContext context;
            ScanState state;
            state.phrase = Text(c.phrase);
            // A block size of 0 in the path stands for the whole text in one block.
            FileReader reader = readerOver(c.text, path.blockSize == 0 ? c.text.size() : path.blockSize);
            scanBook(state, reader, list, context, path.level);
            // The same string is expected for all block sizes, so a byte lost or doubled where two
            // blocks meet shows up here.
            EXPECT_EQ(context.main, c.main);
            EXPECT_EQ(context.marker, c.marker);
            EXPECT_EQ(context.boundaries, c.boundaries);
            // One end for the book, however many blocks it was read in.
            EXPECT_EQ(context.bookEnds, 1);
        }
    }
}

// On the real text: every chapter heading holds two Z, of which one counts.
TEST(BookScannerTest, CorpusCountsZOncePerHeading) {
    const std::vector<Book> books = corpusBooks();
    if (books.empty()) GTEST_SKIP() << corpusNotFound();
    std::int64_t plainCount = 0, headings = 0;
    for (const Book& book : books) {
        // Counts each Z in the raw bytes, including the two in every heading word.
        plainCount += std::count(book.text.begin(), book.text.end(), 'Z');
        // Searches for the seven letters without the last byte of the word, the part that the
        // scanner's heading cases also rely on, as in "xROZDZIA 9".
        for (std::size_t at = book.text.find("ROZDZIA"); at != std::string::npos; at = book.text.find("ROZDZIA", at + 1))
            ++headings;
    }
    // Without headings the equations below would only compare two plain counts and say nothing
    // about the rule.
    ASSERT_GT(headings, 0);
    // One Z is lost for each heading. On a small scale, a heading and "Zuza ZA" hold four Z, and 4
    // - 1 = 3 are hits.
    EXPECT_EQ(scanBooks(books, "Z", Edition::Short).total, plainCount - headings);
    EXPECT_EQ(scanBooks(books, "Z", Edition::Extended).total, plainCount - headings);
}

}  // namespace
