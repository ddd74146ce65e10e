#pragma once
// The markup of a SWORD entry removed. An entry's text holds the module's
// markup, OSIS, ThML or GBF, and an imp file does not say which: one
// tolerant reader knows the tag names of all three. Notes, scripture
// references and headings go with their content (they hold digits that
// would read as verse numbers), and so does a colophon (<div
// type="colophon">, a container or a pair of milestones); line and
// paragraph tags become a space; every other tag goes and its text stays;
// HTML entities become their characters. Malformed markup never refuses: a
// '<' that opens no tag is text.

#include <set>
#include <string>
#include <string_view>

#include "import/verse_record.h"

class TagReader {
public:
    // entry.text without its markup: entry.text and entry.lines, which
    // give the marked text's lines, become the plain text's. Tells the sink
    // of each colophon dropped, and once per name of a tag that none of the
    // three markups knows, at the line of the tag.
    void removeMarkup(VerseRecord& entry, VerseSink& sink);

private:
    std::set<std::string, std::less<>> reported_;
};
