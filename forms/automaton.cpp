#include "forms/automaton.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view magic = "\\fsa";
// A v-int of a 32-bit value takes at most five bytes.
constexpr int maxVIntBytes = 5;

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// One bit per offset of the node bytes.
class OffsetSet {
public:
    explicit OffsetSet(std::size_t size) : words_((size + 63) / 64) {}
    void setIf(std::uint32_t offset, std::uint32_t on) { words_[offset / 64] |= std::uint64_t{on} << (offset % 64); }
    bool has(std::uint32_t offset) const { return (words_[offset / 64] >> (offset % 64)) & 1; }

private:
    std::vector<std::uint64_t> words_;
};

}  // namespace

// The checks that read() makes before anything walks the automaton: a
// pass over the layout, which checks each address that leads back and
// notes those that lead forward, to a node not yet seen; then a check of
// those. The pass decodes each arc from one 8-byte load without a branch
// on what the arc is (half the arcs end a node, half have the next bit);
// a message is made only when a check fails.
class AutomatonCheck {
public:
    AutomatonCheck(const Automaton& automaton, std::size_t labelCount, std::string& error)
        : bytes_(reinterpret_cast<const std::uint8_t*>(automaton.bytes_.data()) + automaton.base_),
          size_(automaton.size_),
          base_(automaton.base_),
          numbered_(automaton.flags_ & Automaton::numbers),
          labelCount_(static_cast<unsigned>(labelCount)),
          error_(error),
          nodeStarts_(automaton.size_),
          // An arc with an address takes two bytes at least. Left
          // uninitialised: only the part written is ever touched.
          addressed_(new std::uint32_t[automaton.size_ / 2 + 1]) {}

    // Every node parses within the bytes, one after another up to the end,
    // and no arc of the last one leads to a node after it. (The members
    // are copied to locals: a store to addressed_ might otherwise alias them.)
    bool layout() {
        const bool numbered = numbered_;
        const std::uint32_t size = size_;
        std::uint32_t* const addressed = addressed_.get();
        std::size_t addressedCount = 0;
        // Flags as 0 or 1, combined by arithmetic: the loop has no branch
        // on what an arc is.
        std::uint32_t pos = 0;
        std::uint32_t node = 0;       // the node that pos is in
        std::uint32_t atNode = 1;     // pos starts a node
        std::uint32_t leadsNext = 0;  // an arc of that node has the next bit
        while (pos < size) {
            nodeStarts_.setIf(pos, atNode);
            node ^= (node ^ pos) & (0u - atNode);
            leadsNext &= atNode ^ 1;
            if (numbered) [[unlikely]] {
                if (atNode && (pos = skipCount(pos)) == 0) return false;
                if (pos >= size) return refuseUnfinished(node);
            }
            const Decoded arc = pos + 8 <= size ? decode(pos) : decodeSlowly(pos);
            if (arc.end == 0) [[unlikely]]
                return false;
            // An address back to a node already seen is checked here; one
            // that leads forward, after the pass.
            const std::uint32_t forward = arc.address > pos;
            addressed[addressedCount] = pos;
            addressedCount += forward;
            if (!nodeStarts_.has(static_cast<std::uint32_t>(arc.address) & (forward - 1))) [[unlikely]]
                return refuseAddress(pos, arc.address);
            leadsNext |= arc.flag >> 7;
            atNode = arc.flag >> 6 & 1;
            pos = arc.end;
        }
        addressedCount_ = addressedCount;
        if (!atNode) return refuseUnfinished(node);
        if (leadsNext) return fail(at(node) + ": an arc of the last node leads to a node after it");
        return true;
    }

    // Every address that leads forward leads to the start of a node:
    // walking the automaton then stays within its bytes. After layout().
    bool addresses() const {
        for (std::size_t i = 0; i < addressedCount_; ++i) {
            const std::uint32_t arc = addressed_[i];
            const std::uint64_t address = addressOf(arc);
            // 0 starts the first node: an address of 0 passes.
            const std::uint32_t probe = address < size_ ? static_cast<std::uint32_t>(address) : 0;
            if ((address >= size_) | !nodeStarts_.has(probe)) [[unlikely]]
                return refuseAddress(arc, address);
        }
        return true;
    }

private:
    struct Decoded {
        std::uint32_t end;       // the offset after the arc; 0 when it is refused
        std::uint8_t flag;
        std::uint64_t address;   // 0 when the arc has none (the next bit)
    };

