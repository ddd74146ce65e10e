/*
 * Builds a CFSA2 dictionary in memory in three steps: the sequences go into a trie, the trie's
 * nodes are put in order and given byte offsets, and then the header and nodes are written out.
 * Offsets are fixed before any node is written, so the computed node sizes must match the bytes
 * written later. Both steps therefore share the same tests for table labels and next targets. The
 * entry functions turn forms, lemmas and tags into the sequences that the writer takes.
 */
#include "tests/forms/automaton_writer.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>

namespace {

// An arc can be final and still have a child, when one sequence begins another: after "a" and
// "ab", the root's 'a' arc is both.
struct TrieArc {
    std::uint8_t label;
    int child = -1;  // the node it leads to; -1: none
    bool final = false;
};

struct Trie {
    std::vector<std::vector<TrieArc>> nodes{1};  // each node's arcs by label; node 0 is the root

    // A sequence added twice only sets the same final mark again, so it is stored and counted
    // once.
    void add(const std::string& sequence) {
        assert(!sequence.empty());
        int node = 0;
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            // Labels compare as unsigned bytes, so those of UTF-8 letters sort after ASCII.
            const auto label = static_cast<std::uint8_t>(sequence[i]);
            auto& arcs = nodes[static_cast<std::size_t>(node)];
            auto it = std::find_if(arcs.begin(), arcs.end(), [&](const TrieArc& a) { return a.label >= label; });
            // Inserting at the first label not below this one keeps the arcs sorted, so the output
            // does not depend on the order of the sequences.
            if (it == arcs.end() || it->label != label) it = arcs.insert(it, TrieArc{label});
            if (i + 1 == sequence.size()) {
                it->final = true;
                break;
            }
            if (it->child < 0) {
                it->child = static_cast<int>(nodes.size());
                // Growing nodes may move its elements and leave arcs dangling, so the child's
                // number is copied out first.
                const int child = it->child;
                nodes.emplace_back();
                node = child;
            } else {
                node = it->child;
            }
        }
    }

    // Counts the sequences that end on an arc at or below the node: with "a" and "ab", the root
    // gives 1 for the final 'a' and 1 from its child, 2 in all.
    int count(int node) const {
        int n = 0;
        for (const TrieArc& arc : nodes[static_cast<std::size_t>(node)])
            n += (arc.final ? 1 : 0) + (arc.child >= 0 ? count(arc.child) : 0);
        return n;
    }
};

// Writes seven bits a byte, lowest first, padded to a fixed width: 300 in 4 bytes is AC 82 80 00.
// An address thus takes the same room whatever its value, which lets offsets be computed in one
// pass. A value too large for the width fails the assert.
void putVInt(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i + 1 < bytes; ++i, value >>= 7) out += static_cast<char>((value & 0x7F) | 0x80);
    assert(value < 0x80);
    out += static_cast<char>(value);
}

}  // namespace

