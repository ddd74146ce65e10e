/*
 * Turns the text of a .info file into a checked DictionaryInfo, or refuses it with a reason. The
 * text is cut into natural lines, readProperties joins continued ones, splits key from value and
 * resolves escapes into a map, and readDictionaryInfo then tests the entries it needs. Splitting
 * must come before unescaping, since an escaped '=' or blank belongs to the key. The first fault
 * found ends the work.
 */
#include "forms/dictionary_info.h"

#include <cctype>
#include <map>
#include <vector>

#include "common/code_page.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

// Strips carriage returns as well as blanks: the line splitter leaves none, but a \r escape can
// put one into a value.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string out(s);
    // toupper is undefined for negative values other than EOF, which a plain char above 0x7F may
    // be, hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The text's lines as a properties file has them: ended by LF, CR or CR LF.
std::vector<std::string_view> naturalLines(std::string_view text) {
    // The views point into text, which must outlive them. Empty lines are kept, so that index plus
    // one is the line number.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // Without this step a CR LF pair would count as two line ends and shift the numbers after
        // it.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without a line end still counts; a final line end adds no empty line after it.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string_view withoutLeadingBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

// A line continues on the next when it ends in an odd number of backslashes.
bool continues(std::string_view line) {
    std::size_t backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A key or value with its escapes resolved: \t \n \r \f, \uXXXX (a pair of
// them for a character beyond U+FFFF), and a backslash before anything else
// standing for that thing. False on a \u without four hexadecimal digits.
bool unescape(std::string_view s, std::string& out) {
    out.clear();
    char32_t pendingHigh = 0;  // a high surrogate waiting for its low half
    // Runs before anything else is written, so a high surrogate left without its low half becomes
    // U+FFFD in its own place. Zero can mean "none waiting" because high surrogates start at
    // 0xD800.
    auto flushHigh = [&] {
        if (pendingHigh) appendUtf8(out, U'\uFFFD');
        pendingHigh = 0;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            flushHigh();
            out += s[i];
            continue;
        }
        const char c = s[++i];
        if (c != 'u') {
            flushHigh();
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == 'f' ? '\f' : c;
            continue;
        }
        char32_t unit = 0;
        for (std::size_t k = 1; k <= 4; ++k) {
            const int v = i + k < s.size() ? hexValue(s[i + k]) : -1;
            if (v < 0) return false;
            unit = unit << 4 | static_cast<char32_t>(v);
        }
        i += 4;
        if (unit >= 0xD800 && unit < 0xDC00) {
            flushHigh();
            pendingHigh = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            if (pendingHigh) appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
            else appendUtf8(out, U'\uFFFD');
            pendingHigh = 0;
        } else {
            flushHigh();
            appendUtf8(out, unit);
        }
    }
    flushHigh();
    return true;
}

struct Properties {
    // Both sides are unescaped; blanks at the end of a value are still there, so a reader that
    // doesn't want them must trim.
    std::map<std::string, std::string> values;
    std::string version;  // the first "# Version:" comment
};

// Reads the text as java.util.Properties.load does; false (with error) on
// a malformed escape.
bool readProperties(std::string_view text, Properties& properties, std::string& error) {
    const std::vector<std::string_view> lines = naturalLines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = withoutLeadingBlanks(lines[n]);
        if (line.empty()) continue;
        if (line.front() == '#' || line.front() == '!') {
            // A comment is never continued.
            std::string_view comment = trimmed(line.substr(1));
            constexpr std::string_view versionLabel = "Version:";
            // The label must match in case, and the first comment with text after it wins: "#
            // Version: 2.1 PoliMorf" gives "2.1 PoliMorf". On a comment shorter than the label
            // substr just returns less.
            if (properties.version.empty() && comment.substr(0, versionLabel.size()) == versionLabel)
                properties.version = std::string(trimmed(comment.substr(versionLabel.size())));
            continue;
        }
        // A copy, because the pieces of a continued line do not lie next to each other in the
        // text.
        std::string logical(line);
        // Advances n itself, so the outer loop resumes after the last line joined. A joined line
        // is taken as text even if it begins with '#' or '!', and its leading blanks are dropped.
        while (continues(logical)) {
            logical.pop_back();
            if (++n == lines.size()) break;
            logical += withoutLeadingBlanks(lines[n]);
        }
        std::size_t keyEnd = 0;
        while (keyEnd < logical.size()) {
            const char c = logical[keyEnd];
            if (c == '\\') {
                // The escaped character is stepped over with its backslash, so in a\=b=c the key
                // ends at the second '=' and reads "a=b".
                keyEnd += 2;
                continue;
            }
            if (c == '=' || c == ':' || isBlank(c)) break;
            ++keyEnd;
        }
        // The two-byte step could overshoot after a trailing backslash, and substr throws when its
        // start lies past the end.
        keyEnd = std::min(keyEnd, logical.size());
        std::size_t valueStart = keyEnd;
        while (valueStart < logical.size() && isBlank(logical[valueStart])) ++valueStart;
        // Takes at most one '=' or ':', with blanks allowed on both sides: "a = = b" has the value
        // "= b", and "a b" has the value "b". A key alone gets an empty value.
        if (valueStart < logical.size() && (logical[valueStart] == '=' || logical[valueStart] == ':')) ++valueStart;
        while (valueStart < logical.size() && isBlank(logical[valueStart])) ++valueStart;
        std::string key;
        std::string value;
        if (!unescape(std::string_view(logical).substr(0, keyEnd), key) ||
            !unescape(std::string_view(logical).substr(valueStart), value)) {
            error = "line " + std::to_string(n + 1) + " holds a \\u escape without four hexadecimal digits";
            return false;
        }
        // A repeated key keeps its last value.
        properties.values[key] = value;
    }
    return true;
}

constexpr std::string_view separatorKey = "fsa.dict.separator";
constexpr std::string_view encodingKey = "fsa.dict.encoding";
constexpr std::string_view encoderKey = "fsa.dict.encoder";

}  // namespace

