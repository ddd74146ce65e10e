#include "search/search_driver.h"

#include <memory>
#include <optional>
#include <string>

#include "editor/line_editor.h"
#include "common/dos_error.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "search/book_scan.h"
#include "search/book_table.h"
#include "search/reference_list.h"
#include "search/verse_context.h"

namespace {

constexpr std::string_view referenceDir = "slownik\\dat\\";
constexpr std::string_view contextDir = "slownik\\wrs\\";

struct EditionTexts {
    std::string_view banner;    // row 21
    std::string_view question;  // after "Taki plik juz istnieje. "
    bool questionLineEnd;
    std::string_view questionRow5;  // empty: none
};

constexpr EditionTexts extendedTexts{
    "Wersja rozszerzona.",
    "Czy dopisacac informacje o wyrazeniu do podanego pliku t/n/z ?",
    true,
    "   z - kasowanie starej zawartosci pliku",
};
constexpr EditionTexts shortTexts{
    "Wersja skrocona.",
    "Czy dopisacac informacje o wyrazeniu do podanego pliku t/n/z",
    false,
    "",
};

bool isAppend(char answer) { return answer == 't' || answer == 'T'; }
bool isEmptying(char answer) { return answer == 'z' || answer == 'Z'; }
bool isAnswer(std::uint8_t key) {
    switch (key) {
        case 't': case 'T': case 'n': case 'N': case 'z': case 'Z': return true;
        default: return false;
    }
}

// Opens a result file as answer says: appended to on t/T, else created new.
// The file is not changed yet when appending; FileWriter::begin() does that.
std::unique_ptr<FileWriter> openResult(const DosFileSystem& files, const Text& path, char answer) {
    std::unique_ptr<ByteSink> sink;
    if (isAppend(answer))
        check(files.openAppend(path, sink), "append " + path.str());
    else
        check(files.create(path, sink), "create " + path.str());
    return std::make_unique<FileWriter>(std::move(sink), path.str());
}

std::string threeDigits(int number) {
    std::string digits = std::to_string(number);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return digits;
}

}  // namespace

SearchDriver::SearchDriver(Edition edition, Console& console, const DosFileSystem& files)
    : edition_(edition), console_(console), files_(files) {}

int SearchDriver::run() {
    try {
        search();
        return 0;
    } catch (const DosFailure& failure) {
        const int number = static_cast<int>(failure.error);
        try {
            console_.write("Runtime error " + threeDigits(number) + " at " + failure.place + ".\r\n");
        } catch (const BreakRequested&) {
            // A break pending when the failure came wins, as at any console write.
            return 255;
        }
        return number;
    } catch (const BreakRequested&) {
        return 255;
    }
}

void SearchDriver::search() {
    const bool extended = edition_ == Edition::Extended;
    const EditionTexts& texts = extended ? extendedTexts : shortTexts;
    const BookTable books = makeBookTable();
    LineEditor editor(console_);
    ScanState state;

    console_.setAttribute(Attr::Normal);
    console_.clearScreen();
    state.perLine = 0;

    console_.gotoXY(1, 21);
    console_.write(texts.banner);
    console_.gotoXY(1, 23);
    console_.write("");

    console_.gotoXY(1, 1);
    console_.write("Jakiego wyrazenia szukac : ");
    state.phrase = editor.editField(29, 1, 20, Text());

    // The result name, asked again for as long as the user answers n.
    char answer = ' ';
    Text outName;
    Text referencePath;
    bool exists = false;
    do {
        console_.gotoXY(1, 2);
        console_.write("Podaj nazwe pliku wynikowego : ");
        outName = editor.editField(32, 2, 8, Text());
        referencePath = concat({referenceDir, outName, ".dat"});
        exists = files_.exists(referencePath);
        if (exists) {
            console_.gotoXY(1, 3);
            console_.writeLine("Taki plik juz istnieje. ");
            if (texts.questionLineEnd)
                console_.writeLine(texts.question);
            else
                console_.write(texts.question);
            if (!texts.questionRow5.empty()) {
                console_.gotoXY(1, 5);
                console_.write(texts.questionRow5);
            }
            std::uint8_t key = 0;
            do key = console_.readKey();
            while (!isAnswer(key));
            answer = static_cast<char>(key);
        }
    } while (!(isAppend(answer) || !exists || isEmptying(answer)));

    // Both files are open before either is changed or written.
    std::unique_ptr<FileWriter> referenceFile = openResult(files_, referencePath, answer);
    std::unique_ptr<FileWriter> contextFile;
    if (extended) contextFile = openResult(files_, concat({contextDir, outName, ".wrs"}), answer);
    referenceFile->begin();
    if (contextFile) contextFile->begin();

    ReferenceList references(*referenceFile);
    references.beginBlock(state.phrase);
    std::optional<VerseContext> context;
    if (contextFile) {
        context.emplace(*contextFile);
        context->writeHeader(state.phrase);
    }

    state.chapterMarker = "ROZDZIA";
    console_.setAttribute(Attr::Normal);
    state.total = 0;
    state.pending = false;

    for (const BookName& name : books) {
        const Text bookPath = concat({name, ".txt"});
        if (!files_.exists(bookPath)) {
            console_.gotoXY(1, 15);
            console_.write(concat({"Brak ksiegi : ", name, "                         "}));
            continue;
        }
        if (context) context->startBook();
        state.bookName = name;
        console_.gotoXY(1, 10);
        console_.write("                          ");
        console_.gotoXY(1, 10);
        console_.write(concat({"Ksiega : ", name}));
        // A scan makes no console call: what stands must be shown now.
        console_.present();

        std::unique_ptr<ByteSource> source;
        check(files_.openRead(bookPath, source), "open " + bookPath.str());
        FileReader book(std::move(source), bookPath.str());
        scanEditionBook(state, book, references, context ? &*context : nullptr);
        book.close();
    }

    references.endBlock(state);
    referenceFile->close();
    if (contextFile) contextFile->close();

    console_.write("\r\n");
    console_.writeLine("Slowo to wystepuje w NT " + std::to_string(state.total) + " razy");
    console_.readLine();
}
