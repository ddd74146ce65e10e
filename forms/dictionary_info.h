#pragma once
// The dictionary's .info file: a Java properties text (UTF-8) beside the
// .dict automaton, naming how the automaton's byte sequences are to be
// read. Only what this reader can honour is accepted: the UTF-8 encoding and
// the PREFIX lemma code, with no input or output conversion.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct DictionaryInfo {
    std::uint8_t separator = 0;  // the byte between a form, its lemma code and its tags (ASCII)
    std::string encoding;        // as the file names it, e.g. "UTF-8"
    std::string encoder;         // the lemma code, upper case: "PREFIX"
    std::string version;         // the "# Version:" comment's text, e.g. "2.1 PoliMorf"; "" when none
};

// Reads the text of a .info file. On refusal (a required key missing, a
// separator that is not one ASCII character, an encoding or encoder this
// reader does not support, a conversion it cannot apply) returns nullopt
// and error says which key and why.
std::optional<DictionaryInfo> readDictionaryInfo(std::string_view text, std::string& error);
