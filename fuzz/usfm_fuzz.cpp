// The usfm reader and the importer on any input: a refusal, or book files
// that --check passes.
#include "fuzz/import_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    importfuzz::importAndCheck(readUsfm, data, size);
    return 0;
}
