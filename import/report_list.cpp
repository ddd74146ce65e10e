/*
 * Fills lines greedily, starting each with a newline so that the list can follow text already
 * written.
 */
#include "import/report_list.h"

#include <string_view>

std::string wrappedList(const std::vector<std::string>& items) {
    constexpr std::string_view indent = "  ";
    constexpr std::size_t reportWidth = 80;
    std::string out, line;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The comma joins the item before measuring, so it counts towards the width.
        const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
        if (!line.empty() && line.size() + 1 + item.size() > reportWidth) {
            out += "\n" + line;
            line.clear();
        }
        line += line.empty() ? std::string(indent) + item : " " + item;
    }
    return items.empty() ? out : out + "\n" + line;
}
