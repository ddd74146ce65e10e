/*
 * Finds the faults of one book file in a single walk over its lines, after two tests of the whole
 * text: the first byte 26 cuts off what follows it, and a count of letters guesses the character
 * set. Each line is measured, then taken as title, chapter heading or verse line, in that order.
 * The last chapter and verse numbers carry over from line to line, and each new number is compared
 * with them. A wrong number is reported and then adopted, so that one slip is not repeated on the
 * lines after it.
 */
#include "import/book_check.h"

#include <algorithm>

#include "import/book_layout.h"

namespace {

// Compares with ASCII alone; unlike std::isdigit it may be given a negative char, as bytes above
// 127 are where char is signed.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The Polish letters of each character set the files are found in.
constexpr std::string_view cp852Letters = "\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD";
// The bytes of ą ś ź Ą Ś Ź, by which ISO-8859-2 and Windows-1250 differ.
constexpr std::string_view latin2Only = "\xB1\xB6\xBC\xA1\xA6\xAC";
// A5 and 8F are in cp852Letters too, so such a byte counts for both sets.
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

}  // namespace

std::vector<CheckFinding> checkBook(std::string_view bytes, const std::string& fileName) {
    std::vector<CheckFinding> found;
    auto fault = [&](std::uint64_t line, std::string what, std::string mend = {}) {
        found.push_back({line, false, std::move(what), std::move(mend)});
    };
    auto warn = [&](std::uint64_t line, std::string what) { found.push_back({line, true, std::move(what), {}}); };

    // The editions stop at the first 26: what follows it is never read.
    if (std::size_t end = bytes.find('\x1a'); end != std::string_view::npos) {
        // A 26 that is the very last byte is the normal end, not a fault.
        if (end + 1 < bytes.size())
            fault(static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.begin() + end, '\n')) + 1,
                  "byte 26 (end of text) before the end of the file: the editions read no further");
        bytes = bytes.substr(0, end);
    }
    if (const CharacterSet set = guessCharacterSet(bytes); !set.name.empty()) {
        // The command writes to a second file because the shell would empty the book file before
        // iconv read it; && keeps the old file when iconv fails.
        fault(set.firstLine, std::string(set.name) + " bytes where code page 852 belongs",
              "iconv -f " + std::string(set.iconvName) + " -t CP852//TRANSLIT '" + fileName + "' > book.852 && mv book.852 '" +
                  fileName + "'");
    }

    bool lineEndFault = false;
    std::uint32_t chapter = 0;
    std::uint64_t verse = 0;
    std::uint64_t line = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        ++line;
        std::size_t end = bytes.find_first_of("\r\n", at);
        std::string_view text = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (end == std::string_view::npos) {
            at = bytes.size();
        } else if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
            at = end + 2;
        } else {
            // Only LF gets a command: its sed turns any run of CR before the LF into one, so lines
            // that already end with CR LF keep their form.
            if (!lineEndFault)
                fault(line, bytes[end] == '\n' ? "the line ends with LF alone, not CR LF"
                                                : "the line ends with CR alone, not CR LF",
                      bytes[end] == '\n' ? "sed -i 's/\\r*$/\\r/' '" + fileName + "'" : std::string());
            lineEndFault = true;
            at = end + 1;
        }
        // Stands before the title branch, so the title is measured too; 68 passes, 69 is a fault.
        if (text.size() > BookLayout::maxLineLength)
            fault(line, "the line holds " + std::to_string(text.size()) + " characters, more than " +
                            std::to_string(BookLayout::maxLineLength) + ": its verse copy would be cut");
        if (line == 1) {
            if (std::any_of(text.begin(), text.end(), isDigit))
                warn(line, "a digit in the title: the editions read it as a verse number");
            continue;
        }
        // The search leaves out the Ł, so a heading is recognised whatever character set it was
        // written in; the Ł is passed over on the way to the first digit.
        if (std::size_t heading = text.find("ROZDZIA"); heading != std::string_view::npos) {
            std::string_view rest = text.substr(heading + 7);
            std::size_t digit = 0;
            while (digit < rest.size() && !isDigit(rest[digit])) ++digit;
            // At most two digits are read: 123 would give 12.
            std::uint32_t number = 0;
            std::size_t k = digit;
            while (k < rest.size() && k < digit + 2 && isDigit(rest[k])) number = number * 10 + (rest[k++] - '0');
            if (k == digit) {
                fault(line, "a chapter heading without its number");
            } else if (number != chapter + 1) {
                fault(line, number <= chapter ? "chapter " + std::to_string(number) + " after chapter " +
                                                    std::to_string(chapter)
                                              : "chapter " + std::to_string(number) + " after chapter " +
                                                    std::to_string(chapter) + ": a chapter skipped");
            }
            // A heading without a number keeps the count, while a wrong number replaces it:
            // chapters 1, 3, 4 give one fault, at 3.
            chapter = k == digit ? chapter : number;
            verse = 0;
            continue;
        }
        // A line with no leading digit continues the verse before it and leaves the verse number
        // as it was.
        std::size_t digits = 0;
        while (digits < text.size() && isDigit(text[digits])) ++digits;
        if (digits > 0) {
            // Past 19 digits the number saturates; no verse is numbered so.
            std::uint64_t number = 0;
            // Up to eighteen nines, one more digit gives at most nineteen nines, which fits 64
            // bits; beyond that further digits are dropped.
            for (std::size_t k = 0; k < digits; ++k)
                number = number > 999'999'999'999'999'999 ? number : number * 10 + static_cast<unsigned>(text[k] - '0');
            // A repeated number is a fault as well, and so is 0. A wrapped line beginning with 40
            // after verse 3 gives a warning, and the real verse 4 then gives a fault, since 40 was
            // adopted.
            if (number <= verse)
                fault(line, "verse " + std::to_string(number) + " after verse " + std::to_string(verse));
            else if (number > verse + 1)
                warn(line, "verse " + std::to_string(number) + " after verse " + std::to_string(verse) +
                               ": a gap, or a wrapped line that begins with a number");
            verse = number;
        }
        // Only the first such character of a line is reported.
        std::string_view verseText = text.substr(digits);
        if (std::size_t bad = verseText.find_first_of("0123456789@$&"); bad != std::string_view::npos)
            fault(line, std::string("'") + verseText[bad] + "' inside verse text: " +
                            (isDigit(verseText[bad]) ? "the editions read it as a verse number"
                                                     : "the editions cut the verse copy there"));
    }
    // The byte 26 and character set findings were added before the walk, so they need sorting in;
    // stable keeps the order of discovery within a line.
    std::stable_sort(found.begin(), found.end(), [](const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; });
    return found;
}
