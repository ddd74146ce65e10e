#pragma once
// The PREFIX lemma code of the morfologik dictionaries: how a lemma is
// written relative to its form. The code is two bytes P and K, then a
// suffix: drop P - 'A' bytes from the form's start and K - 'A' from its end
// (each taken modulo 256), then append the suffix. A count of 255 in either
// drops the whole form. "abc" with "AAd" is "abcd"; with "ADxyz", "xyz".

#include <string>
#include <string_view>

// Appends to lemma the lemma that code gives for form (bytes, as the
// dictionary holds them). False, with lemma untouched, when the code has
// fewer than two bytes or drops more bytes than the form has.
bool decodePrefixLemma(std::string_view form, std::string_view code, std::string& lemma);