    // The arc at pos, with 8 bytes from pos in the file. The length is
    // worked out for both places an address may start, and chosen by
    // arithmetic, not by a branch.
    [[gnu::always_inline]] Decoded decode(std::uint32_t pos) const {
        std::uint64_t bytes;
        std::memcpy(&bytes, bytes_ + pos, sizeof bytes);
        if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
        const auto flag = static_cast<std::uint8_t>(bytes);
        const unsigned index = flag & Automaton::labelIndexMask;
        if ((index != 0) & (index >= labelCount_)) [[unlikely]]
            return refuseLabel(pos, index);
        const std::uint32_t labelled = index == 0;  // the label byte follows the flag
        const std::uint32_t next = flag >> 7;       // no address
        const auto afterFlag = static_cast<std::uint32_t>(bytes >> 8);
        const auto afterLabel = static_cast<std::uint32_t>(bytes >> 16);
        const std::uint32_t word = afterFlag ^ ((afterFlag ^ afterLabel) & (0u - labelled));  // the address's bytes
        const std::uint32_t stops = ~word & 0x80808080u;  // the bytes that would end it
        if ((stops | next) == 0) [[unlikely]]
            return decodeSlowly(pos);  // five bytes of address
        const auto length = static_cast<std::uint32_t>(__builtin_ctz(stops | 0x80000000u)) / 8 + 1;
        const std::uint32_t value = (word & 0x7F) | (word >> 1 & 0x3F80) | (word >> 2 & 0x1FC000) |
                                    (word >> 3 & 0xFE00000);
        const auto mask = static_cast<std::uint32_t>((std::uint64_t{1} << (7 * length)) - 1);
        return {pos + 1 + labelled + (length & (next - 1)), flag, value & mask & (next - 1)};
    }

    // The same, one byte at a time, checking each against the end.
    [[gnu::noinline]] Decoded decodeSlowly(std::uint32_t pos) const {
        const std::uint32_t arc = pos;
        const std::uint8_t flag = bytes_[pos++];
        const unsigned index = flag & Automaton::labelIndexMask;
        if (index != 0 && index >= labelCount_) return refuseLabel(arc, index);
        if (index == 0 && pos++ >= size_) return refuseCut(arc, "its label");
        if (flag & Automaton::targetNextBit) return pos <= size_ ? Decoded{pos, flag, 0} : refuseCut(arc, "its label");
        std::uint64_t address = 0;
        for (int n = 0;; ++n) {
            if (n == maxVIntBytes) {
                fail(at(arc) + ": the arc's address is longer than " + std::to_string(maxVIntBytes) + " bytes");
                return {0, flag, 0};
            }
            if (pos >= size_) return refuseCut(arc, "its address");
            const std::uint8_t b = bytes_[pos++];
            address |= std::uint64_t{b & 0x7Fu} << (7 * n);
            if (!(b & 0x80)) return {pos, flag, address};
        }
    }

    // The address of an arc that layout() has passed: from one 8-byte
    // load where the file has them, as in decode().
    std::uint64_t addressOf(std::uint32_t arc) const {
        const std::uint32_t start = arc + 1 + ((bytes_[arc] & Automaton::labelIndexMask) == 0);
        if (start + 8 <= size_) {
            std::uint64_t bytes;
            std::memcpy(&bytes, bytes_ + start, sizeof bytes);
            if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
            const auto word = static_cast<std::uint32_t>(bytes);
            const std::uint32_t stops = ~word & 0x80808080u;
            if (stops != 0) {
                const unsigned length = static_cast<unsigned>(__builtin_ctz(stops)) / 8 + 1;
                const std::uint32_t value =
                    (word & 0x7F) | (word >> 1 & 0x3F80) | (word >> 2 & 0x1FC000) | (word >> 3 & 0xFE00000);
                return value & (length < 4 ? (std::uint32_t{1} << (7 * length)) - 1 : ~std::uint32_t{0});
            }
        }
        std::uint32_t p = start;
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = bytes_[p++];
            value |= std::uint64_t{b & 0x7Fu} << shift;
            if (!(b & 0x80)) return value;
        }
    }

    // The offset after the count that stands before a node's arcs; 0 when
    // it is refused.
    [[gnu::noinline]] std::uint32_t skipCount(std::uint32_t pos) const {
        const std::uint32_t start = pos;
        for (int n = 0; n < maxVIntBytes; ++n) {
            if (pos >= size_) {
                fail(at(start) + ": the node's count runs past the end of the file");
                return 0;
            }
            if (!(bytes_[pos++] & 0x80)) return pos;
        }
        fail(at(start) + ": the node's count is longer than " + std::to_string(maxVIntBytes) + " bytes");
        return 0;
    }

    [[gnu::noinline, gnu::cold]] Decoded refuseLabel(std::uint32_t arc, unsigned index) const {
        fail(at(arc) + ": the arc names label " + std::to_string(index) + " of a table of " +
             std::to_string(labelCount_));
        return {0, 0, 0};
    }
    [[gnu::noinline, gnu::cold]] Decoded refuseCut(std::uint32_t arc, const char* what) const {
        fail(at(arc) + ": the arc is cut short: " + what + " runs past the end of the file");
        return {0, 0, 0};
    }
    [[gnu::noinline, gnu::cold]] bool refuseUnfinished(std::uint32_t node) const {
        return fail(at(node) + ": the node is cut short: its last arc is missing");
    }
    [[gnu::noinline, gnu::cold]] bool refuseAddress(std::uint32_t arc, std::uint64_t address) const {
        if (address >= size_)
            return fail(at(arc) + ": the arc leads to address " + std::to_string(address) + ", past the end of the " +
                        std::to_string(size_) + " bytes of nodes");
        return fail(at(arc) + ": the arc leads to " + at(static_cast<std::uint32_t>(address)) +
                    ", which does not start a node");
    }

    // Where a message places a fault: the byte of the file.
    std::string at(std::uint64_t offset) const { return "byte " + std::to_string(base_ + offset); }

    [[gnu::noinline, gnu::cold]] bool fail(std::string message) const {
        error_ = std::move(message);
        return false;
    }

    const std::uint8_t* bytes_;  // the node bytes
    std::uint32_t size_;
    std::size_t base_;
    bool numbered_;
    unsigned labelCount_;
    std::string& error_;
    OffsetSet nodeStarts_;
    std::unique_ptr<std::uint32_t[]> addressed_;  // the arcs with an address, in order
    std::size_t addressedCount_ = 0;
};

