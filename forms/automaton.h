#pragma once
// A finite-state automaton of byte sequences in the CFSA2 form that the
// morfologik tools write (.dict files):
//
//   "\fsa", the version byte 0xC6, two bytes of flags (big-endian), the
//   size L of the label table and its L bytes, then the nodes.
//
// A node is its arcs one after another, the last marked; with the NUMBERS
// flag, a v-int (7 bits a byte, low first, high bit = more) stands before
// them. An arc is one flag byte N L F M M M M M: N, its target is the node
// that follows this node's last arc; L, it is the node's last arc; F, a
// sequence ends on it; M > 0, its label is entry M of the label table,
// else the label is the next byte. Without N a v-int address of the target
// follows; address 0 means no target. The node at address 0 has one arc
// whose target is the root. Addresses count from the first node's byte.
//
// read() checks the whole automaton once, so that walking it never leaves
// its bytes: every node parses within them up to the last, every label
// index is in the table, every target is the start of a node. The walking
// operations take only nodes and arcs that come from the automaton itself
// (root(), target(), firstArc(), nextArc()). A path that runs in a circle
// is not looked for (that would double the time read() takes): whoever
// walks all paths from a node bounds the walk.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Automaton {
public:
    // The flags the format knows; any other bit is refused.
    static constexpr std::uint16_t flexible = 1 << 0, stopBit = 1 << 1, nextBit = 1 << 2, tails = 1 << 3,
                                   numbers = 1 << 8, separators = 1 << 9;
    static constexpr std::uint8_t version = 0xC6;

    // Reads and checks a whole .dict file. On refusal returns nullopt and
    // error says what is wrong and at which byte of the file.
    static std::optional<Automaton> read(std::string bytes, std::string& error);

    // Offsets in the node bytes. Node 0 leads only to the root, and is not
    // walked: 0 stands for no node and no arc.
    using Node = std::uint32_t;
    using Arc = std::uint32_t;

    Node root() const { return root_; }
    Arc firstArc(Node node) const;
    // The arc after this one in its node; 0 after the last.
    Arc nextArc(Arc arc) const;
    std::uint8_t label(Arc arc) const;
    bool isFinal(Arc arc) const { return (byte(arc) & finalArcBit) != 0; }
    // The node the arc leads to; 0 when it leads nowhere.
    Node target(Arc arc) const;
    // The arc of node with this label; 0 when it has none.
    Arc find(Node node, std::uint8_t label) const;

private:
    static constexpr std::uint8_t targetNextBit = 0x80, lastArcBit = 0x40, finalArcBit = 0x20, labelIndexMask = 0x1F;
    static constexpr std::size_t headerSize = 8;  // "\fsa", version, two flag bytes, the label table's size

    Automaton() = default;
    std::uint8_t byte(std::uint32_t offset) const { return static_cast<std::uint8_t>(bytes_[base_ + offset]); }
    // The offset after the arc's bytes.
    std::uint32_t skipArc(Arc arc) const;
    std::uint32_t readAddress(std::uint32_t offset) const;

    std::string bytes_;           // the whole file
    std::size_t base_ = 0;        // where the nodes begin in it
    std::uint32_t size_ = 0;      // the nodes' bytes
    std::uint8_t labels_[32]{};   // the label table as far as an index reaches; entry 0 is never used
    std::uint16_t flags_ = 0;
    Node root_ = 0;

    friend class AutomatonCheck;
};
