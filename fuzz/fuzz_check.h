#pragma once
// The one way a fuzz target reports a broken property: the condition and
// where it failed, then abort(), which libFuzzer records as a crash and
// saves the input for. Stays on in every build type, unlike assert().

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (0)
