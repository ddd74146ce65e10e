#include "import/book_check.h"

#include <algorithm>
#include <array>
#include <functional>

#include "common/book_format.h"
#include "common/code_page.h"
#include "common/polish_letters.h"
#include "search/verse_reader.h"

namespace {

// The Polish letters of code page 852, both cases.
constexpr std::array<char, 2 * polishLetters.size()> cp852LetterBytes = [] {
    std::array<char, 2 * polishLetters.size()> bytes{};
    for (std::size_t i = 0; i < polishLetters.size(); ++i) {
        bytes[2 * i] = static_cast<char>(polishLetters[i].upper);
        bytes[2 * i + 1] = static_cast<char>(polishLetters[i].lower);
    }
    return bytes;
}();
constexpr std::string_view cp852Letters(cp852LetterBytes.data(), cp852LetterBytes.size());
// The bytes of ą ś ź Ą Ś Ź, by which ISO-8859-2 and Windows-1250 differ.
constexpr std::string_view latin2Only = "\xB1\xB6\xBC\xA1\xA6\xAC";
constexpr std::string_view cp1250Only = "\xB9\x9C\x9F\xA5\x8C\x8F";
// ć ę ł ń ó ż Ć Ę Ł Ń Ó Ż: alike in both.
constexpr std::string_view latin2And1250 = "\xE6\xEA\xB3\xF1\xF3\xBF\xC6\xCA\xA3\xD1\xD3\xAF";

// The length of a well-formed UTF-8 sequence of two or more bytes at at, or 0.
std::size_t utf8Sequence(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // C0 and C1 fit the two-byte pattern but can only spell ASCII the long way, so they are
    // refused. The size test must come before the loop reads the bytes that follow.
    if (length == 0 || at + length > bytes.size() || lead < 0xC2) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80) return 0;
    return length;
}

struct CharacterSet {
    std::string_view name;  // empty: code page 852
    std::string_view iconvName;
    std::uint64_t firstLine = 0;
};

// Which character set the file's letters are in, by counting them.
CharacterSet guessCharacterSet(std::string_view bytes) {
    // Lines count from 1, so 0 in the other three means that no letter of that set has been met
    // yet.
    std::uint64_t line = 1, utf8Line = 0, latin2Line = 0, cp1250Line = 0;
    std::size_t utf8 = 0, cp852 = 0, latin2 = 0, cp1250 = 0, bad852 = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') ++line;
        if (static_cast<unsigned char>(c) < 0x80) continue;
        if (std::size_t n = utf8Sequence(bytes, i)) {
            ++utf8;
            if (!utf8Line) utf8Line = line;
            // The loop's own ++i steps over the last byte of the sequence.
            i += n - 1;
            continue;
        }
        if (cp852Letters.find(c) != std::string_view::npos) ++cp852;
        else ++bad852;
        // A letter alike in both sets raises both counts, so only the bytes that differ can part
        // them. A single F3 gives 1 and 1, and the tie goes to Latin-2 below.
        if (latin2Only.find(c) != std::string_view::npos || latin2And1250.find(c) != std::string_view::npos) {
            ++latin2;
            if (!latin2Line) latin2Line = line;
        }
        if (cp1250Only.find(c) != std::string_view::npos || latin2And1250.find(c) != std::string_view::npos) {
            ++cp1250;
            if (!cp1250Line) cp1250Line = line;
        }
    }
    // Polish text in UTF-8 has its letters in sequences that code page 852
    // would show as two characters each, never as letters.
    if (utf8 > 0 && utf8 >= cp852) return {"UTF-8", "UTF-8", utf8Line};
    // Plain ASCII leaves every count at 0 and is accepted here as code page 852.
    if (cp852 >= latin2 && cp852 >= cp1250 && bad852 <= cp852) return {};
    if (latin2 >= cp1250) return {"ISO-8859-2 (Latin-2)", "ISO-8859-2", latin2Line};
    return {"Windows-1250", "CP1250", cp1250Line};
}

using FindingSink = std::function<void(std::uint64_t line, std::string what, std::string mend)>;

// A file that no character set makes a book of: one with a NUL, or whose
// bytes are mostly control codes other than the line ends and the tab.
bool isBinary(std::string_view bytes) {
    std::size_t control = 0;
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b == 0) return true;
        if ((b < 32 && b != '\t' && b != bookFormat::carriageReturn && b != bookFormat::lineFeed &&
             b != bookFormat::endOfText) || b == 127)
            ++control;
    }
    return control * 10 > bytes.size();
}

