// The forms search as a whole run of each edition on the in-memory console
// and file services: the result files, the screen, and a folder whose index
// is missing, damaged or made of other books.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/forms_index.h"
#include "search/search_driver.h"
#include "tests/search/scan_run.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_console.h"

namespace {

const std::string crlf = "\r\n";
const std::string rule = "{*************************}\r\n";
const std::string heading = "ROZDZIA\x9D ";
const std::string datPath = "slownik\\dat\\wynik.dat";
const std::string wrsPath = "slownik\\wrs\\wynik.wrs";

std::string ref(const std::string& text) { return text + std::string(18 - text.size(), ' '); }

// wiara and its forms, and wiarygodny, a word of its own.
FormsIndex wiaraIndex() {
    FormsIndex index;
    index.dictionaryVersion = "test";
    for (const char* form : {"wiara", "wiary", "wiar\xA9"})
        index.forms[form] = {{"wiara", LemmaSource::Dictionary, ""}};
    index.forms["wiarygodny"] = {{"wiarygodny", LemmaSource::Dictionary, ""}};
    return index;
}

// Every verse that holds a form of wiara holds "iar" once, and no other
// text does: the exact search for "iar" must then write the same records.
// A verse over two lines, a line longer than a record's line, a footnote,
// and a verse before a heading.
const std::string mateusz = "EWANGELIA\r\n\r\n" + heading + "1\r\n" +
                            "1 Twoja wiara\r\ncie\x88\x65 uzdrowi\x88\x61.\r\n"
                            "2 Nic tu nie ma.\r\n"
                            "3 Dla wiary " + std::string(60, 'x') + "\r\n"
                            "4 Nie ma @przypis\r\n"
                            "5 przez wiar\xA9 @przypis\r\n\r\n" +
                            heading + "2\r\n1 Wiara.\r\n";
const std::string obj = "OBJAWIENIE\r\n\r\n" + heading + "1\r\n1 Bez niej.\r\n\x1A";

// The books and their index, the index made of them as they stand.
class FormsFolder {
public:
    FormsFolder() {
        files.addDirectory("slownik\\dat");
        files.addDirectory("slownik\\wrs");
        addBook("Mateusz.txt", mateusz, 1'700'000'000);
        addBook("Obj.txt", obj, 1'700'000'100);
        writeIndex(wiaraIndex());
    }
    void addBook(const std::string& name, const std::string& text, std::int64_t time) {
        files.addFile(name, text);
        files.setModified(name, time);
        stamps.push_back({name, text.size(), time});
    }
    void writeIndex(FormsIndex index) {
        index.books = stamps;
        files.addFile(formsIndexPath, formsIndexText(index));
    }
    int run(Edition edition, const std::string& keys, SearchMode mode = SearchMode::Forms) {
        console.type(keys);
        return SearchDriver(edition, console, files, lockOnce, mode).run();
    }
    std::string row(int y) const { return trimmedRow(console.screen(), y); }

    MemoryFileSystem files;
    std::vector<BookStamp> stamps;
    ScriptedConsole console;
};

TEST(FormsDriver, TheResultFilesNameTheFormsAndHoldTheHitsAsTheExactSearchWrites) {
    const std::string header = "wiara (wiara, wiary, wiar\xA9)";
    const std::string references =
        ref("Mateusz.1,1") + ref("Mateusz.1,3") + ref("Mateusz.1,5") + ref("Mateusz.2,1") + crlf;
    const std::string records = ref("Mateusz.1,1") + crlf + "Twoja wiara\r\ncie\x88\x65 uzdrowi\x88\x61.\r\n" + crlf +
                                ref("Mateusz.1,3") + crlf + "Dla wiary " + std::string(60, 'x') + crlf +
                                ref("Mateusz.1,5") + crlf + "przez wiar\xA9 " + crlf + "ROZDZIA" + crlf +
                                ref("Mateusz.2,1") + crlf + "Wiara." + crlf + crlf;
    for (Edition edition : {Edition::Short, Edition::Extended}) {
        SCOPED_TRACE(edition == Edition::Short ? "short" : "extended");
        FormsFolder folder;
        EXPECT_EQ(folder.run(edition, "wiara\rwynik\r\r"), 0);
        EXPECT_EQ(folder.files.file(datPath), header + crlf + references + crlf);
        if (edition == Edition::Short) {
            EXPECT_FALSE(folder.files.file(wrsPath));
            continue;
        }
        EXPECT_EQ(folder.files.file(wrsPath), rule + header + crlf + rule + records);

        // The exact search's records of the same verses are the same bytes.
        FormsFolder exact;
        EXPECT_EQ(exact.run(edition, "iar\rwynik\r\r", SearchMode::Exact), 0);
        EXPECT_EQ(exact.files.file(datPath), "iar" + crlf + references + crlf);
        EXPECT_EQ(exact.files.file(wrsPath), rule + "iar" + crlf + rule + records);
    }
}

// A header longer than a phrase can be is written whole.
TEST(FormsDriver, AHeaderOfAnyLengthIsWrittenWhole) {
    FormsIndex index = wiaraIndex();
    std::string forms;
    for (int i = 0; i < 80; ++i) {
        const std::string form = "wiarka" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i);
        index.forms[form] = {{"wiara", LemmaSource::Dictionary, ""}};
    }
    FormsFolder folder;
    folder.writeIndex(index);
    EXPECT_EQ(folder.run(Edition::Extended, "Wiara\rwynik\r\r"), 0);
    const std::string dat = *folder.files.file(datPath);
    const std::string header = dat.substr(0, dat.find(crlf));
    EXPECT_GT(header.size(), 600u);
    EXPECT_TRUE(header.starts_with("Wiara (wiara, wiarkaa0, ")) << header;
    EXPECT_TRUE(header.ends_with(", wiary, wiar\xA9)")) << header;
    const std::string wrs = *folder.files.file(wrsPath);
    EXPECT_EQ(wrs.substr(0, rule.size() + header.size() + 2 + rule.size()), rule + header + crlf + rule);
}

TEST(FormsDriver, TheScreenNamesTheModeAndListsTheFormsBelowTheCount) {
    for (Edition edition : {Edition::Short, Edition::Extended}) {
        SCOPED_TRACE(edition == Edition::Short ? "short" : "extended");
        FormsFolder folder;
        // "ab" and Enter at the last wait: echoed where the Enter is read.
        EXPECT_EQ(folder.run(edition, "wiara\rwynik\rab\r"), 0);
        EXPECT_EQ(folder.row(21), edition == Edition::Short ? "Wersja skrocona. Wszystkie formy."
                                                            : "Wersja rozszerzona. Wszystkie formy.");
        EXPECT_EQ(folder.row(10), "Ksiega : Obj");
        EXPECT_EQ(folder.row(11), "Slowo to wystepuje w NT 4 razy");
        EXPECT_EQ(folder.row(12), "ab");
        EXPECT_EQ(folder.row(13), "wiara 2, wiary 1, wiar\xA9 1");
        EXPECT_EQ(folder.row(15), "Brak ksiegi : Judy") << "row 15 kept";
    }
    // Without Obj the count stands on row 16, and the forms on row 18.
    FormsFolder folder;
    folder.files.removeFile("Obj.txt");
    folder.stamps.pop_back();
    folder.writeIndex(wiaraIndex());
    EXPECT_EQ(folder.run(Edition::Short, "xyz wiary\rwynik\r\r"), 0);
    EXPECT_EQ(folder.row(16), "Slowo to wystepuje w NT 0 razy");
    EXPECT_EQ(folder.row(18), "Wyraz nieznany: xyz");
    EXPECT_EQ(folder.row(19), "");
}

// The words of a search without --forms are the exact search's, whatever
// index the folder holds.
TEST(FormsDriver, TheExactSearchReadsNoIndex) {
    FormsFolder folder;
    folder.files.addFile(formsIndexPath, "damaged");
    EXPECT_EQ(folder.run(Edition::Short, "wiara\rwynik\r\r", SearchMode::Exact), 0);
    EXPECT_EQ(folder.row(21), "Wersja skrocona.");
    EXPECT_EQ(folder.row(11), "Slowo to wystepuje w NT 1 razy");
}

// A folder whose index is missing, damaged or made of other books: the
// line that says so from row 1, the error stop below it, its status, and
// no question asked and no result file opened.
TEST(FormsDriver, AMissingOrStaleIndexIsRefusedBeforeAnythingIsAsked) {
    const std::string missingLine = "Brak indeksu form: uruchom ntsearch-import --index .";
    const std::string staleLine = "Indeks form nieaktualny: uruchom ntsearch-import --index .";
    const std::string missingStop = "Runtime error 002 at open slownik\\formy.txt.";
    const std::string staleStop = "Runtime error 013 at check slownik\\formy.txt.";
    struct Case {
        const char* name;
        void (*change)(FormsFolder&);
        int status;
        std::string line, stop;
    };
    const Case cases[] = {
        {"no index", [](FormsFolder& f) { f.files.removeFile(formsIndexPath); }, 2, missingLine, missingStop},
        {"no slownik",
         [](FormsFolder& f) {
             f.files.removeFile(formsIndexPath);
             f.files.removeDirectory("slownik\\dat");
             f.files.removeDirectory("slownik\\wrs");
             f.files.removeDirectory("slownik");
         },
         3, missingLine, "Runtime error 003 at open slownik\\formy.txt."},
        {"a book's time differs", [](FormsFolder& f) { f.files.setModified("Obj.txt", 1'700'000'101); }, 13, staleLine,
         staleStop},
        {"a book's size differs",
         [](FormsFolder& f) {
             f.files.addFile("Obj.txt", obj + " ");
             f.files.setModified("Obj.txt", 1'700'000'100);
         },
         13, staleLine, staleStop},
        {"a book the index does not name", [](FormsFolder& f) { f.files.addFile("Judy.txt", "1 a\r\n"); }, 13,
         staleLine, staleStop},
        {"a book the index names is gone", [](FormsFolder& f) { f.files.removeFile("Obj.txt"); }, 13, staleLine,
         staleStop},
        {"a damaged index", [](FormsFolder& f) { f.files.addFile(formsIndexPath, "ntsearch forms index 1\r\nx"); }, 13,
         staleLine, staleStop},
        {"an index that names a file that is no book",
         [](FormsFolder& f) {
             f.stamps.push_back({"Inny.txt", 1, 1});
             f.writeIndex(wiaraIndex());
         },
         13, staleLine, staleStop},
    };
    for (Edition edition : {Edition::Short, Edition::Extended}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (edition == Edition::Short ? ", short" : ", extended"));
            FormsFolder folder;
            c.change(folder);
            const std::vector<std::string> before = folder.files.listing();
            EXPECT_EQ(folder.run(edition, "wiara\rwynik\r\r"), c.status);
            EXPECT_EQ(folder.row(1), c.line);
            EXPECT_EQ(folder.row(2), c.stop);
            EXPECT_EQ(folder.row(3), "");
            EXPECT_EQ(folder.row(21), edition == Edition::Short ? "Wersja skrocona. Wszystkie formy."
                                                                : "Wersja rozszerzona. Wszystkie formy.");
            EXPECT_EQ(folder.files.listing(), before) << "no result file opened";
            EXPECT_EQ(folder.console.keysLeft(), 13u) << "nothing asked";
        }
    }
}

// A folder that stands where a book would is no book to the index either,
// as it is none to the search: the book is missing, the index matches.
TEST(FormsDriver, AFolderInABooksPlaceIsAMissingBook) {
    FormsFolder folder;
    folder.files.addDirectory("Judy.txt");
    EXPECT_EQ(folder.run(Edition::Short, "wiara\rwynik\r\r"), 0);
    EXPECT_EQ(folder.row(15), "Brak ksiegi : Judy");
    EXPECT_EQ(folder.row(11), "Slowo to wystepuje w NT 4 razy");
}

// Between the questions and the books an import may put new books in
// place: the index is held against the books again under their lock, and a
// stale one is refused below the last question.
TEST(FormsDriver, AnIndexThatGoesStaleWhileTheQuestionsAreAskedIsRefusedUnderTheLock) {
    FormsFolder folder;
    folder.files.onChange([&](std::string_view change, const std::string&) {
        if (change == "lock") folder.files.setModified("Mateusz.txt", 1'800'000'000);
        return DosError::None;
    });
    const std::vector<std::string> before = folder.files.listing();
    EXPECT_EQ(folder.run(Edition::Extended, "wiara\rwynik\r\r"), 13);
    EXPECT_EQ(folder.row(1), "Jakiego wyrazenia szukac :  wiara");
    EXPECT_EQ(folder.row(3), "Indeks form nieaktualny: uruchom ntsearch-import --index .");
    EXPECT_EQ(folder.row(4), "Runtime error 013 at check slownik\\formy.txt.");
    EXPECT_EQ(folder.files.listing(), before) << "no result file opened";
}

// The lock comes before the second check: a lock held by an import is
// refused as in the exact search, the index read and the questions asked.
TEST(FormsDriver, TheBooksLockComesBeforeTheSecondCheck) {
    FormsFolder folder;
    const std::unique_ptr<FolderLock> held = folder.files.holdLock("slownik", LockMode::Exclusive);
    EXPECT_EQ(folder.run(Edition::Short, "wiara\rwynik\r\r"), 32);
    EXPECT_EQ(folder.row(2).substr(0, 31), "Podaj nazwe pliku wynikowego : ");
    EXPECT_NE(folder.row(2).find("Runtime error 032 at lock slownik."), std::string::npos) << folder.row(2);
}

}  // namespace

namespace {

// The records of a context file after its header, each from its
// reference line (a book's name, a point, and 18 bytes in all) to the next.
std::vector<std::string> recordsOf(const std::string& context, const std::vector<Book>& books) {
    const auto isReference = [&](std::string_view line) {
        return line.size() == 18 && std::any_of(books.begin(), books.end(), [&](const Book& book) {
                   return line.starts_with(book.name + ".") && line.find(',') != std::string_view::npos;
               });
    };
    std::vector<std::string> records;
    std::size_t at = 0;
    for (int line = 0; line < 3; ++line) at = context.find(crlf, at) + 2;
    for (std::size_t end = at; at < context.size(); at = end) {
        end = context.find(crlf, at) + 2;
        const auto lineAt = [&](std::size_t from) {
            return std::string_view(context).substr(from, context.find(crlf, from) - from);
        };
        while (end < context.size() && !isReference(lineAt(end))) end = context.find(crlf, end) + 2;
        records.push_back(context.substr(at, end - at));
    }
    return records;
}

}  // namespace

// On the real text: every verse record of a forms search is the record the
// exact search writes for the same verse. "ezus" stands in every verse that
// holds the word jezus, in either case, so the exact search records them all.
TEST(FormsDriver, OnTheRealTextEachVerseRecordIsTheExactSearchs) {
    const std::vector<Book> books = corpusBooks();
    if (books.empty()) GTEST_SKIP() << corpusNotFound();
    const auto folderWith = [&](MemoryFileSystem& files) {
        files.addDirectory("slownik\\dat");
        files.addDirectory("slownik\\wrs");
        FormsIndex index;
        index.dictionaryVersion = "test";
        index.forms["jezus"] = {{"jezus", LemmaSource::Dictionary, ""}};
        for (const Book& book : books) {
            files.addFile(book.name + ".txt", book.text);
            index.books.push_back({book.name + ".txt", book.text.size(), 0});
        }
        files.addFile(formsIndexPath, formsIndexText(index));
    };
    MemoryFileSystem forms, exact;
    folderWith(forms);
    folderWith(exact);
    ScriptedConsole formsConsole, exactConsole;
    formsConsole.type("jezus\rwynik\r\r");
    exactConsole.type("ezus\rwynik\r\r");
    ASSERT_EQ(SearchDriver(Edition::Extended, formsConsole, forms, lockOnce, SearchMode::Forms).run(), 0);
    ASSERT_EQ(SearchDriver(Edition::Extended, exactConsole, exact, lockOnce, SearchMode::Exact).run(), 0);
    const std::vector<std::string> found = recordsOf(*forms.file(wrsPath), books);
    const std::vector<std::string> all = recordsOf(*exact.file(wrsPath), books);
    EXPECT_GT(found.size(), 500u);
    EXPECT_LT(found.size(), all.size());
    std::size_t next = 0;
    for (const std::string& record : found) {
        while (next < all.size() && all[next] != record) ++next;
        ASSERT_LT(next, all.size()) << "no such record of the exact search, in its order:\n" << record;
    }
}
