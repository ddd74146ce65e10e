#include "forms/dictionary.h"

#include <algorithm>
#include <utility>

#include "forms/prefix_code.h"

namespace {

// The lemma code's two count bytes come before the first separator that
// may end it.
constexpr std::size_t codeCountBytes = 2;

}  // namespace

std::optional<Dictionary> Dictionary::load(std::string dictBytes, std::string_view infoText, std::string& error,
                                           std::string_view dictName, std::string_view infoName) {
    std::string why;
    std::optional<DictionaryInfo> info = readDictionaryInfo(infoText, why);
    if (!info) {
        error = std::string(infoName) + ": " + why;
        return std::nullopt;
    }
    std::optional<Automaton> automaton = Automaton::read(std::move(dictBytes), why);
    if (!automaton) {
        error = std::string(dictName) + ": " + why;
        return std::nullopt;
    }
    return Dictionary(std::move(*info), std::move(*automaton));
}

std::vector<Analysis> Dictionary::analyse(std::string_view form) const {
    std::vector<Analysis> analyses;
    const std::uint8_t separator = info_.separator;
    // No form holds the separator: it would run into the lemma code.
    if (form.find(static_cast<char>(separator)) != std::string_view::npos) return analyses;

    // As the morfologik tools read it: a form whose sequence ends where
    // the form ends, or at the separator after it, has no lemma code and
    // hides the entries that go on from there.
    Automaton::Node node = automaton_.root();
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (node == 0) return analyses;
        const Automaton::Arc arc = automaton_.find(node, static_cast<std::uint8_t>(form[i]));
        if (arc == 0 || (i + 1 == form.size() && automaton_.isFinal(arc))) return analyses;
        node = automaton_.target(arc);
    }
    if (node == 0) return analyses;
    const Automaton::Arc separatorArc = automaton_.find(node, separator);
    if (separatorArc == 0 || automaton_.isFinal(separatorArc)) return analyses;
    const Automaton::Node rest = automaton_.target(separatorArc);
    if (rest == 0) return analyses;

    // Every sequence after the separator, depth first in arc order: each
    // entry of the stack is the next arc to take at that depth.
    std::vector<Automaton::Arc> stack{automaton_.firstArc(rest)};
    std::string sequence;
    std::size_t steps = 0;
    while (!stack.empty()) {
        const Automaton::Arc arc = stack.back();
        if (arc == 0) {
            stack.pop_back();
            continue;
        }
        if (++steps > maxSteps) break;
        stack.back() = automaton_.nextArc(arc);
        sequence.resize(stack.size() - 1);
        sequence.push_back(static_cast<char>(automaton_.label(arc)));
        if (automaton_.isFinal(arc)) {
            const std::string_view entry = sequence;
            std::size_t codeEnd = entry.find(static_cast<char>(separator), std::min(codeCountBytes, entry.size()));
            if (codeEnd == std::string_view::npos) codeEnd = entry.size();
            Analysis analysis;
            if (decodePrefixLemma(form, entry.substr(0, codeEnd), analysis.lemma)) {
                if (codeEnd < entry.size()) analysis.tags = entry.substr(codeEnd + 1);
                analyses.push_back(std::move(analysis));
                if (analyses.size() == maxAnalyses) break;
            }
        }
        const Automaton::Node next = automaton_.target(arc);
        if (next != 0 && stack.size() < maxEntryBytes) stack.push_back(automaton_.firstArc(next));
    }
    return analyses;
}
