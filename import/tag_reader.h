#pragma once
// The markup of a SWORD entry removed. An entry's text holds the module's
// markup, OSIS, ThML or GBF, and an imp file does not say which: one
// tolerant reader knows the tag names of all three. Notes, scripture
// references and headings go with their content (they hold digits that
// would read as verse numbers); line and paragraph tags become a space;
// every other tag goes and its text stays; HTML entities become their
// characters. Malformed markup never refuses: a '<' that opens no tag is text.

#include <set>
#include <string>
#include <string_view>

#include "import/verse_record.h"

class TagReader {
public:
    // The entry's text without its markup. Tells the sink once per name of
    // a tag that none of the three markups knows, at place.
    std::string plainText(std::string_view marked, const SourcePlace& place, VerseSink& sink);

private:
    std::set<std::string, std::less<>> reported_;
};
