#pragma once
// The journal of an import's swap of files in a data directory, which the
// importer writes and the editions read. Before each phase of the swap the
// importer writes the phase, with the names of the files it moves, into
// the journal in its scratch folder and syncs it; whatever stops the swap,
// the next import finishes or undoes it from the journal and the files, and
// the editions refuse a folder whose journal says it may hold a mix.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace swapJournal {

// The scratch folders in the data directory: the new files, written before
// the swap, and the old files, moved aside during it.
inline constexpr std::string_view newFolder = "ntsearch-import.new";
inline constexpr std::string_view oldFolder = "ntsearch-import.old";
// The journal, a DOS path in the data directory.
inline constexpr std::string_view path = "ntsearch-import.new\\journal";
inline constexpr std::string_view fileName = "journal";

}  // namespace swapJournal

// The phases in their order. The data directory holds one whole text in
// Writing (the old one: nothing moved yet) and in Cleaning (the new one);
// in the two between, it may hold parts of both.
enum class SwapPhase { Writing, MovingAside, MovingIn, Cleaning };

inline bool mayHoldMix(SwapPhase phase) { return phase == SwapPhase::MovingAside || phase == SwapPhase::MovingIn; }

struct SwapJournal {
    SwapPhase phase = SwapPhase::Writing;
    // DOS paths in the data directory: where each new file goes, and each
    // old file that is moved aside. In a scratch folder a file stands under
    // its path's last name, which is the only one of the set.
    std::vector<std::string> newFiles;
    std::vector<std::string> oldFiles;
};

// The journal's text: ASCII lines, the phase first.
std::string journalText(const SwapJournal& journal);
// None when text is not a whole journal.
std::optional<SwapJournal> parseJournal(std::string_view text);

// The last name of a DOS path: the file's name in a scratch folder.
std::string_view lastName(std::string_view dosPath);
