/*
 * Collects the verses that a reader sends into one layout for each book of the New Testament and
 * turns these into book files in memory. verse() finds the book, has checkOrder test the numbering
 * and open the chapter, converts the text and passes it to write(). The last chapter and verse are
 * kept per book, so the books themselves may come in any order. A fault throws ImportRefused and
 * no result comes out. finish() belongs after the last verse and is called once, since it moves
 * the collected report lines out.
 */
#include "import/importer.h"

#include <cassert>
#include <string_view>

#include "common/book_format.h"
#include "common/code_page.h"
#include "import/book_check.h"
#include "import/place_text.h"
#include "import/report_list.h"
#include "search/book_table.h"
#include "search/verse_reader.h"

namespace {

// The gaps named one by one in the report; the rest are counted.
constexpr std::uint64_t namedGaps = 10;

// A bridge longer than any chapter is a broken reference, not a verse.
constexpr std::uint32_t longestBridge = 200;

// The books' names, as messages and the book files' names give them.
const BookTable& bookNames() {
    static const BookTable names = makeBookTable();
    return names;
}

[[noreturn]] void refuse(const SourcePlace& place, std::string message) { throw ImportRefused{place, std::move(message)}; }

std::string verseRange(std::uint32_t first, std::uint32_t last) {
    // 5 and 5 give "verse 5", 5 and 7 give "verses 5 to 7".
    return first == last ? "verse " + std::to_string(first)
                         : "verses " + std::to_string(first) + " to " + std::to_string(last);
}

// The verses of a book file as the editions read them.
[[maybe_unused]] std::uint64_t versesIn(std::string_view bookFile) {
    // Called only from an assert, so a build with NDEBUG has no caller for it; hence the
    // attribute.
    std::uint64_t verses = 0;
    for (const BookUnit& unit : readBook(bookFile).units) verses += unit.kind == BookUnit::Kind::Verse ? 1 : 0;
    return verses;
}

}  // namespace

SourcePlace shownPlace(SourcePlace place, BookNumbering numbering) {
    // A name that does not lead to a New Testament book stays as the source spells it, so a
    // message about an unknown book shows the spelling to look for.
    if (const BookMatch match = findBook(place.book, numbering); match.kind == BookMatch::NewTestament)
        place.book = bookNames()[match.index].str();
    return place;
}

Importer::Importer(ImportOptions options) : options_(options), text_(options.strict) {}

BookMatch Importer::resolve(const std::string& name, const SourcePlace& place) {
    // Verses come in long runs of one book, so the last lookup is kept. The test for an empty name
    // matters at the start: lastName_ is empty then, and a first verse without a book would
    // otherwise match it and take a lastMatch_ that was never looked up.
    if (name != lastName_ || lastName_.empty()) {
        lastMatch_ = findBook(name, options_.numbering);
        lastName_ = name;
    }
    if (lastMatch_.kind == BookMatch::Unknown)
        refuse(place, name.empty() ? "a verse without a book"
                                   : "the book '" + name + "' is not a book of the Bible this program knows "
                                     "(it knows the names of OSIS, such as Matt, of USFM, such as MAT, of SWORD, "
                                     "such as Matthew, and the numbers 1 to 99)");
    return lastMatch_;
}

