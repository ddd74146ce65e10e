#pragma once
// A verse's text as the book files hold it: code page 852, one space between
// words, nothing the editions would read as structure. In: a reader's UTF-8
// with the markup gone.
//
// The steps: UTF-8 decoded (malformed refuses), normalised to NFC; the
// no-break and thin spaces become a space, the soft hyphen, zero-width
// marks and byte order mark go; typographic quotes, apostrophes, dashes and
// the ellipsis become their plain forms, each counted (strict: refused);
// any other character outside code page 852 refuses; runs of white space
// become one space, the ends are trimmed. What is left may hold no digit, no
// '@', '$' or '&', no control character and not the letters "ROZDZIA".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/verse_record.h"

class VerseText {
public:
    explicit VerseText(bool strict) : strict_(strict) {}

    // The verse's code page 852 text. lines are the lines utf8 stands on,
    // as a record gives them. Throws ImportRefused at place, at the line of
    // the character refused.
    std::string convert(std::string_view utf8, const std::vector<TextLine>& lines, const SourcePlace& place);

    // The lines of the text convert returned last, as a record gives them.
    const std::vector<TextLine>& lines() const { return outLines_; }

    struct Replacement {
        char32_t from;
        std::string_view to;
        std::uint64_t count;
        SourcePlace first;  // at the line of the character
    };
    // In the order of their first place.
    const std::vector<Replacement>& replacements() const { return replacements_; }

private:
    void append(char32_t c, std::uint64_t line, std::string& out);
    void replace(char32_t c, std::string_view to, std::uint64_t line, std::string& out);
    // The verse being converted, at line.
    SourcePlace at(std::uint64_t line) const;

    bool strict_;
    std::vector<Replacement> replacements_;
    const SourcePlace* place_ = nullptr;  // of the verse being converted
    std::vector<TextLine> outLines_;      // the lines of its code page 852 text so far
};

// "U+0007", as messages name a character that cannot be shown.
std::string codePointName(char32_t c);
// "U+201E („)", as messages name any other: the code point, and the
// character in UTF-8.
std::string characterName(char32_t c);
