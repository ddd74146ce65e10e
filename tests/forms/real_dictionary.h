#pragma once
// The build's copy of the Polish dictionary (build/dictionary), for the
// tests that need the real one; absent when the build has none, and the
// tests then skip with dictionaryNotBuilt().

#include <string>

#include "forms/dictionary.h"

// The two files' bytes; both empty when the build has no dictionary.
struct DictionaryFiles {
    std::string dict;
    std::string info;
};
const DictionaryFiles& realDictionaryFiles();

// The dictionary read from them once, through the file services as the
// importer reads it; nullptr when the build has none. A copy that does not
// load fails the test that asks.
const Dictionary* realDictionary();