void Importer::verse(VerseRecord&& record) {
    SourcePlace place = std::move(record.place);
    const BookMatch match = resolve(place.book, place);
    if (match.kind == BookMatch::Other) {
        const std::string name = match.name.empty() ? "book " + place.book : std::string(match.name);
        // The set keeps a book from being listed for each of its verses; the vector keeps the
        // order in which the books came.
        if (skippedSet_.insert(name).second) skipped_.push_back(name);
        return;
    }
    place.book = bookNames()[match.index].str();
    Book& book = books_[match.index];
    // Made at the book's first verse, so a book without a layout never appeared in the source.
    if (!book.layout) {
        const auto title = utf8ToCp852(bookTitle(match.index));
        assert(title);
        book.layout.emplace(*title);
    }
    // Must come before write(): it opens the chapter in the layout and compares with the verse
    // before, which write() then overwrites.
    checkOrder(book, place);
    const std::string text = text_.convert(record.text, record.lines, place);
    write(book, place.verse, text, place);
    if (record.lastVerse > place.verse) {
        // Tested before the loop, which would otherwise write as many empty verses as a broken
        // number asks for. Verses 1 to 201 differ by 200 and pass; 1 to 202 are refused.
        if (record.lastVerse - place.verse > longestBridge)
            refuse(place, "the " + verseRange(place.verse, record.lastVerse) + " as one: a bridge longer than any chapter");
        // For verses 3 to 5 the text stands under 3, and 4 and 5 are written empty. The book is
        // then at verse 5, so verse 6 follows without a gap.
        for (std::uint32_t v = place.verse + 1; v <= record.lastVerse; ++v) write(book, v, "", place);
        if (bridges_++ == 0)
            firstBridge_ = placePrefix(place) + verseRange(place.verse, record.lastVerse) +
                           " are one text: written under verse " + std::to_string(place.verse) + ", " +
                           verseRange(place.verse + 1, record.lastVerse) + " left empty";
    }
}

// Chapters must run 1, 2, 3 without a hole, while verses need only rise: a skipped verse is
// reported as a gap and the import goes on.
void Importer::checkOrder(Book& book, const SourcePlace& place) {
    const std::uint32_t chapter = place.chapter, verse = place.verse;
    if (chapter == 0) refuse(place, "a verse without a chapter (chapter 0)");
    // The editions read one or two digits after a chapter heading.
    if (chapter > bookFormat::maxChapter)
        refuse(place, "chapter " + std::to_string(chapter) + ": a book file holds at most " +
                          std::to_string(bookFormat::maxChapter) + " chapters");
    if (verse == 0) refuse(place, "a verse numbered 0");
    if (chapter == book.chapter) {
        if (verse == book.verse) refuse(place, "verse " + std::to_string(verse) + " comes twice");
        if (verse < book.verse)
            refuse(place, "verse " + std::to_string(verse) + " comes after verse " + std::to_string(book.verse));
    } else if (chapter < book.chapter) {
        refuse(place, "chapter " + std::to_string(chapter) + " comes after chapter " + std::to_string(book.chapter));
    } else if (chapter > book.chapter + 1) {
        refuse(place, book.chapter == 0 ? "the book begins with chapter " + std::to_string(chapter) +
                                              ": chapter 1 is missing"
                                        : "chapter " + std::to_string(book.chapter + 1) + " is missing (chapter " +
                                              std::to_string(chapter) + " follows chapter " +
                                              std::to_string(book.chapter) + ")");
    } else {
        book.layout->chapter(chapter);
        book.chapter = chapter;
        // Starts the count again, so a chapter that opens with verse 3 reports verses 1 to 2 as
        // missing.
        book.verse = 0;
    }
    // After verse 4, verse 7 is above 5 and "verses 5 to 6 missing" is reported. gaps_ counts past
    // the named ones too, for the closing line of finish().
    if (verse > book.verse + 1)
        if (gaps_++ < namedGaps)
            report_.push_back(placePrefix(place) + verseRange(book.verse + 1, verse - 1) + " missing (a gap)");
}

