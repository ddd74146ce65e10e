/*
 * Loads the build's dictionary at most once per test program and shares it between tests. The raw
 * bytes are read first, and empty dictionary bytes mean that there is nothing to load.
 */
#include "tests/forms/real_dictionary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "files/dos_file_system.h"
#include "forms/dictionary_files.h"

namespace {

std::string wholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

const DictionaryFiles& realDictionaryFiles() {
    static const DictionaryFiles files = [] {
        const std::string dict(buildTreeDictionary());
        return DictionaryFiles{wholeFile(dict), wholeFile(infoPathFor(dict))};
    }();
    return files;
}

const Dictionary* realDictionary() {
    // Kept static so that a load error from the first call can still be reported by later ones.
    static std::string error;
    static const std::optional<Dictionary> dictionary = []() -> std::optional<Dictionary> {
        if (realDictionaryFiles().dict.empty()) return std::nullopt;
        DosFileSystem files;
        return readDictionary(files, std::string(buildTreeDictionary()), error);
    }();
    // This runs at each call, so every test that asks for an unloadable dictionary fails, not just
    // the first.
    if (!realDictionaryFiles().dict.empty() && !dictionary) ADD_FAILURE() << "the build's dictionary: " << error;
    return dictionary ? &*dictionary : nullptr;
}
