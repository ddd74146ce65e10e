/*
 * Holds one table for both directions, so formFromName() takes just the spellings formName()
 * gives. The match is exact, upper and lower case included.
 */
#include <array>
#include <utility>

#include "import/readers.h"

namespace {
constexpr std::array<std::pair<SourceForm, std::string_view>, 4> formNames{{
    {SourceForm::Imp, "imp"},
    {SourceForm::Csv, "csv"},
    {SourceForm::Osis, "osis"},
    {SourceForm::Usfm, "usfm"},
}};
}  // namespace

std::string_view formName(SourceForm form) {
    for (const auto& [f, name] : formNames)
        if (f == form) return name;
    // Reached only for a value that is not in the table.
    return "";
}

std::optional<SourceForm> formFromName(std::string_view name) {
    for (const auto& [form, n] : formNames)
        if (n == name) return form;
    return std::nullopt;
}