void Importer::write(Book& book, std::uint32_t number, std::string_view text, const SourcePlace& place) {
    // The layout refuses a verse when a word does not fit a line. The loop then finds the longest
    // word, the first of equals, by its spaces; it runs one step past the last character to close
    // the last word. In "ab abcd" it ends with at 3 and longest 4.
    if (!book.layout->verse(number, text)) {
        std::size_t start = 0, longest = 0, at = 0;
        for (std::size_t end = 0; end <= text.size(); ++end) {
            if (end == text.size() || text[end] == ' ') {
                if (end - start > longest) longest = end - start, at = start;
                start = end + 1;
            }
        }
        SourcePlace word = place;
        // text_.lines() belongs to the text converted last, so write() must be called with that
        // text before another is converted.
        word.line = lineAt(text_.lines(), at, place.line);
        refuse(word, "the word '" + cp852ToUtf8(text.substr(at, longest)) + "' is longer than " +
                          std::to_string(BookLayout::maxLineLength) + " characters: no line of a book file holds it");
    }
    // Moves on only after the layout took the verse; checkOrder compares the next one with it.
    book.verse = number;
    ++book.verses;
    book.anyText = book.anyText || !text.empty();
}

void Importer::notice(const SourcePlace& place, std::string message) {
    report_.push_back(placePrefix(shownPlace(place, options_.numbering)) + message);
}

// Colophons are only counted, for the report; their text goes into no book file.
void Importer::colophon(const SourcePlace&) { ++colophons_; }

ImportedBooks Importer::finish(const std::string& sourceFile) {
    ImportedBooks result;
    const BookTable& names = bookNames();
    std::size_t written = 0;
    std::string absent;
    for (std::size_t i = 0; i < books_.size(); ++i) {
        Book& book = books_[i];
        // A source that lists every key of its versification has them for
        // the books it lacks too: a book of empty verses is not there.
        if (!book.layout || !book.anyText) {
            absent += (absent.empty() ? "" : ", ") + names[i].str();
            continue;
        }
        result.files[i] = book.layout->finish();
        // What the checks of the text let through is laid out to pass the
        // check of the files; only a text that --check must guess wrong at
        // (foreign letters in code page 852 and no Polish one, read as
        // another character set's) can fail it, and is not written.
        for (const CheckFinding& finding : checkBook(*result.files[i], names[i].str() + ".txt")) {
            // Warnings do not stop the import; the first fault does, before any file is replaced.
            if (finding.warning) continue;
            SourcePlace place;
            place.file = sourceFile;
            place.book = names[i].str();
            refuse(place, "its book file would not pass --check (line " + std::to_string(finding.line) + ": " +
                              finding.what + ")");
        }
        // Reads the finished file back: the verses found must equal those laid out, the empty ones
        // of a bridge included.
        assert(versesIn(*result.files[i]) == book.verses);
        result.verses += book.verses;
        ++written;
    }
    if (written == 0) {
        SourcePlace source;
        source.file = sourceFile;
        refuse(source, "no book of the New Testament in the source");
    }

    std::vector<std::string>& report = result.report;
    report.push_back("written: " + std::to_string(written) + (written == 1 ? " book, " : " books, ") +
                     std::to_string(result.verses) + (result.verses == 1 ? " verse" : " verses"));
    if (!skipped_.empty())
        report.push_back("skipped: " + std::to_string(skipped_.size()) + (skipped_.size() == 1 ? " book" : " books") +
                         " outside the New Testament:" + wrappedList(skipped_));
    if (!absent.empty()) report.push_back("absent from the source: " + absent);
    if (colophons_ > 0) report.push_back("colophons dropped: " + std::to_string(colophons_));
    for (const VerseText::Replacement& r : text_.replacements())
        report.push_back(characterName(r.from) + " replaced by " + std::string(r.to) + " " + std::to_string(r.count) +
                         (r.count == 1 ? " time" : " times") + ", first at " + placeName(r.first));
    if (bridges_ == 1) report.push_back(firstBridge_);
    if (bridges_ > 1)
        report.push_back(std::to_string(bridges_) + " bridges of verses that are one text, the first " + firstBridge_);
    for (std::string& line : report_) report.push_back(std::move(line));
    // With 14 gaps, ten are named above and this adds "and 4 more gaps".
    if (gaps_ > namedGaps) report.push_back("and " + std::to_string(gaps_ - namedGaps) + " more gaps");
    return result;
}
