// Writes a small sample data set: the 27 book files in the layout the
// program reads (code page 852, CR LF, a title line, "ROZDZIAŁ n" headings,
// numbered verses with continuation lines, footnote lines starting with
// '@', '$' or '&', some books ending with the byte 26), and the empty result
// directories slownik/dat and slownik/wrs.
//
// The texts are plain sentences written for this sample; a few words
// ("droga", "pokój", "chleb", "światło", "słowo") recur across the books so
// that a first search finds something.
//
// Usage: make_sample OUTPUT_DIRECTORY

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Book {
    const char* name;   // the file is this name followed by ".txt"
    const char* title;  // upper case, no digits
    int chapters;
};

const Book books[] = {
    {"Mateusz", "KSIĘGA O DRODZE", 3},
    {"Marek", "OPOWIEŚĆ O ŻNIWACH", 2},
    {"Lukasz", "PIEŚŃ O ŹRÓDLE", 3},
    {"Jan", "KSIĘGA O ŁĄCE", 2},
    {"Dzieje", "DZIEJE WĘDROWCÓW", 3},
    {"Rzymian", "LIST DO MIESZKAŃCÓW MIASTA", 2},
    {"1Kor", "PIERWSZY LIST O CHLEBIE", 2},
    {"2Kor", "DRUGI LIST O CHLEBIE", 2},
    {"Galacjan", "LIST O GÓRACH", 2},
    {"Efezjan", "LIST O MORZU", 2},
    {"Filipian", "LIST O PRZYJAŹNI", 2},
    {"Kolosan", "LIST O OGRODZIE", 2},
    {"1Tes", "PIERWSZY LIST O ŚWIETLE", 2},
    {"2Tes", "DRUGI LIST O ŚWIETLE", 1},
    {"1Tym", "PIERWSZY LIST DO UCZNIA", 2},
    {"2Tym", "DRUGI LIST DO UCZNIA", 2},
    {"Tytusa", "LIST O DOMU", 1},
    {"Filemona", "KRÓTKI LIST O GOŚCINIE", 1},
    {"Hebr", "LIST O PODRÓŻY", 3},
    {"Jakuba", "LIST O PRACY", 2},
    {"1Piotra", "PIERWSZY LIST O RZECE", 2},
    {"2Piotra", "DRUGI LIST O RZECE", 1},
    {"1Jana", "PIERWSZE SŁOWO O POKOJU", 2},
    {"2Jana", "DRUGIE SŁOWO O POKOJU", 1},
    {"3Jana", "TRZECIE SŁOWO O POKOJU", 1},
    {"Judy", "KRÓTKA PRZESTROGA", 1},
    {"Obj", "WIDZENIE NOWEGO DNIA", 3},
};

// Sentences of the verses. No digits: a digit in the text would start a
// verse number.
const char* const sentences[] = {
    "Droga do domu prowadziła przez las i przez łąkę.",
    "Niech pokój będzie z wami w każdym domu.",
    "Światło lampy padało na stół i na chleb.",
    "Szli razem tą samą drogą aż do wieczora.",
    "Kto szuka ciszy, ten znajdzie w niej pokój.",
    "Dobre słowo otwiera serce jak klucz otwiera drzwi.",
    "Nad jeziorem wstawał mglisty, chłodny poranek.",
    "Dzieci śpiewały piosenkę o źródle i o żurawiach.",
    "Gospodarz podał gościom chleb, sól i wodę.",
    "Wiatr szumiał w gałęziach starych dębów.",
    "Każda droga ma swój początek i swój koniec.",
    "W małej izbie paliła się jedna świeca.",
    "Pokój i dobro niech mieszkają w naszych sercach.",
    "Ojciec naprawiał wóz, a matka piekła chleb.",
    "Młody pasterz liczył owce przy studni.",
    "Łódź płynęła powoli w stronę brzegu.",
    "Ścieżka przez góry była wąska i kamienista.",
    "Żołnierze wracali do domów po długiej zimie.",
    "Ogień w kominku grzał zmęczone dłonie.",
    "Na targu kupcy sprzedawali jabłka i miód.",
    "Przyjaciel to ktoś, kto idzie z tobą w drogę.",
    "Nocą gwiazdy świeciły jasno nad doliną.",
    "Zapytał ich, dokąd prowadzi ta droga.",
    "Odpowiedzieli mu, że droga wiedzie nad morze.",
    "Ćwierkanie wróbli obudziło całą wieś.",
    "Ślad na śniegu prowadził aż pod same drzwi.",
    "Nie bój się, bo pokój jest blisko.",
    "Wszyscy usiedli przy wspólnym stole.",
    "Źródło biło spod skały czystą, zimną wodą.",
    "Słońce zaszło, a pokój wrócił do doliny.",
    "Stare słowo mówi, że światło jest silniejsze od nocy.",
    "Wędrowiec dzielił się chlebem z każdym, kogo spotkał.",
    "Mądry człowiek waży każde słowo, zanim je wypowie.",
    "Kiedy zapadł zmrok, zapalili światło w oknach.",
};

