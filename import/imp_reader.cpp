// The imp form, as mod2imp prints a SWORD module: a key line "$$$Matthew 1:1",
// then the entry's text on the lines up to the next key.

#include <optional>
#include <string>
#include <utility>

#include "import/line_reader.h"
#include "import/readers.h"
#include "import/tag_reader.h"
#include "import/reader_steps.h"
#include "import/verse_numbers.h"

namespace {

struct Key {
    bool heading = false;  // a module, testament, book or chapter heading
    std::string book;
    std::uint32_t chapter = 0;
    std::uint32_t verse = 0;
    std::uint32_t lastVerse = 0;
};

// "[ Module Heading ]", "Matthew 0:0" and "Matthew 1:0" are headings;
// "I Corinthians 13:4" is a verse, "Acts 19:40-41" a bridge. None when the
// key is none of them.
std::optional<Key> parseKey(std::string_view text) {
    text = trimmed(text);
    Key key;
    key.heading = true;
    if (text.starts_with('[')) return key;
    std::size_t space = text.rfind(' ');
    std::size_t colon = text.rfind(':');
    if (space == std::string_view::npos || colon == std::string_view::npos || colon < space) return std::nullopt;
    auto chapter = decimalNumber(text.substr(space + 1, colon - space - 1));
    // "Matthew 1:2-3": one entry for several verses, a bridge.
    auto verses = verseNumbers(text.substr(colon + 1));
    std::string_view book = trimmed(text.substr(0, space));
    if (!chapter || !verses || book.empty()) return std::nullopt;
    key = {*chapter == 0 || verses->first == 0, std::string(book), *chapter, verses->first, verses->last};
    return key;
}

class ImpReader {
public:
    ImpReader(std::string file, VerseSink& sink) : file_(std::move(file)), sink_(sink) {}

    void key(std::string_view line, std::uint64_t lineNumber) {
        finish();
        auto key = parseKey(line.substr(3));
        if (!key)
            throw ImportRefused{placeAt(file_, lineNumber), "the key \"" + std::string(trimmed(line.substr(3))) +
                                                                 "\" names no verse (as in $$$Matthew 1:1)"};
        open_ = true;
        heading_ = key->heading;
        entry_ = VerseRecord{{file_, lineNumber, key->book, key->chapter, key->verse}, key->lastVerse, {}, {}};
    }

    void text(std::string_view line, std::uint64_t lineNumber) {
        if (!open_) {
            if (trimmed(line).empty()) return;
            throw ImportRefused{placeAt(file_, lineNumber), "text before the first $$$ key: not an imp file"};
        }
        if (heading_) return;
        // A line may end in "\\", which only says that the entry goes on.
        if (line.ends_with('\\')) line.remove_suffix(1);
        if (!entry_.text.empty()) entry_.text += '\n';
        entry_.onLine(lineNumber);
        entry_.text += line;
        if (entry_.text.size() > maxVerseBytes) throw overVerseLimit(entry_.place);
    }

    // Hands on the entry read so far, if it is a verse.
    void finish() {
        if (!open_ || heading_) return;
        open_ = false;
        // mod2imp prints a linked verse's text under each of its keys.
        // Only a verse of the same chapter is linked to the one before.
        std::string raw(trimmed(entry_.text));
        if (!raw.empty() && raw == previous_ && entry_.place.book == previousBook_ &&
            entry_.place.chapter == previousChapter_) {
            if (linked_++ == 0) firstLinked_ = entry_.place;
            entry_.text.clear();
            entry_.lines.clear();
        } else {
            tags_.removeMarkup(entry_, sink_);
        }
        previous_ = std::move(raw);
        previousBook_ = entry_.place.book;
        previousChapter_ = entry_.place.chapter;
        sink_.verse(std::move(entry_));
    }

    // The linked verses, one notice for all: a source may hold thousands.
    void end() {
        finish();
        if (linked_ == 0) return;
        sink_.notice(firstLinked_,
                     linked_ == 1 ? std::string("linked to the verse before it (the same text): written as an empty verse")
                                  : std::to_string(linked_) +
                                        " verses linked to the verse before (the same text), written as empty "
                                        "verses; the first here");
    }

private:
    std::string file_;
    VerseSink& sink_;
    TagReader tags_;
    bool open_ = false;
    bool heading_ = false;
    VerseRecord entry_;     // the entry being read, its text as the source holds it
    std::string previous_;  // the text of the verse before, as the source holds it
    std::string previousBook_;
    std::uint32_t previousChapter_ = 0;
    std::uint64_t linked_ = 0;
    SourcePlace firstLinked_;
};

}  // namespace

void readImp(ByteSource& source, const std::string& file, VerseSink& sink) {
    LineReader lines(source, file);
    ImpReader reader(file, sink);
    std::string_view line;
    while (lines.next(line)) {
        if (line.starts_with("$$$"))
            reader.key(line, lines.lineNumber());
        else
            reader.text(line, lines.lineNumber());
    }
    reader.end();
}