std::string writeAutomaton(std::vector<std::string> sequences, const AutomatonLayout& layout) {
    // The flag byte has five low bits for a label index, and 0 there means that the label follows
    // as a byte, which leaves 31.
    assert(layout.mappedLabels.size() <= 31);
    assert(layout.addressBytes == 4 || layout.addressBytes == 5);
    Trie trie;
    for (const std::string& s : sequences) trie.add(s);
    const bool empty = sequences.empty();

    // Depth first: a node's first child with arcs of its own comes right after it.
    std::vector<int> order;
    std::function<void(int)> visit = [&](int node) {
        order.push_back(node);
        for (const TrieArc& arc : trie.nodes[static_cast<std::size_t>(node)])
            if (arc.child >= 0) visit(arc.child);
    };
    if (!empty) visit(0);
    std::vector<int> following(trie.nodes.size(), -1);  // the node laid out after each
    for (std::size_t i = 0; i + 1 < order.size(); ++i) following[static_cast<std::size_t>(order[i])] = order[i + 1];

    const auto mapped = [&](std::uint8_t label) { return layout.mappedLabels.find(static_cast<char>(label)); };
    const auto leadsNext = [&](int node, const TrieArc& arc) {
        return layout.nextTargets && arc.child >= 0 && arc.child == following[static_cast<std::size_t>(node)];
    };
    const int countBytes = layout.numbers ? layout.addressBytes : 0;
    // Must agree with the writing loop below: a flag for each arc, a label byte unless the table
    // holds it, an address unless the next bit replaces it.
    const auto nodeSize = [&](int node) {
        std::uint32_t size = static_cast<std::uint32_t>(countBytes);
        for (const TrieArc& arc : trie.nodes[static_cast<std::size_t>(node)])
            size += 1 + (mapped(arc.label) == std::string::npos ? 1 : 0) +
                    (leadsNext(node, arc) ? 0 : static_cast<std::uint32_t>(layout.addressBytes));
        return size;
    };

    std::vector<std::uint32_t> offset(trie.nodes.size());
    // Offsets count from the first node, not from the file's start; without numbers and with
    // 4-byte addresses the root is at 6.
    std::uint32_t at = static_cast<std::uint32_t>(countBytes + 2 + layout.addressBytes);  // after the first node
    for (int node : order) {
        offset[static_cast<std::size_t>(node)] = at;
        at += nodeSize(node);
    }

    std::string out = "\\fsa";
    out += static_cast<char>(0xC6);
    const std::uint16_t flags = 0x0007 | (layout.numbers ? 0x0100 : 0);
    out += static_cast<char>(flags >> 8);
    out += static_cast<char>(flags & 0xFF);
    // The table begins with a zero entry that no arc names, hence the extra 1 here and the index +
    // 1 in the flags.
    out += static_cast<char>(1 + layout.mappedLabels.size());
    out += '\0';
    out += layout.mappedLabels;

    // The first node: one arc, '^', to the root.
    if (layout.numbers) putVInt(out, empty ? 0 : static_cast<std::uint32_t>(trie.count(0)), countBytes);
    out += static_cast<char>(0x40);
    out += '^';
    putVInt(out, empty ? 0 : offset[0], layout.addressBytes);
    for (int node : order) {
        if (layout.numbers) putVInt(out, static_cast<std::uint32_t>(trie.count(node)), countBytes);
        const auto& arcs = trie.nodes[static_cast<std::size_t>(node)];
        for (std::size_t i = 0; i < arcs.size(); ++i) {
            const TrieArc& arc = arcs[i];
            const std::size_t index = mapped(arc.label);
            const bool next = leadsNext(node, arc);
            // A final last arc with the first table label and no next bit gets 0x40 | 0x20 | 1 =
            // 0x61.
            std::uint8_t flag = (next ? 0x80 : 0) | (i + 1 == arcs.size() ? 0x40 : 0) | (arc.final ? 0x20 : 0);
            if (index != std::string::npos) flag |= static_cast<std::uint8_t>(index + 1);
            out += static_cast<char>(flag);
            if (index == std::string::npos) out += static_cast<char>(arc.label);
            // Address 0 marks an arc without a child; it cannot be mistaken for a trie node, since
            // the first node lies there.
            if (!next) putVInt(out, arc.child >= 0 ? offset[static_cast<std::size_t>(arc.child)] : 0, layout.addressBytes);
        }
    }
    return out;
}

// Keeps the longest run of the form that begins the lemma: "go" to "on" keeps the 'o', drops 1
// byte in front and 0 behind, and appends "n", giving "BAn".
std::string encodePrefixLemma(std::string_view form, std::string_view lemma) {
    constexpr std::size_t removeEverything = 255;
    std::size_t shared = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < form.size(); ++i) {
        std::size_t n = 0;
        while (i + n < form.size() && n < lemma.size() && form[i + n] == lemma[n]) ++n;
        // The strict comparison keeps the earliest of equally long runs; a run needing 255 or more
        // bytes dropped on one side cannot be coded.
        if (n > shared && i < removeEverything && form.size() - (i + n) < removeEverything) {
            shared = n;
            from = i;
        }
    }
    std::size_t fromStart = from;
    std::size_t fromEnd = form.size() - (from + shared);
    // Reached only when no run was kept and the form has 255 bytes or more: the whole lemma is
    // then appended.
    if (fromStart >= removeEverything || fromEnd >= removeEverything) {
        shared = 0;
        fromStart = fromEnd = removeEverything;
    }
    std::string code;
    // The sum wraps within a byte: 255 + 'A' is 320, written as 64.
    code += static_cast<char>((fromStart + 'A') & 0xFF);
    code += static_cast<char>((fromEnd + 'A') & 0xFF);
    code += lemma.substr(shared);
    return code;
}

// The ';' must stay the separator that testInfo declares.
std::string dictionaryEntry(std::string_view form, std::string_view lemma, std::string_view tags) {
    return std::string(form) + ";" + encodePrefixLemma(form, lemma) + ";" + std::string(tags);
}

std::vector<std::string> entrySequences(std::span<const TestEntry> entries) {
    std::vector<std::string> sequences;
    for (const TestEntry& e : entries) sequences.push_back(dictionaryEntry(e.form, e.lemma, e.tags));
    return sequences;
}
