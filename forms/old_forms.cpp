#include "forms/old_forms.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <utility>

#include "common/code_page.h"

namespace {

// The rows in code page 852, sorted by form (stable: a form's lemmas keep
// the table's order).
const std::vector<std::pair<std::string, std::string>>& byForm() {
    static const std::vector<std::pair<std::string, std::string>> rows = [] {
        std::vector<std::pair<std::string, std::string>> all;
        for (const OldFormRow& row : oldFormRows) {
            const std::optional<std::string> form = utf8ToCp852(row.form), lemma = utf8ToCp852(row.lemma);
            // The table's test holds every row to the code page.
            assert(form && lemma);
            if (form && lemma) all.emplace_back(*form, *lemma);
        }
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return all;
    }();
    return rows;
}

}  // namespace

std::vector<std::string> oldFormLemmas(std::string_view form) {
    const auto& rows = byForm();
    auto at = std::lower_bound(rows.begin(), rows.end(), form,
                               [](const auto& row, std::string_view f) { return row.first < f; });
    std::vector<std::string> lemmas;
    for (; at != rows.end() && at->first == form; ++at)
        if (std::find(lemmas.begin(), lemmas.end(), at->second) == lemmas.end()) lemmas.push_back(at->second);
    return lemmas;
}
