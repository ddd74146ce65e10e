// Writes a small sample data set: the 27 book files in the layout the
// program reads (code page 852, CR LF, a title line, "ROZDZIAŁ n" headings,
// numbered verses with continuation lines, footnote lines starting with
// '@', '$' or '&', some books ending with the byte 26), and the empty result
// directories slownik/dat and slownik/wrs.
//
// The texts are sentences written for this sample, not a translation: they
// speak of what a reader of the New Testament looks for first (Jezus, Pan,
// Bóg, Duch, miłość, łaska, wiara, pokój, światło, słowo, droga), so that a
// first search finds something in every book.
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
    {"Mateusz", "OPOWIEŚĆ O NAUCZYCIELU Z GALILEI", 2},
    {"Marek", "KRÓTKA OPOWIEŚĆ O DOBREJ NOWINIE", 2},
    {"Lukasz", "OPOWIEŚĆ SPISANA DLA PRZYJACIELA", 2},
    {"Jan", "OPOWIEŚĆ O SŁOWIE I ŚWIETLE", 2},
    {"Dzieje", "DZIEJE PIERWSZYCH UCZNIÓW", 2},
    {"Rzymian", "LIST O WIERZE I ŁASCE", 2},
    {"1Kor", "PIERWSZY LIST O MIŁOŚCI", 2},
    {"2Kor", "DRUGI LIST O MIŁOŚCI", 1},
    {"Galacjan", "LIST O WOLNOŚCI", 1},
    {"Efezjan", "LIST O JEDNOŚCI", 2},
    {"Filipian", "LIST O RADOŚCI", 1},
    {"Kolosan", "LIST O PEŁNI", 1},
    {"1Tes", "PIERWSZY LIST O NADZIEI", 1},
    {"2Tes", "DRUGI LIST O NADZIEI", 1},
    {"1Tym", "PIERWSZY LIST DO UCZNIA", 2},
    {"2Tym", "DRUGI LIST DO UCZNIA", 1},
    {"Tytusa", "LIST O DOBRYCH CZYNACH", 1},
    {"Filemona", "KRÓTKI LIST O PRZEBACZENIU", 1},
    {"Hebr", "LIST O WIERNOŚCI", 2},
    {"Jakuba", "LIST O WIERZE I CZYNACH", 1},
    {"1Piotra", "PIERWSZY LIST O NADZIEI ŻYWEJ", 2},
    {"2Piotra", "DRUGI LIST O CZUWANIU", 1},
    {"1Jana", "PIERWSZE SŁOWO O MIŁOŚCI", 2},
    {"2Jana", "DRUGIE SŁOWO O PRAWDZIE", 1},
    {"3Jana", "TRZECIE SŁOWO O GOŚCINIE", 1},
    {"Judy", "KRÓTKA PRZESTROGA", 1},
    {"Obj", "WIDZENIE NOWEGO NIEBA", 2},
};

// Sentences of the verses. No digits: a digit in the text would start a
// verse number.
const char* const sentences[] = {
    "Jezus szedł drogą nad jeziorem i nauczał tych, którzy szli za Nim.",
    "Bóg jest miłość, a kto trwa w miłości, w Bogu trwa.",
    "Łaska i pokój wam wszystkim, od Boga i od Pana naszego Jezusa.",
    "Pan jest blisko, nie troszczcie się o nic, lecz módlcie się.",
    "Wiara rodzi się ze słuchania, a słuchanie przez słowo.",
    "Jezus wziął chleb, odmówił błogosławieństwo i dał uczniom.",
    "Duch Święty przyszedł na nich i mówili z odwagą.",
    "Miłość jest cierpliwa i łaskawa, nie szuka swego.",
    "Wąska jest droga, która prowadzi do życia, i niewielu ją znajduje.",
    "Wy jesteście światłem świata, niech wasze światło świeci.",
    "Jezus powiedział: Pójdź za Mną, a Szymon zostawił sieci.",
    "Z łaski jesteście zbawieni przez wiarę, a to nie z was.",
    "Pokój zostawiam wam, pokój mój daję wam.",
    "Błogosławieni cisi, albowiem oni posiądą ziemię.",
    "Ojciec, który widzi w ukryciu, odda tobie.",
    "Pan Jezus uzdrowił chorego i rzekł mu: Wstań i idź.",
    "Królestwo Boże jest podobne do ziarna gorczycy.",
    "Słowo stało się ciałem i zamieszkało wśród nas.",
    "Kto ma uszy do słuchania, niechaj słucha.",
    "Łódź płynęła po jeziorze, a Jezus spał na rufie.",
    "Nadzieja zawieść nie może, bo miłość Boża rozlana jest w sercach.",
    "Uczniowie pytali: Panie, naucz nas się modlić.",
    "Ja jestem drogą i prawdą, i życiem, mówi Jezus.",
    "Niech łaska Pana naszego będzie z duchem waszym.",
    "Bóg tak umiłował świat, że dał swego Syna.",
    "Wiara, nadzieja, miłość, te trzy, z nich zaś największa jest miłość.",
    "Przyszli do Jezusa celnicy i grzesznicy, aby Go słuchać.",
    "Pan jest moim pasterzem, niczego mi nie braknie.",
    "Kościół zbierał się w domu, łamał chleb i trwał w modlitwie.",
    "Dziękujcie Bogu za wszystko, bo taka jest Jego wola.",
    "Ślepy zawołał: Jezusie, Synu Dawida, zmiłuj się nade mną.",
    "Owoc Ducha to miłość, radość, pokój i cierpliwość.",
    "Żyjcie w zgodzie i pokoju, a Bóg, który jest miłość, pozostanie przy was.",
    "Nie bójcie się, oto zwiastuję wam radość wielką.",
    "Jezus jest wierny dziś tak samo, jak był wierny wczoraj.",
    "Czuwajcie, bo nie znacie dnia ani godziny.",
    "Przebaczajcie sobie nawzajem, jak i Pan wam przebaczył.",
};

// Footnotes, on lines of their own behind an exclusion mark.
const char* const notes[] = {
    "@ przypis: w niektórych odpisach brak imienia Jezus.",
    "$ uwaga: słowo łaska znaczy tu także dar.",
    "& odnośnik: por. słowo o miłości w drugim rozdziale.",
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
