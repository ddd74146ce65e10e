#pragma once
// A list in the import's report: its items on lines of their own below the
// line that names it.

#include <string>
#include <vector>

// The items, a comma after each but the last, on lines of their own that
// follow a report's line (which the program's name precedes): each line
// indented, as a continuation, and within 80 columns. Empty for no item.
std::string wrappedList(const std::vector<std::string>& items);
