#pragma once
// The search for the places where a word of the text may start that can be
// a form of the phrase's first word: a byte a form starts with, after a
// byte that is no ASCII letter, before one a form's second letter can be.
// It passes over most of a book at vector speed and finds a few places
// more than those (bytes above 127 are never ruled out as letters, and the
// byte sets are tested through their nibbles), never fewer: each place is
// then tried in full. One function per processor level, all giving the
// same offset.

#include <array>
#include <cstddef>
#include <cstdint>

#include "search/stop_search.h"

// A set of bytes, and its test through two 16-entry tables of the low and
// the high nibble (a byte is in when both entries share a bit), which may
// hold some bytes more than the set.
struct NibbleSet {
    void add(std::uint8_t byte);
    // The nibbles' test, as the vector search makes it.
    bool mayHold(std::uint8_t byte) const { return (low[byte & 15] & high[byte >> 4]) != 0; }

    alignas(16) std::array<std::uint8_t, 16> low{};
    alignas(16) std::array<std::uint8_t, 16> high{};
};

struct WordStarts {
    NibbleSet first;    // each byte a form can start with, in either case
    NibbleSet second;   // each byte a form's second letter can be, in either case
    // A form is one letter long: then the byte after may also be no ASCII
    // letter, or the heading word's first letter, which ends a verse.
    bool oneLetter = false;
};

// The offset in p[0, n) of the first place i where p[i] may be in first,
// p[i - 1] is no ASCII letter, and p[i + 1] may be in second (or, with
// oneLetter, is no ASCII letter or the heading word's first letter; past
// the end counts as no letter); n when none. p[-1] must be readable.
std::size_t findWordStartTable(const std::uint8_t* p, std::size_t n, const WordStarts& starts);
#if defined(NTSEARCH_X86)
std::size_t findWordStartAvx2(const std::uint8_t* p, std::size_t n, const WordStarts& starts);
#endif
// The search at a level chosen at run time (one the processor runs); the
// SSE2 level takes the table loop.
std::size_t findWordStartAt(SimdLevel level, const std::uint8_t* p, std::size_t n, const WordStarts& starts);
