/*
 * Turns the calls a reader makes into one string. readRendered serves the bytes through a
 * MemorySource, and the sink appends to the string as the reader goes, so the lines stand in the
 * order of the calls. A refusal becomes the last line, after what was already handed on; any other
 * exception passes through to the caller.
 */
#include "tests/import/reader_support.h"

#include "tests/support/memory_streams.h"

namespace {

class RenderingSink : public VerseSink {
public:
    explicit RenderingSink(std::string& out) : out_(out) {}

    void verse(VerseRecord&& record) override {
        const SourcePlace& p = record.place;
        out_ += p.book + ' ' + std::to_string(p.chapter) + ':' + std::to_string(p.verse);
        // A bridge of verses 2 to 3 gives "2-3"; a single verse has the same first and last number
        // and gets no range.
        if (record.lastVerse != p.verse) out_ += '-' + std::to_string(record.lastVerse);
        out_ += " @" + std::to_string(p.line) + ' ' + collapsed(record.text) + '\n';
    }
    void notice(const SourcePlace& place, std::string message) override {
        out_ += "notice @" + std::to_string(place.line) + ": " + message + '\n';
    }
    void colophon(const SourcePlace& place) override { out_ += "colophon @" + std::to_string(place.line) + '\n'; }

private:
    std::string& out_;
};

}  // namespace

std::string collapsed(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A space is only noted here and written before the next character, so runs at either
            // end vanish: "  a \n b " gives "a b".
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string readRendered(Reader reader, std::string_view bytes, std::size_t piece) {
    std::string out;
    RenderingSink sink(out);
    MemorySource source(bytes, piece);
    try {
        reader(source, "src", sink);
    } catch (const ImportRefused& refused) {
        const SourcePlace& p = refused.place;
        out += "refused @" + std::to_string(p.line);
        if (!p.book.empty()) out += ' ' + p.book + ' ' + std::to_string(p.chapter) + ':' + std::to_string(p.verse);
        out += ": " + refused.message + '\n';
    }
    return out;
}
