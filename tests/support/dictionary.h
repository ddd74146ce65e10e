#pragma once
// Why a test that needs the Polish dictionary is skipped when the build has
// none: the reason tools/skipped-tests.sh tells from other skips (like a
// missing corpus, it fails a CI run).

#include <string>

inline std::string dictionaryNotBuilt() {
    return "the Polish dictionary is not built: run tools/install-deps.sh build";
}
