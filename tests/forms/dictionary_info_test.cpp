// The .info file: the keys read as a Java properties file reads them, and
// what this reader cannot honour refused with the key and the reason.

#include <gtest/gtest.h>

#include <string>

#include "forms/dictionary_info.h"

namespace {

// Both tables below build their texts from this string while the program starts. Objects of one
// source file are initialised in the order they are defined, so it must stay above them.
const std::string required = "fsa.dict.separator=;\nfsa.dict.encoding=UTF-8\nfsa.dict.encoder=PREFIX\n";

struct Read {
    const char* name;
    std::string text;
    char separator;
    // Expected as the file spells it: "utf8" is accepted and comes back as "utf8". The encoder
    // differs, since "prefix" comes back as "PREFIX", which is why it needs no field here.
    const char* encoding;
    // Empty when no comment gives a version. Blanks around the value are dropped, so "! Version: 3
    // " gives "3".
    const char* version;
};

const Read reads[] = {
    {"the three keys", required, ';', "UTF-8", ""},
    {"the version from its comment", "#\n# Version: 2.1 PoliMorf\n# Date: 2016\n" + required, ';', "UTF-8",
     "2.1 PoliMorf"},
    {"only the first version", "# Version: 1\n# Version: 2\n" + required, ';', "UTF-8", "1"},
    {"CR LF lines and a '!' comment",
     "! Version: 3 \r\nfsa.dict.separator=+\r\nfsa.dict.encoding=utf8\r\nfsa.dict.encoder=prefix\r\n", '+', "utf8",
     "3"},
    {"':' and blanks around the value",
     "  fsa.dict.separator : ;\n\tfsa.dict.encoding   UTF-8\nfsa.dict.encoder= PREFIX \n", ';', "UTF-8", ""},
    {"a line continued, an escape",
     "fsa.dict.separator=\\u003B\nfsa.dict.encoding=UT\\\n    F-8\nfsa.dict.encoder=PREFIX\n", ';', "UTF-8", ""},
    {"a later key wins, other keys pass", "fsa.dict.separator=+\nfsa.dict.author=x\n" + required, ';', "UTF-8",
     ""},
    {"no line end at the end", "fsa.dict.separator=;\nfsa.dict.encoding=UTF-8\nfsa.dict.encoder=PREFIX", ';',
     "UTF-8", ""},
};

TEST(DictionaryInfo, ReadsTheKeysAsPropertiesAre) {
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        std::string error;
        const std::optional<DictionaryInfo> info = readDictionaryInfo(r.text, error);
        // Stops the test here on a refusal, since the lines below read through the optional.
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->separator, static_cast<std::uint8_t>(r.separator));
        EXPECT_EQ(info->encoding, r.encoding);
        EXPECT_EQ(info->encoder, "PREFIX");
        EXPECT_EQ(info->version, r.version);
    }
}

struct Refusal {
    const char* name;
    std::string text;
    // The beginning of the message, not always the whole of it.
    const char* error;
};

// A key that is absent and a key with an empty value are different faults: "fsa.dict.separator="
// is reported as not being one ASCII character, not as missing. When several keys are absent, the
// separator is named first, as the empty text shows. The letter written \xC4\x85 is one character
// but two bytes, so it cannot be a separator. The conversions are refused even though the three
// required keys are in order, and lines are counted from 1.
const Refusal refusals[] = {
    {"no separator", "fsa.dict.encoding=UTF-8\nfsa.dict.encoder=PREFIX\n", "it names no fsa.dict.separator"},
    {"no encoding", "fsa.dict.separator=;\nfsa.dict.encoder=PREFIX\n", "it names no fsa.dict.encoding"},
    {"the old keys in place of the encoder",
     "fsa.dict.separator=;\nfsa.dict.encoding=UTF-8\nfsa.dict.uses-prefixes=true\n", "it names no fsa.dict.encoder"},
    {"a commented key", "fsa.dict.separator=;\nfsa.dict.encoding=UTF-8\n# fsa.dict.encoder=PREFIX\n",
     "it names no fsa.dict.encoder"},
    {"another encoder", "fsa.dict.separator=;\nfsa.dict.encoding=UTF-8\nfsa.dict.encoder=SUFFIX\n",
     "fsa.dict.encoder=SUFFIX is not supported: only PREFIX is"},
    {"another encoding", "fsa.dict.separator=;\nfsa.dict.encoding=ISO-8859-2\nfsa.dict.encoder=PREFIX\n",
     "fsa.dict.encoding=ISO-8859-2 is not supported: only UTF-8 is"},
    {"a separator of two characters", "fsa.dict.separator=;;\nfsa.dict.encoding=UTF-8\nfsa.dict.encoder=PREFIX\n",
     "fsa.dict.separator=;; is not one ASCII character"},
    {"a separator beyond ASCII",
     "fsa.dict.separator=\xC4\x85\nfsa.dict.encoding=UTF-8\nfsa.dict.encoder=PREFIX\n",
     "fsa.dict.separator=\xC4\x85 is not one ASCII character"},
    {"an empty separator", "fsa.dict.separator=\nfsa.dict.encoding=UTF-8\nfsa.dict.encoder=PREFIX\n",
     "fsa.dict.separator= is not one ASCII character"},
    {"an input conversion", required + "fsa.dict.input-conversion=ae \xC3\xA6\n",
     "fsa.dict.input-conversion is not supported"},
    {"an output conversion", required + "fsa.dict.output-conversion=\xC3\xA6 ae\n",
     "fsa.dict.output-conversion is not supported"},
    {"a broken escape", "fsa.dict.separator=\\u00G1\nfsa.dict.encoding=UTF-8\nfsa.dict.encoder=PREFIX\n",
     "line 1 holds a \\u escape without four hexadecimal digits"},
    {"nothing", "", "it names no fsa.dict.separator"},
};

TEST(DictionaryInfo, RefusesWhatItCannotHonour) {
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        std::string error;
        EXPECT_FALSE(readDictionaryInfo(r.text, error));
        // Only as many bytes as the expected text has are compared, so the message may go on after
        // it. A message that is too short still fails, because substr then returns all of it. The
        // full message is printed on a mismatch.
        EXPECT_EQ(error.substr(0, std::string(r.error).size()), r.error) << error;
    }
}

}  // namespace