std::optional<DictionaryInfo> readDictionaryInfo(std::string_view text, std::string& error) {
    Properties properties;
    if (!readProperties(text, properties, error)) return std::nullopt;
    const auto& values = properties.values;
    for (std::string_view key : {separatorKey, encodingKey, encoderKey}) {
        // Tests presence alone; an empty value passes here and is refused by the checks on each
        // value below.
        if (values.count(std::string(key)) == 0) {
            error = "it names no " + std::string(key);
            return std::nullopt;
        }
    }
    // A conversion changes the words before and after the look-up; this
    // reader applies none, so it refuses a dictionary that needs one.
    for (std::string_view key : {"fsa.dict.input-conversion", "fsa.dict.output-conversion"}) {
        // The key's presence is enough to refuse, whatever its value.
        if (values.count(std::string(key))) {
            error = std::string(key) + " is not supported: the words would need a conversion this reader does not make";
            return std::nullopt;
        }
    }

    DictionaryInfo info;
    // Not trimmed, unlike the other two values, since a blank or tab may itself be the separator;
    // "+" followed by a stray blank is therefore refused as two characters. The key is known to be
    // present, so at() cannot throw.
    const std::string& separator = values.at(std::string(separatorKey));
    // The look-up compares the separator as a single byte. In UTF-8 a byte from 0x80 up is part of
    // a longer character, so such a separator could match inside a letter.
    if (separator.size() != 1 || static_cast<unsigned char>(separator[0]) >= 0x80) {
        error = std::string(separatorKey) + "=" + separator + " is not one ASCII character";
        return std::nullopt;
    }
    info.separator = static_cast<std::uint8_t>(separator[0]);

    // Kept as the file spells it; only the copy used for comparing is upper-cased, so "utf-8"
    // passes.
    info.encoding = std::string(trimmed(values.at(std::string(encodingKey))));
    const std::string encoding = upper(info.encoding);
    if (encoding != "UTF-8" && encoding != "UTF8") {
        error = std::string(encodingKey) + "=" + info.encoding + " is not supported: only UTF-8 is";
        return std::nullopt;
    }

    info.encoder = upper(trimmed(values.at(std::string(encoderKey))));
    if (info.encoder != "PREFIX") {
        error = std::string(encoderKey) + "=" + info.encoder + " is not supported: only PREFIX is";
        return std::nullopt;
    }
    // Optional: without a version comment it stays empty and the dictionary is still accepted.
    info.version = properties.version;
    return info;
}
