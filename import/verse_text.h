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

    // The verse's code page 852 text. Throws ImportRefused at place.
    std::string convert(std::string_view utf8, const SourcePlace& place);

    struct Replacement {
        char32_t from;
        std::string_view to;
        std::uint64_t count;
        SourcePlace first;
    };
    // In the order of their first place.
    const std::vector<Replacement>& replacements() const { return replacements_; }

private:
    void append(char32_t c, const SourcePlace& place, std::string& out);
    void replace(char32_t c, std::string_view to, const SourcePlace& place, std::string& out);

    bool strict_;
    std::vector<Replacement> replacements_;
};

// "U+201E", as messages name a character.
std::string codePointName(char32_t c);
