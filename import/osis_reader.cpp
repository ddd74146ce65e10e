// OSIS XML, read as a stream with expat: verses as containers
// (<verse osisID="Matt.1.1">...</verse>) or as milestones (<verse sID=.../>
// ... <verse eID=.../>), inside chapters and book divisions.

#include <expat.h>

#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "import/osis_elements.h"
#include "import/readers.h"
#include "import/reader_steps.h"
#include "import/verse_numbers.h"

namespace {

// Names come as "namespace\nlocal": only the local part counts.
constexpr char namespaceSeparator = '\n';

// Without a separator the whole name is local.
std::string_view localName(const XML_Char* name) {
    std::string_view full(name);
    std::size_t cut = full.rfind(namespaceSeparator);
    return cut == std::string_view::npos ? full : full.substr(cut + 1);
}

// Expat gives names and values in turn, ended by a null, hence the steps of two. Returns null when
// the attribute is absent.
const char* attribute(const XML_Char** attributes, std::string_view wanted) {
    for (const XML_Char** a = attributes; *a; a += 2)
        if (localName(a[0]) == wanted) return a[1];
    return nullptr;
}

// What end() has to do for an element, decided at its start and kept in open_ until then.
enum class Element {
    Other,
    VerseContainer,  // its end ends the verse
    Section,         // a chapter or a book, or its milestone: its end ends a milestone verse left open
    Space,           // a line, a line group, a paragraph, a line break, any other division
};

bool hasType(const XML_Char** attributes, std::string_view wanted) {
    const char* type = attribute(attributes, "type");
    return type && std::string_view(type) == wanted;
}

struct VerseId {
    std::string book;
    std::uint32_t chapter = 0;
    std::uint32_t verse = 0;
};

// "Matt.1.1", also with a work ("KJV:Matt.1.1") or a part ("Matt.1.1!a").
std::optional<VerseId> verseId(std::string_view id) {
    if (std::size_t colon = id.find(':'); colon != std::string_view::npos) id.remove_prefix(colon + 1);
    id = id.substr(0, id.find('!'));
    std::size_t second = id.rfind('.');
    if (second == std::string_view::npos || second == 0) return std::nullopt;
    std::size_t first = id.rfind('.', second - 1);
    if (first == std::string_view::npos || first == 0) return std::nullopt;
    auto chapter = decimalNumber(id.substr(first + 1, second - first - 1));
    auto verse = decimalNumber(id.substr(second + 1));
    if (!chapter || !verse) return std::nullopt;
    return VerseId{std::string(id.substr(0, first)), *chapter, *verse};
}

class OsisReader {
public:
    OsisReader(std::string file, VerseSink& sink)
        : file_(std::move(file)), sink_(sink), parser_(XML_ParserCreateNS(nullptr, namespaceSeparator)) {
        if (!parser_) throw std::bad_alloc();
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &OsisReader::onStart, &OsisReader::onEnd);
        XML_SetCharacterDataHandler(parser_, &OsisReader::onText);
    }
    ~OsisReader() { XML_ParserFree(parser_); }
    OsisReader(const OsisReader&) = delete;
    OsisReader& operator=(const OsisReader&) = delete;

