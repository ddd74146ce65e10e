// The shared corpus written out in each form, with the markup of a real
// export, and read back: every verse holds the corpus's words.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/support/corpus.h"
#include "import/readers.h"
#include "tests/import/corpus_forms.h"
#include "tests/import/reader_support.h"
#include "tests/support/memory_streams.h"

namespace {

// The verses by the book's name as the source gives it; a bridge's other
// verses empty, as the importer writes them.
class CollectingSink : public VerseSink {
public:
    void verse(VerseRecord&& record) override {
        VerseTexts& book = books[record.place.book];
        book[{record.place.chapter, record.place.verse}] = collapsed(record.text);
        for (std::uint32_t v = record.place.verse + 1; v <= record.lastVerse; ++v) book[{record.place.chapter, v}] = "";
    }
    void notice(const SourcePlace&, std::string) override {}
    void colophon(const SourcePlace&) override {}

    std::map<std::string, VerseTexts> books;
};

struct FormCase {
    const char* name;
    Reader reader;
    std::string (*name27)(std::size_t book);  // the name the form gives each book
    std::set<std::string> others;             // the books outside the New Testament it holds
    bool bridge;
};

const FormCase formCases[] = {
    {"imp", readImp, [](std::size_t b) { return std::string(formBookNames[b].sword); }, {"Genesis", "Malachi", "I Esdras"},
     false},
    {"csv", readCsv, [](std::size_t b) { return std::to_string(b + 40); }, {"1", "39", "67"}, true},
    {"osis", readOsis, [](std::size_t b) { return std::string(formBookNames[b].osis); }, {"Gen", "Mal", "1Esd"}, true},
    {"usfm", readUsfm, [](std::size_t b) { return std::string(formBookNames[b].usfm); }, {"GEN", "MAL", "TOB"}, true},
};

std::vector<std::pair<std::string, std::string>> written(const std::string& form, const std::vector<CorpusBook>& books) {
    if (form == "imp") return {{"gdanska.imp", writeImp(books)}};
    if (form == "csv") return {{"gdanska.csv", writeCsv(books)}};
    if (form == "osis") return {{"gdanska.xml", writeOsis(books)}};
    return writeUsfm(books);
}

TEST(RoundTrip, EachFormReadBackHoldsTheCorpusWords) {
    auto books = readCorpus(NTSEARCH_CORPUS_DIR);
    if (!books) GTEST_SKIP() << corpusNotFound();
    for (const FormCase& f : formCases) {
        SCOPED_TRACE(f.name);
        CollectingSink sink;
        for (const auto& [file, bytes] : written(f.name, *books)) {
            EXPECT_EQ(recogniseForm(std::string_view(bytes).substr(0, 4096)), formFromName(f.name)) << file;
            MemorySource source(bytes);
            try {
                f.reader(source, file, sink);
            } catch (const ImportRefused& refused) {
                FAIL() << file << ":" << refused.place.line << ": " << refused.message;
            }
        }
        std::set<std::string> others;
        for (const auto& [name, verses] : sink.books) others.insert(name);
        for (std::size_t b = 0; b < books->size(); ++b) {
            std::string name = f.name27(b);
            ASSERT_TRUE(sink.books.count(name)) << name;
            others.erase(name);
            EXPECT_EQ(firstDifference((*books)[b].file, expectedVerses(*books, b, f.bridge), sink.books[name]), "");
        }
        EXPECT_EQ(others, f.others);
    }
}

}  // namespace