// Footnotes, on lines of their own behind an exclusion mark.
const char* const notes[] = {
    "@ przypis: w starszych odpisach brak tego zdania.",
    "$ uwaga: słowo droga znaczy tu także ścieżkę.",
    "& odnośnik: por. opowieść o źródle.",
    "@ przypis: tu kończy się pierwsza część opowieści.",
};

// Code page 852 of the characters used above: ASCII and the Polish letters.
bool toCp852(std::string_view utf8, std::string& out) {
    struct Letter {
        char32_t unicode;
        unsigned char cp852;
    };
    static const Letter letters[] = {
        {U'ą', 165}, {U'ć', 134}, {U'ę', 169}, {U'ł', 136}, {U'ń', 228}, {U'ó', 162},
        {U'ś', 152}, {U'ź', 171}, {U'ż', 190}, {U'Ą', 164}, {U'Ć', 143}, {U'Ę', 168},
        {U'Ł', 157}, {U'Ń', 227}, {U'Ó', 224}, {U'Ś', 151}, {U'Ź', 141}, {U'Ż', 189},
    };
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) != 0xC0 || i + 1 >= utf8.size()) return false;  // only 2-byte letters occur
        char32_t c = (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
        i += 2;
        bool found = false;
        for (const Letter& l : letters) {
            if (l.unicode == c) {
                out += static_cast<char>(l.cp852);
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// Splits a verse's text into lines of at most width characters (counted in
// UTF-8 bytes, which only makes the lines shorter), breaking at spaces.
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The text of one book, in UTF-8 with CR LF line ends.
std::string bookText(int index, const Book& book, unsigned& counter) {
    constexpr std::size_t sentenceCount = sizeof sentences / sizeof sentences[0];
    constexpr std::size_t noteCount = sizeof notes / sizeof notes[0];
    std::string text = std::string(book.title) + "\r\n";
    for (int chapter = 1; chapter <= book.chapters; ++chapter) {
        text += "\r\nROZDZIAŁ " + std::to_string(chapter) + "\r\n";
        int verses = 3 + (index + chapter) % 5;
        for (int verse = 1; verse <= verses; ++verse) {
            ++counter;
            std::string content = sentences[(counter * 7 + static_cast<unsigned>(index)) % sentenceCount];
            if (counter % 3 == 0) {
                content += ' ';
                content += sentences[(counter * 11 + 5) % sentenceCount];
            }
            std::vector<std::string> lines = wrap(std::to_string(verse) + " " + content, 60);
            for (const std::string& line : lines) text += line + "\r\n";
            if (counter % 5 == 0) text += std::string(notes[(counter / 5) % noteCount]) + "\r\n";
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample OUTPUT_DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code error;
    std::filesystem::create_directories(out / "slownik" / "dat", error);
    if (!error) std::filesystem::create_directories(out / "slownik" / "wrs", error);
    if (error) {
        std::cerr << "make_sample: " << out.string() << ": " << error.message() << '\n';
        return 1;
    }
    unsigned counter = 0;
    int index = 0;
    for (const Book& book : books) {
        std::string bytes;
        if (!toCp852(bookText(index, book, counter), bytes)) {
            std::cerr << "make_sample: a character of " << book.name << " has no code page 852 byte\n";
            return 1;
        }
        // Half of the books end with the end-of-text byte, as files saved by
        // DOS editors often do.
        if (index % 2 == 0) bytes += '\x1a';
        const std::filesystem::path file = out / (std::string(book.name) + ".txt");
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream << bytes;
        stream.close();
        if (!stream) {
            std::cerr << "make_sample: cannot write " << file.string() << '\n';
            return 1;
        }
        ++index;
    }
    return 0;
}
