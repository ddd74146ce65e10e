#pragma once
// Why a test that needs the real text is skipped when it is absent: the
// reason tools/test.sh tells from other skips (a missing corpus fails a CI run).

#include <string>

inline std::string corpusNotFound() { return std::string(NTSEARCH_CORPUS_DIR) + " not found"; }