// What a byte of another character set that code page 852 reads as a box
// or a block may have been: its letter in ISO-8859-2, if it has one there.
std::string_view latin2Letter(char byte) {
    constexpr std::array<std::string_view, 6> only = {"ą", "ś", "ź", "Ą", "Ś", "Ź"};
    constexpr std::array<std::string_view, 12> shared = {"ć", "ę", "ł", "ń", "ó", "ż", "Ć", "Ę", "Ł", "Ń", "Ó", "Ż"};
    if (const std::size_t i = latin2Only.find(byte); i != std::string_view::npos) return only[i];
    if (const std::size_t i = latin2And1250.find(byte); i != std::string_view::npos) return shared[i];
    return {};
}

// The box-drawing and block characters of code page 852: no Polish text
// holds them, so each is a byte of another character set, or noise.
void checkStrayBytes(std::string_view bytes, const FindingSink& fault) {
    std::uint64_t line = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<std::uint8_t>(bytes[i]) == bookFormat::lineFeed) ++line;
        if (!isBoxOrBlock(static_cast<std::uint8_t>(bytes[i]))) continue;
        const char32_t shown = cp852ToUnicode(static_cast<std::uint8_t>(bytes[i]));
        std::string what = "byte " + std::to_string(static_cast<std::uint8_t>(bytes[i])) + " (";
        appendUtf8(what, shown);
        what += " in code page 852) stands in no Polish text";
        if (const std::string_view letter = latin2Letter(bytes[i]); !letter.empty())
            what += ": in ISO-8859-2 it is " + std::string(letter) + ", pasted from another character set?";
        fault(line, std::move(what), {});
    }
}

// The ends of the text: something to read, and a last line that is whole.
void checkEnds(std::string_view text, const BookReading& reading, const FindingSink& fault) {
    if (text.empty()) {
        fault(1, "the file is empty", {});
        return;
    }
    bool anyVerse = false;
    for (const BookUnit& unit : reading.units)
        anyVerse = anyVerse || (unit.kind == BookUnit::Kind::Verse && !unit.chapter.empty());
    if (!anyVerse) fault(1, "the file holds no verse", {});
    const auto last = static_cast<std::uint8_t>(text.back());
    if (last != bookFormat::lineFeed && last != bookFormat::carriageReturn)
        fault(lineEndsIn(text) + 1, "the last line has no CR LF: the file may be cut short", {});
}

// The bytes' line ends and line widths, line by line.
void checkLines(std::string_view bytes, const std::string& fileName, const FindingSink& fault) {
    bool lineEndFault = false;
    std::uint64_t line = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        ++line;
        const std::size_t end = bytes.find_first_of("\r\n", at);
        const std::size_t length = (end == std::string_view::npos ? bytes.size() : end) - at;
        if (end == std::string_view::npos) {
            at = bytes.size();
        } else if (bytes.substr(end, bookFormat::lineEnd.size()) == bookFormat::lineEnd) {
            at = end + bookFormat::lineEnd.size();
        } else {
            const bool lineFeed = static_cast<std::uint8_t>(bytes[end]) == bookFormat::lineFeed;
            if (!lineEndFault)
                fault(line, lineFeed ? "the line ends with LF alone, not CR LF" : "the line ends with CR alone, not CR LF",
                      lineFeed ? "sed -i 's/\\r*$/\\r/' '" + fileName + "'" : std::string());
            lineEndFault = true;
            at = end + 1;
        }
        if (length > bookFormat::maxLineLength)
            fault(line,
                  "the line holds " + std::to_string(length) + " characters, more than " +
                      std::to_string(bookFormat::maxLineLength) + ": its verse copy would be cut",
                  {});
    }
}

// A number's digits as a value; past 19 digits it saturates, and no verse
// is numbered so.
std::uint64_t numberOf(std::string_view digits) {
    std::uint64_t number = 0;
    for (char c : digits)
        number = number > 999'999'999'999'999'999 ? number : number * 10 + static_cast<unsigned>(c - '0');
    return number;
}

// The 1-based line of the byte at offset in a unit's text.
std::uint64_t lineIn(const BookUnit& unit, std::size_t offset) {
    return unit.line + lineEndsIn(unit.text.substr(0, offset));
}

