/*
 * Splits DOS path text into directories and a last name, and compares names byte by byte, ignoring
 * case. Exact comparison and wildcard matching both go through foldName, so they agree on which
 * letters are equal. The fold table is built at compile time and never changes, so calls share no
 * mutable state.
 */
#include "files/dos_name.h"

#include <algorithm>
#include <array>

#include "common/polish_letters.h"

namespace {

constexpr std::array<std::uint8_t, 256> buildFold() {
    std::array<std::uint8_t, 256> fold{};
    for (int b = 0; b < 256; ++b) fold[b] = static_cast<std::uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
    // Bytes outside a-z and these letters keep their own value, so they match only themselves.
    for (const PolishLetter& p : polishLetters) fold[p.lower] = p.upper;
    return fold;
}
constexpr std::array<std::uint8_t, 256> foldTable = buildFold();

bool isWildcard(char c) { return c == '?' || c == '*'; }

// Characters DOS refuses in a name, wildcards aside. The colon belongs only
// after a drive letter, which these relative paths never have.
bool isRefused(char c) {
    // Where char is signed, a byte above 127 would be negative and pass for a control character.
    auto b = static_cast<std::uint8_t>(c);
    return b < 32 || c == '"' || c == ':' || c == '<' || c == '>' || c == '|';
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

DosError splitDosPath(std::string_view text, DosPath& path) {
    path = DosPath{};
    bool refused = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i])) continue;
        std::string_view part = text.substr(start, i - start);
        const bool last = i == text.size();
        // A refusal is only remembered: splitting goes on, so path is complete even on failure,
        // and DosFileSystem::resolve uses it then. Empty text, doubled separators and a trailing
        // one all give an empty part.
        refused = refused || part.empty() || std::any_of(part.begin(), part.end(), isRefused) ||
                  (!last && isPattern(part));
        if (last)
            path.name = part;
        else
            path.directories.push_back(part);
        start = i + 1;
    }
    return refused ? DosError::PathNotFound : DosError::None;
}

bool isPattern(std::string_view name) { return std::any_of(name.begin(), name.end(), isWildcard); }

std::uint8_t foldName(char c) { return foldTable[static_cast<std::uint8_t>(c)]; }

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldName(x) == foldName(y); });
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    // The last '*' seen and the name position it was tried at: on a mismatch
    // the star takes one byte more and matching resumes after it.
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && foldName(pattern[p]) == foldName(name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // "*AB" on "AAB": B fails against the second A, so the star takes the first A and
            // matching resumes there.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}
