// The key decoder on any bytes, for a UTF-8 or a single-byte terminal: the
// codes it gives do not depend on how the bytes are split into pushes nor on
// when the codes are pulled, with timeout() only once all bytes are in. And
// the keys are never more than the bytes: a key is one code, or two when the
// first is 0 (an extended key: 0 and its scan code); once the bytes are
// pushed and the timeout is given, the codes form whole keys, at most one per
// byte pushed.
//
// Input: the bytes to decode, as a FuzzedDataProvider string; the bytes
// after it give the lengths of the pieces and the points at which codes are
// pulled; the last byte chooses the terminal's character set.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "console/character_set.h"
#include "console/key_decoder.h"
#include "console/keys.h"
#include "fuzz/fuzz_check.h"

namespace {

using Codes = std::vector<std::uint8_t>;

void pullAll(KeyDecoder& decoder, Codes& codes) {
    while (auto code = decoder.pull()) codes.push_back(*code);
}

// Ends the input as the terminal edge does when nothing more comes.
void finish(KeyDecoder& decoder, Codes& codes) {
    if (decoder.pending()) decoder.timeout();
    FUZZ_CHECK(!decoder.pending());
    pullAll(decoder, codes);
}

// The number of keys, or -1 when an extended key is cut short.
long countKeys(const Codes& codes) {
    long keys = 0;
    for (std::size_t i = 0; i < codes.size(); ++i, ++keys)
        if (codes[i] == Key::Extended && ++i == codes.size()) return -1;
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    // The decoder the terminal makes for a UTF-8 or a single-byte set (bytes
    // above 127 read through a table: every one a letter, or some nothing).
    static const char* const sets[] = {"UTF-8", "CP852", "ISO-8859-2"};
    static const KeyDecoder made[] = {makeKeyDecoder(sets[0]), makeKeyDecoder(sets[1]), makeKeyDecoder(sets[2])};
    const KeyDecoder& fresh = made[fdp.ConsumeIntegralInRange<std::size_t>(0, std::size(sets) - 1)];
    const auto decoderFor = [&] { return fresh; };
    const std::string bytes = fdp.ConsumeRandomLengthString();

    // All at once.
    KeyDecoder whole = decoderFor();
    whole.push(bytes);
    Codes expected;
    finish(whole, expected);
    const long keys = countKeys(expected);
    FUZZ_CHECK(keys >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(keys) <= bytes.size());

    // One byte per push, every code pulled as soon as it is there.
    KeyDecoder single = decoderFor();
    Codes oneByOne;
    for (char c : bytes) {
        single.push(static_cast<std::uint8_t>(c));
        pullAll(single, oneByOne);
    }
    finish(single, oneByOne);
    FUZZ_CHECK(oneByOne == expected);

    // Pieces of the lengths the input gives, pulling now and then.
    KeyDecoder pieces = decoderFor();
    Codes inPieces;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t length = bytes.size() - at;
        if (fdp.remaining_bytes() > 0) length = fdp.ConsumeIntegralInRange<std::size_t>(0, length);
        pieces.push(std::string_view(bytes).substr(at, length));
        at += length;
        if (fdp.ConsumeBool()) pullAll(pieces, inPieces);
    }
    finish(pieces, inPieces);
    FUZZ_CHECK(inPieces == expected);

    // The timeout leaves nothing half read: the next byte is a key of its own.
    whole.push(std::uint8_t{'x'});
    Codes after;
    pullAll(whole, after);
    FUZZ_CHECK(after == Codes{'x'});
    return 0;
}
