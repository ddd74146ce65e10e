#include "common/swap_journal.h"

#include <array>

namespace {

constexpr std::string_view heading = "ntsearch-import swap journal 1";
constexpr std::string_view endLine = "end";
constexpr std::array<std::string_view, 4> phaseNames = {"writing", "moving aside", "moving in", "cleaning"};

}  // namespace

std::string journalText(const SwapJournal& journal) {
    std::string text(heading);
    text += "\nphase ";
    text += phaseNames[static_cast<std::size_t>(journal.phase)];
    text += '\n';
    for (const std::string& name : journal.newFiles) text += "new " + name + '\n';
    for (const std::string& name : journal.oldFiles) text += "old " + name + '\n';
    // A journal cut short, by a disk that filled, lacks this last line.
    text += endLine;
    text += '\n';
    return text;
}

std::optional<SwapJournal> parseJournal(std::string_view text) {
    SwapJournal journal;
    bool phase = false, ended = false;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos || ended) return std::nullopt;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != heading) return std::nullopt;
        } else if (lineNumber == 2) {
            if (!line.starts_with("phase ")) return std::nullopt;
            for (std::size_t p = 0; p < phaseNames.size(); ++p)
                if (line.substr(6) == phaseNames[p]) {
                    journal.phase = static_cast<SwapPhase>(p);
                    phase = true;
                }
            if (!phase) return std::nullopt;
        } else if (line == endLine) {
            ended = true;
        } else if (line.starts_with("new ") && line.size() > 4) {
            journal.newFiles.emplace_back(line.substr(4));
        } else if (line.starts_with("old ") && line.size() > 4) {
            journal.oldFiles.emplace_back(line.substr(4));
        } else {
            return std::nullopt;
        }
    }
    if (!ended) return std::nullopt;
    return journal;
}

std::string_view lastName(std::string_view dosPath) {
    const std::size_t slash = dosPath.find_last_of('\\');
    return slash == std::string_view::npos ? dosPath : dosPath.substr(slash + 1);
}