std::optional<Automaton> Automaton::read(std::string bytes, std::string& error) {
    if (bytes.size() < magic.size() || bytes.compare(0, magic.size(), magic) != 0) {
        error = "it does not begin with \"\\fsa\": it is not an automaton";
        return std::nullopt;
    }
    if (bytes.size() < headerSize) {
        error = "it ends within its header, after " + std::to_string(bytes.size()) + " bytes";
        return std::nullopt;
    }
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    if (at(4) != version) {
        error = "its automaton version is " + hex(at(4), 2) + ", not CFSA2 (" + hex(version, 2) + ")";
        return std::nullopt;
    }
    Automaton a;
    a.flags_ = static_cast<std::uint16_t>(at(5) << 8 | at(6));
    constexpr std::uint16_t known = flexible | stopBit | nextBit | tails | numbers | separators;
    if (a.flags_ & ~known) {
        error = "its flags " + hex(a.flags_, 4) + " hold bits the format does not know (" + hex(a.flags_ & ~known, 4) + ")";
        return std::nullopt;
    }
    const std::size_t labelCount = at(7);
    if (bytes.size() < headerSize + labelCount) {
        error = "it ends within its label table of " + std::to_string(labelCount) + " bytes";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < labelCount && i < sizeof a.labels_; ++i) a.labels_[i] = at(headerSize + i);
    a.base_ = headerSize + labelCount;
    // Offsets stay far from overflowing 32 bits (the walk adds a few bytes to them).
    if (bytes.size() - a.base_ > std::numeric_limits<std::int32_t>::max()) {
        error = "it is larger than 2 GB";
        return std::nullopt;
    }
    a.size_ = static_cast<std::uint32_t>(bytes.size() - a.base_);
    if (a.size_ == 0) {
        error = "it holds no nodes after its label table";
        return std::nullopt;
    }
    a.bytes_ = std::move(bytes);

    AutomatonCheck check(a, labelCount, error);
    if (!check.layout() || !check.addresses()) return std::nullopt;
    a.root_ = a.target(a.firstArc(0));
    return a;
}

Automaton::Arc Automaton::firstArc(Node node) const {
    if (!(flags_ & numbers)) return node;
    while (byte(node++) & 0x80) {
    }
    return node;
}

Automaton::Arc Automaton::nextArc(Arc arc) const { return (byte(arc) & lastArcBit) ? 0 : skipArc(arc); }

std::uint8_t Automaton::label(Arc arc) const {
    const std::uint8_t index = byte(arc) & labelIndexMask;
    return index ? labels_[index] : byte(arc + 1);
}

Automaton::Node Automaton::target(Arc arc) const {
    if (byte(arc) & targetNextBit) {
        while (!(byte(arc) & lastArcBit)) arc = skipArc(arc);
        return skipArc(arc);
    }
    return readAddress(arc + ((byte(arc) & labelIndexMask) == 0 ? 2 : 1));
}

Automaton::Arc Automaton::find(Node node, std::uint8_t wanted) const {
    for (Arc arc = firstArc(node); arc != 0; arc = nextArc(arc))
        if (label(arc) == wanted) return arc;
    return 0;
}

std::uint32_t Automaton::skipArc(Arc arc) const {
    const std::uint8_t flag = byte(arc++);
    if ((flag & labelIndexMask) == 0) ++arc;
    if (!(flag & targetNextBit))
        while (byte(arc++) & 0x80) {
        }
    return arc;
}

std::uint32_t Automaton::readAddress(std::uint32_t offset) const {
    std::uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t b = byte(offset++);
        value |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return value;
    }
}
