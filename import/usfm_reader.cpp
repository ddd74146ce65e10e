// USFM: "\id MAT", "\c 1", "\v 1 text", with markers for everything else.
// A marker counts with or without its number and its '+' (\s1, \q2, \+w).

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>

#include "import/line_reader.h"
#include "import/readers.h"
#include "import/reader_steps.h"
#include "import/verse_numbers.h"

namespace {

enum class Marker {
    Id,
    Chapter,
    Verse,
    DropParagraph,  // a heading, a title, a remark: gone up to the next paragraph
    Colophon,       // the closure of an epistle: gone up to the next paragraph, and counted
    DropSpan,       // a note, a cross reference, an alternate number: gone up to its closing marker
    Paragraph,      // paragraph and poetry: a space
    Character,      // kept as text
    Milestone,      // \qt-s ... \*: nothing
    Unknown,        // gone, its text kept
};

bool among(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// name without its '+' and its number.
Marker kindOf(std::string_view name) {
    if (name.ends_with("-s") || name.ends_with("-e")) return Marker::Milestone;
    if (name == "id") return Marker::Id;
    if (name == "c") return Marker::Chapter;
    if (name == "v") return Marker::Verse;
    if (name == "cls") return Marker::Colophon;
    if (among(name, {"usfm", "ide", "rem", "h", "toc", "toca", "mt", "mte", "ms", "mr", "s", "sr", "r", "d", "sp",
                     "cl", "cp", "cd", "qa", "qd", "sts", "restore"}))
        return Marker::DropParagraph;
    // The introduction: \imt, \is, \ip, \iot, \io, \ie ... but \it is italics.
    if (name.starts_with('i') && name != "it") return Marker::DropParagraph;
    if (among(name, {"rq", "f", "fe", "ef", "x", "ex", "va", "vp", "ca", "fig", "cat"})) return Marker::DropSpan;
    if (among(name, {"p", "m", "q", "pi", "li", "b", "po", "pr", "pmo", "pm", "pmc", "pmr", "mi", "nb", "pc",
                     "ph", "qr", "qc", "qm", "lh", "lf", "lim", "pb", "tr", "th", "thr", "tc", "tcr", "lit", "sd"}))
        return Marker::Paragraph;
    if (among(name, {"add", "nd", "wj", "qt", "w", "bk", "dc", "k", "ord", "pn", "png", "addpn", "sig", "sls", "tl",
                     "em", "bd", "it", "bdit", "no", "sc", "sup", "wg", "wh", "wa", "rb", "pro", "lik", "liv", "jmp",
                     "qs", "qac", "litl", "ndx"}))
        return Marker::Character;
    return Marker::Unknown;
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }
bool isSpace(char c) { return c == ' ' || c == '\t'; }

class UsfmReader {
public:
    UsfmReader(std::string file, VerseSink& sink) : file_(std::move(file)), sink_(sink) {}

    void line(std::string_view text, std::uint64_t number) {
        line_ = number;
        std::size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            if (c == '\\' && i + 1 < text.size() && (isNameChar(text[i + 1]) || text[i + 1] == '+' || text[i + 1] == '*')) {
                i = marker(text, i + 1);
                continue;
            }
            ++i;
            if (!dropSpan_.empty() || dropParagraph_ || attribute_) continue;
            if (book_.empty() && !isSpace(c)) refuse("the file does not begin with \\id: not USFM");
            if (c == '|' && openCharacters_ > 0) {
                attribute_ = true;  // \w word|strong="G2424"\w*: up to the closing marker
            } else if (c == '~') {
                add(' ');  // a no-break space
            } else if (c == '/' && i < text.size() && text[i] == '/') {
                ++i;  // an optional line break
            } else {
                add(c);
            }
        }
        if (dropSpan_.empty() && !dropParagraph_) add(' ');  // a line end
    }

    void end() { finishVerse(); }

private:
    // The verse being read, at the line being read.
    SourcePlace here() const {
        SourcePlace place = verse_.place;
        place.file = file_;
        place.line = line_;
        return place;
    }

    [[noreturn]] void refuse(std::string message) { throw ImportRefused{here(), std::move(message)}; }

    void add(char c) {
        if (!inVerse_) return;
        verse_.onLine(line_);
        verse_.text += c;
        if (verse_.text.size() > maxVerseBytes) throw overVerseLimit(here());
    }

    // The word after a marker on its line, from at; at moves past it.
    static std::string_view word(std::string_view text, std::size_t& at) {
        while (at < text.size() && isSpace(text[at])) ++at;
        std::size_t start = at;
        while (at < text.size() && !isSpace(text[at]) && text[at] != '\\') ++at;
        return text.substr(start, at - start);
    }

    // Reads the marker whose name begins at text[at]; returns where the text after it begins.
    std::size_t marker(std::string_view text, std::size_t at) {
        if (text[at] == '+') ++at;
        std::size_t start = at;
        while (at < text.size() && isNameChar(text[at])) ++at;
        std::string_view name = text.substr(start, at - start);
        bool closing = at < text.size() && text[at] == '*';
        if (closing) ++at;
        else if (at < text.size() && isSpace(text[at])) ++at;
        while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
        attribute_ = false;
        Marker kind = kindOf(name);
        bool structure = kind == Marker::Id || kind == Marker::Chapter || kind == Marker::Verse;
        if (!dropSpan_.empty()) {
            // A note not closed ends at the next verse, chapter or book.
            if (closing && name == dropSpan_) dropSpan_.clear();
            if (!structure) return at;
            dropSpan_.clear();
        }
        if (book_.empty() && kind != Marker::Id) refuse("the file does not begin with \\id: not USFM");
        if (closing) {
            if (openCharacters_ > 0) --openCharacters_;
            return at;
        }
        bool paragraph =
            structure || kind == Marker::DropParagraph || kind == Marker::Colophon || kind == Marker::Paragraph;
        if (paragraph) {
            dropParagraph_ = false;
            openCharacters_ = 0;
        }
        if (dropParagraph_) return at;
        switch (kind) {
        case Marker::Id:
            finishVerse();
            book_ = word(text, at);
            if (book_.empty()) refuse("\\id without a book code");
            chapter_ = 0;
            verse_.place = {file_, line_, book_, 0, 0};
            return text.size();  // the rest of the line is the file's description
        case Marker::Chapter: {
            finishVerse();
            std::string_view n = word(text, at);
            auto chapter = decimalNumber(n);
            if (!chapter) refuse("the chapter \"" + std::string(n) + "\" is not a number");
            chapter_ = *chapter;
            verse_.place = {file_, line_, book_, chapter_, 0};
            return at;
        }
        case Marker::Verse:
            startVerse(word(text, at));
            return at;
        case Marker::DropParagraph:
            dropParagraph_ = true;
            return at;
        case Marker::Colophon:
            sink_.colophon(here());
            dropParagraph_ = true;
            return at;
        case Marker::DropSpan:
            dropSpan_ = name;
            return at;
        case Marker::Paragraph:
            add(' ');
            return at;
        case Marker::Character:
            ++openCharacters_;
            return at;
        case Marker::Milestone:
            ++openCharacters_;  // its attributes run to its "\*"
            return at;
        case Marker::Unknown:
            ++openCharacters_;
            if (reported_.insert(std::string(name)).second)
                sink_.notice(here(), "marker \\" + std::string(name) + " unknown: dropped, its text kept");
            return at;
        }
        return at;
    }

    void startVerse(std::string_view n) {
        finishVerse();
        const auto verses = verseNumbers(n);
        // A broken bridge ("3-x") is still placed at its first verse.
        verse_.place = {file_, line_, book_, chapter_, firstVerseNumber(n)};
        if (!verses) refuse("the verse \"" + std::string(n) + "\" is not a number");
        if (chapter_ == 0) refuse("a verse before the first chapter (\\c)");
        verse_.lastVerse = verses->last;
        verse_.text.clear();
        inVerse_ = true;
    }

    void finishVerse() {
        if (!inVerse_) return;
        inVerse_ = false;
        handOnVerse(sink_, verse_);
    }

    std::string file_;
    VerseSink& sink_;
    std::uint64_t line_ = 0;
    std::string book_;
    std::uint32_t chapter_ = 0;
    bool inVerse_ = false;
    VerseRecord verse_;
    std::string dropSpan_;        // the note or span being dropped, up to its closing marker
    bool dropParagraph_ = false;  // a heading being dropped, up to the next paragraph
    bool attribute_ = false;      // after '|' in a character marker, up to the next marker
    int openCharacters_ = 0;      // character markers opened and not closed
    std::set<std::string, std::less<>> reported_;
};

}  // namespace

void readUsfm(ByteSource& source, const std::string& file, VerseSink& sink) {
    LineReader lines(source, file);
    UsfmReader reader(file, sink);
    std::string_view line;
    while (lines.next(line)) reader.line(line, lines.lineNumber());
    reader.end();
}
