#pragma once
// Bytes of a result file that are laid out only by the thread that writes
// them: a piece names what it is made from, and a block of the file is one
// span of bytes or a list of pieces.

#include <cstddef>
#include <cstdint>
#include <cstring>

struct DeferredBytes {
    // Lays out the piece's size bytes at out.
    using LayOut = void (*)(const DeferredBytes& piece, std::uint8_t* out);
    LayOut layOut;  // null: the bytes at from + skip as they stand
    const std::uint8_t* from;  // what the bytes are made from
    std::size_t skip;          // bytes of what from makes before the piece's first
    std::size_t size;
    std::uint32_t state = 0;   // for layOut: how from's making starts

    void layOutAt(std::uint8_t* out) const {
        if (layOut)
            layOut(*this, out);
        else
            std::memcpy(out, from + skip, size);
    }
};

struct DeferredBlock {
    std::size_t size = 0;
    const std::uint8_t* bytes = nullptr;  // the block's bytes, when they are one span
    const DeferredBytes* pieces = nullptr;  // else its pieces, in order
    std::size_t pieceCount = 0;
};
