#pragma once
// The forms index of a data directory, slownik/formy.txt: for every word
// of the books' verses, in lower case, the lemmas it is a form of and where
// each came from. The importer writes it; the editions' --forms search
// reads it. Plain text in code page 852, CR LF after every line:
//
//   ntsearch forms index 1<TAB>dictionary VERSION<TAB>Mateusz.txt SIZE MTIME<TAB>...
//   wiarę<TAB>wiara dictionary
//   rzecz<TAB>rzecz dictionary<TAB>rzec dictionary imperative
//   abyście<TAB>aby rule
//   faryzeuszowie<TAB>faryzeusz table
//   zzz
//
// The first line names the dictionary's version and, for each book file
// the index was made from, its size in bytes and modification time in
// seconds; a book whose size or time differs makes the index stale. Each
// further line is a form, then one field per lemma: the lemma in lower
// case, its source (dictionary, rule, table) and, for a reading that the
// search leaves out unless the form is typed itself, the rule that leaves
// it out. A form with no field has no lemma: it is searched as itself.
// The forms stand in increasing byte order, each once, so that a form is
// found by halving.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view formsIndexPath = "slownik\\formy.txt";

enum class LemmaSource : std::uint8_t { Dictionary, Rule, Table };

struct LemmaReading {
    std::string lemma;       // lower case, code page 852
    LemmaSource source = LemmaSource::Dictionary;
    std::string leftOutBy;   // the rule that leaves this reading out of a search; empty: none
};

struct BookStamp {
    std::string file;        // "Mateusz.txt"
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since the epoch
    friend bool operator==(const BookStamp&, const BookStamp&) = default;
};

struct FormsIndex {
    std::string dictionaryVersion;
    std::vector<BookStamp> books;
    std::map<std::string, std::vector<LemmaReading>> forms;  // lower-case form: its readings
};

std::string formsIndexText(const FormsIndex& index);
// None, with what is wrong in error, when text is no whole index.
std::optional<FormsIndex> parseFormsIndex(std::string_view text, std::string& error);

// The same index read in place: its fields are views into the text it was
// read from, which must outlive it. What a search reads at each run, at a
// fraction of the cost of building the map; a line and a reading take 16
// bytes each, as a search makes them anew at every run.
class ReadingView {
public:
    ReadingView() = default;
    // leftOutBy empty, or standing after lemma in the same line.
    ReadingView(std::string_view lemma, LemmaSource source, std::string_view leftOutBy);
    std::string_view lemma() const { return {lemma_, lemmaSize_}; }
    LemmaSource source() const { return source_; }
    // The rule that leaves this reading out of a search; empty: none.
    std::string_view leftOutBy() const { return {lemma_ + leftOutFrom_, leftOutSize_}; }

private:
    const char* lemma_ = nullptr;
    std::uint16_t lemmaSize_ = 0;
    std::uint16_t leftOutFrom_ = 0;  // from the lemma's first byte
    std::uint8_t leftOutSize_ = 0;
    LemmaSource source_ = LemmaSource::Dictionary;
};

struct FormsIndexView {
    class Line {
    public:
        Line() = default;
        Line(std::string_view form, std::uint32_t firstReading, std::uint32_t readingCount);
        std::string_view form() const { return {form_, formSize_}; }
        std::uint32_t firstReading() const { return firstReading_; }
        std::uint32_t readingCount() const { return readingCount_; }

    private:
        const char* form_ = nullptr;
        std::uint32_t firstReading_ = 0;  // in readings
        std::uint16_t formSize_ = 0;
        std::uint16_t readingCount_ = 0;
    };
    std::string_view dictionaryVersion;
    std::vector<BookStamp> books;
    std::vector<Line> lines;             // in increasing byte order of their forms
    std::vector<ReadingView> readings;   // line by line

    std::span<const ReadingView> readingsOf(const Line& line) const {
        return std::span<const ReadingView>(readings).subspan(line.firstReading(), line.readingCount());
    }
    // The line of a lower-case form; null when the index has none.
    const Line* find(std::string_view form) const;
};
// None, with what is wrong in error, when text is no whole index; the
// faults are parseFormsIndex's, and a form out of its order is one, as is
// a form or lemma of more than 65535 bytes, a rule of more than 255, or
// more than 65535 readings of a form (no dictionary has such).
std::optional<FormsIndexView> viewFormsIndex(std::string_view text, std::string& error);