    void read(ByteSource& source) {
        constexpr std::size_t blockSize = 64 * 1024;
        for (;;) {
            void* buffer = XML_GetBuffer(parser_, blockSize);
            if (!buffer) throw std::bad_alloc();
            std::size_t got = 0;
            throwOnFailure(source.read(static_cast<std::uint8_t*>(buffer), blockSize, got), "read", file_);
            if (XML_ParseBuffer(parser_, static_cast<int>(got), got == 0) != XML_STATUS_OK) {
                if (failure_) std::rethrow_exception(failure_);
                refuse(std::string("XML error: ") + XML_ErrorString(XML_GetErrorCode(parser_)));
            }
            if (got == 0) break;
        }
        finishVerse();
    }

private:
    // Expat is C: nothing may be thrown through it. A handler's exception is
    // kept, the parse stopped, and the exception thrown again once it returns.
    template <typename Handler>
    void guarded(Handler handler) {
        // Expat may still call a handler after the parse was stopped; such calls must not touch
        // the state or replace the first exception.
        if (failure_) return;
        try {
            handler();
        } catch (...) {
            failure_ = std::current_exception();
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        auto* reader = static_cast<OsisReader*>(self);
        reader->guarded([&] { reader->start(localName(name), attributes); });
    }
    static void XMLCALL onEnd(void* self, const XML_Char*) {
        auto* reader = static_cast<OsisReader*>(self);
        reader->guarded([&] { reader->end(); });
    }
    static void XMLCALL onText(void* self, const XML_Char* text, int length) {
        auto* reader = static_cast<OsisReader*>(self);
        reader->guarded([&] { reader->text(std::string_view(text, static_cast<std::size_t>(length))); });
    }

    std::uint64_t line() const { return XML_GetCurrentLineNumber(parser_); }

    // The verse being read, at the line being read.
    SourcePlace here() const {
        SourcePlace place = verse_.place;
        place.file = file_;
        place.line = line();
        return place;
    }

    [[noreturn]] void refuse(std::string message) { throw ImportRefused{here(), std::move(message)}; }

    void start(std::string_view name, const XML_Char** attributes) {
        if (!rootSeen_) {
            rootSeen_ = true;
            if (name != "osis" && name != "osisCorpus")
                refuse("the root element is <" + std::string(name) + ">, not <osis>: not OSIS");
        }
        Element kind = Element::Other;
        const std::optional<OsisRole> role = osisRole(name);
        const bool section = name == "chapter" || (name == "div" && hasType(attributes, "book"));
        if (colophonEnd_ && dropDepth_ == 0) {
            // Between a colophon's milestones everything goes, up to the end
            // milestone, or a verse or a section, which ends one left open.
            const char* end = attribute(attributes, "eID");
            const bool last = name == "div" && end && *colophonEnd_ == end;
            if (last || (name != "verse" && !section)) {
                if (last) colophonEnd_.reset();
                open_.push_back(kind);
                return;
            }
            colophonEnd_.reset();
        }
        if (dropDepth_ > 0) {
            ++dropDepth_;
        } else if (name == "div" && hasType(attributes, colophonType) && !attribute(attributes, "eID")) {
            sink_.colophon(here());
            if (const char* id = attribute(attributes, "sID"))
                colophonEnd_ = id;
            else
                dropDepth_ = 1;
        } else if (role == OsisRole::Drop) {
            dropDepth_ = 1;
        } else if (name == "verse") {
            kind = verse(attributes);
        } else if (section) {
            kind = Element::Section;  // its end, or the milestone itself, ends a verse
        } else if (role == OsisRole::Space) {
            kind = Element::Space;
            text(" ");
        } else if (inVerse_ && !role && reported_.insert(std::string(name)).second) {
            sink_.notice(here(), "element <" + std::string(name) + "> unknown: kept as text");
        }
        open_.push_back(kind);
    }

    void end() {
        Element kind = open_.back();
        open_.pop_back();
        if (dropDepth_ > 0) {
            --dropDepth_;
        } else if (kind == Element::Space) {
            text(" ");
        } else if (kind == Element::VerseContainer || kind == Element::Section) {
            finishVerse();
        }
    }

    void text(std::string_view text) {
        if (!inVerse_ || dropDepth_ > 0 || colophonEnd_) return;
        // Expat hands on each line end as text of its own, and names the
        // line that text begins on.
        verse_.onLine(line());
        for (char c : text) verse_.text += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
        if (verse_.text.size() > maxVerseBytes) throw overVerseLimit(here());
    }

    Element verse(const XML_Char** attributes) {
        // An end milestone is itself an element with an end; Other keeps that end from doing
        // anything more.
        if (attribute(attributes, "eID")) {
            finishVerse();
            return Element::Other;
        }
        const char* start = attribute(attributes, "sID");
        const char* ids = attribute(attributes, "osisID");
        if (!ids) ids = start;
        // A new verse closes a milestone verse that is still open, before its record is
        // overwritten.
        finishVerse();
        // Set before the ids are read, so that a refusal shows this line and not the verse before.
        verse_.place = {file_, line(), {}, 0, 0};
        if (!ids) refuse("a verse without an osisID");
        // "Matt.1.2 Matt.1.3": a bridge, one record for all its verses.
        std::string_view list(ids);
        std::optional<VerseId> first, last;
        while (!(list = trimmed(list)).empty()) {
            std::string_view one = list.substr(0, list.find_first_of(" \t\r\n"));
            list.remove_prefix(one.size());
            auto id = verseId(one);
            if (!id) refuse("the osisID \"" + std::string(ids) + "\" names no verse (as in Matt.1.1)");
            // Each further id must have the same book and chapter and a higher verse than the
            // last. "Matt.1.2 Matt.1.3" gives verse 2 with lastVerse 3; the reverse order is
            // refused, and so is a repeated id.
            if (first && (id->book != first->book || id->chapter != first->chapter || id->verse <= last->verse))
                refuse("the osisID \"" + std::string(ids) + "\" names no run of verses in one chapter");
            if (!first) first = id;
            last = id;
        }
        // An osisID of nothing but spaces gets past the first check and is caught here.
        if (!first) refuse("a verse without an osisID");
        verse_.place = {file_, line(), first->book, first->chapter, first->verse};
        verse_.lastVerse = last->verse;
        inVerse_ = true;
        // The start milestone's own end follows at once and must not close the verse, so only a
        // container returns VerseContainer.
        return start ? Element::Other : Element::VerseContainer;
    }

    // Several ends may call this for one verse, such as </verse> and then </chapter>. The flag is
    // cleared first, so the verse is handed on once, even if the sink throws.
    void finishVerse() {
        if (!inVerse_) return;
        inVerse_ = false;
        handOnVerse(sink_, verse_);
    }

    std::string file_;
    VerseSink& sink_;
    XML_Parser parser_;
    std::exception_ptr failure_;
    bool rootSeen_ = false;
    std::vector<Element> open_;  // the elements open at this point
    int dropDepth_ = 0;          // inside a note, a title or a colophon: elements open since it began
    std::optional<std::string> colophonEnd_;  // between a colophon's milestones: the eID that ends them
    bool inVerse_ = false;
    VerseRecord verse_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace

// The reader serves one source only; its destructor frees the parser also when the reading throws.
void readOsis(ByteSource& source, const std::string& file, VerseSink& sink) {
    OsisReader reader(file, sink);
    reader.read(source);
}