// The chapters and verses in the order the editions read them.
void checkStructure(const BookReading& reading, const FindingSink& fault, const FindingSink& warn) {
    bool inChapter = false;
    std::uint64_t chapter = 0;
    std::uint64_t verse = 0;
    const BookUnit* before = nullptr;
    for (const BookUnit& unit : reading.units) {
        if (unit.kind == BookUnit::Kind::Heading) {
            const std::uint64_t number = numberOf(unit.chapter);
            if (unit.chapter.empty())
                fault(unit.line, "a chapter heading without its number", {});
            else if (number != chapter + 1)
                fault(unit.line,
                      "chapter " + std::to_string(number) + " after chapter " + std::to_string(chapter) +
                          (number <= chapter ? "" : ": a chapter skipped"),
                      {});
            if (!unit.chapter.empty()) chapter = number;
            inChapter = true;
            verse = 0;
            before = &unit;
            continue;
        }
        const std::uint64_t number = numberOf(unit.verse);
        // "ROZDZIAŁ 123": the number's third digit starts a verse.
        const bool thirdDigit = before && before->kind == BookUnit::Kind::Heading && before->line == unit.line &&
                                !before->chapter.empty() && before->text.ends_with(before->chapter);
        if (!inChapter) {
            warn(unit.line,
                 unit.line == 1 ? "a digit in the title: the editions read it as a verse number"
                                : "verse " + unit.verse + " before the first chapter heading",
                 {});
        } else if (thirdDigit) {
            fault(unit.line,
                  "a third digit in the chapter number: the editions read chapter " + unit.chapter +
                      " and then verse " + unit.verse,
                  {});
        } else if (unit.column > 0) {
            fault(unit.line,
                  "'" + std::string(1, unit.text[0]) + "' inside verse text: the editions read it as verse " +
                      unit.verse,
                  {});
        } else if (number <= verse) {
            fault(unit.line, "verse " + std::to_string(number) + " after verse " + std::to_string(verse), {});
        } else if (number > verse + 1) {
            warn(unit.line,
                 "verse " + std::to_string(number) + " after verse " + std::to_string(verse) +
                     ": a gap, or a wrapped line that begins with a number",
                 {});
        }
        verse = number;
        before = &unit;
        for (std::size_t i = unit.verse.size(); i < unit.text.size(); ++i) {
            if (bookFormat::isFootnoteByte(static_cast<std::uint8_t>(unit.text[i])))
                fault(lineIn(unit, i),
                      "'" + std::string(1, unit.text[i]) + "' inside verse text: the editions cut the verse copy there",
                      {});
        }
    }
}

}  // namespace

std::vector<CheckFinding> checkBook(std::string_view bytes, const std::string& fileName) {
    std::vector<CheckFinding> found;
    const FindingSink fault = [&](std::uint64_t line, std::string what, std::string mend) {
        found.push_back({line, false, std::move(what), std::move(mend)});
    };
    const FindingSink warn = [&](std::uint64_t line, std::string what, std::string) {
        found.push_back({line, true, std::move(what), {}});
    };

    if (isBinary(bytes)) {
        fault(1, "a binary file, not the text of a book", {});
        return found;
    }
    const BookReading reading = readBook(bytes);
    // The editions stop at the 26 that ends the text: what follows it is never read.
    if (reading.textEnd + 1 < bytes.size())
        fault(lineEndsIn(bytes.substr(0, reading.textEnd)) + 1,
              "byte 26 (end of text) before the end of the file: the editions read no further", {});
    const std::string_view text = bytes.substr(0, reading.textEnd);
    // A whole file in another character set is mended by iconv; a few
    // stray bytes in code page 852 text are named one by one.
    if (const CharacterSet set = guessCharacterSet(text); !set.name.empty())
        fault(set.firstLine, std::string(set.name) + " bytes where code page 852 belongs",
              "iconv -f " + std::string(set.iconvName) + " -t CP852//TRANSLIT '" + fileName +
                  "' > book.852 && mv book.852 '" + fileName + "'");
    else
        checkStrayBytes(text, fault);
    checkLines(text, fileName, fault);
    // A text that a stored 26 ends early is faulted as such, not as cut short.
    if (reading.textEnd + 1 >= bytes.size()) checkEnds(text, reading, fault);
    checkStructure(reading, fault, warn);
    std::stable_sort(found.begin(), found.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; });
    return found;
}
