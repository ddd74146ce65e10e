#include "search/book_names.h"

#include <array>
#include <cassert>
#include <charconv>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "search/book_table.h"

namespace {

struct NewTestamentBook {
    std::string_view title;
    std::initializer_list<std::string_view> aliases;  // OSIS, USFM, SWORD's English name, others in use
};

// In the order of makeBookTable, whose names are aliases too.
const std::array<NewTestamentBook, 27> newTestament{{
    {"EWANGELIA WEDŁUG ŚW. MATEUSZA", {"Matt", "MAT", "Matthew", "Mt"}},
    {"EWANGELIA WEDŁUG ŚW. MARKA", {"Mark", "MRK", "Mk"}},
    {"EWANGELIA WEDŁUG ŚW. ŁUKASZA", {"Luke", "LUK", "Lk"}},
    {"EWANGELIA WEDŁUG ŚW. JANA", {"John", "JHN", "Jn"}},
    {"DZIEJE APOSTOLSKIE", {"Acts", "ACT"}},
    {"LIST DO RZYMIAN", {"Rom", "ROM", "Romans"}},
    {"PIERWSZY LIST DO KORYNTÓW", {"1Cor", "1CO", "I Corinthians"}},
    {"DRUGI LIST DO KORYNTÓW", {"2Cor", "2CO", "II Corinthians"}},
    {"LIST DO GALATÓW", {"Gal", "GAL", "Galatians"}},
    {"LIST DO EFEZÓW", {"Eph", "EPH", "Ephesians"}},
    {"LIST DO FILIPENSÓW", {"Phil", "PHP", "Philippians"}},
    {"LIST DO KOLOSENSÓW", {"Col", "COL", "Colossians"}},
    {"PIERWSZY LIST DO TESALONICENSÓW", {"1Thess", "1TH", "I Thessalonians"}},
    {"DRUGI LIST DO TESALONICENSÓW", {"2Thess", "2TH", "II Thessalonians"}},
    {"PIERWSZY LIST DO TYMOTEUSZA", {"1Tim", "1TI", "I Timothy"}},
    {"DRUGI LIST DO TYMOTEUSZA", {"2Tim", "2TI", "II Timothy"}},
    {"LIST DO TYTUSA", {"Titus", "TIT"}},
    {"LIST DO FILEMONA", {"Phlm", "PHM", "Philemon"}},
    {"LIST DO ŻYDÓW", {"Heb", "HEB", "Hebrews"}},
    {"LIST JAKÓBA", {"Jas", "JAS", "James"}},
    {"PIERWSZY LIST PIOTRA", {"1Pet", "1PE", "I Peter"}},
    {"DRUGI LIST PIOTRA", {"2Pet", "2PE", "II Peter"}},
    {"PIERWSZY LIST JANA", {"1John", "1JN", "I John"}},
    {"DRUGI LIST JANA", {"2John", "2JN", "II John"}},
    {"TRZECI LIST JANA", {"3John", "3JN", "III John"}},
    {"LIST JUDY", {"Jude", "JUD"}},
    {"OBJAWIENIE ŚW. JANA", {"Rev", "REV", "Revelation of John", "Revelation", "Apocalypse"}},
}};

// The books outside the New Testament: every book of SWORD's versifications
// (KJV, KJVA, NRSV(A), MT, Leningrad, Synodal, SynodalProt, Vulg, Catholic,
// Catholic2, LXX, Orthodox, Luther, German, the French ones) by English
// name and OSIS name, and USFM's other book codes (its peripheral books too).
constexpr std::string_view otherBooks[] = {
    // The Old Testament.
    "Genesis", "Gen", "GEN", "Exodus", "Exod", "EXO", "Leviticus", "Lev", "LEV", "Numbers", "Num", "NUM",
    "Deuteronomy", "Deut", "DEU", "Joshua", "Josh", "JOS", "Judges", "Judg", "JDG", "Ruth", "RUT",
    "I Samuel", "1Sam", "1SA", "II Samuel", "2Sam", "2SA", "I Kings", "1Kgs", "1KI", "II Kings", "2Kgs", "2KI",
    "I Chronicles", "1Chr", "1CH", "II Chronicles", "2Chr", "2CH", "Ezra", "EZR", "Nehemiah", "Neh", "NEH",
    "Esther", "Esth", "EST", "Job", "JOB", "Psalms", "Ps", "PSA", "Proverbs", "Prov", "PRO", "Ecclesiastes",
    "Eccl", "ECC", "Song of Solomon", "Song of Songs", "Song", "SNG", "Isaiah", "Isa", "ISA", "Jeremiah", "Jer",
    "JER", "Lamentations", "Lam", "LAM", "Ezekiel", "Ezek", "EZK", "Daniel", "Dan", "DAN", "Hosea", "Hos", "HOS",
    "Joel", "JOL", "Amos", "AMO", "Obadiah", "Obad", "OBA", "Jonah", "JON", "Micah", "Mic", "MIC", "Nahum", "Nah",
    "NAM", "Habakkuk", "Hab", "HAB", "Zephaniah", "Zeph", "ZEP", "Haggai", "Hag", "HAG", "Zechariah", "Zech",
    "ZEC", "Malachi", "Mal", "MAL",
    // The deuterocanonical books and the apocrypha.
    "Tobit", "Tob", "TOB", "Judith", "Jdt", "JDT", "Wisdom", "Wisdom of Solomon", "Wis", "WIS", "Sirach",
    "Ecclesiasticus", "Sir", "SIR", "Baruch", "Bar", "BAR", "Epistle of Jeremiah", "Letter of Jeremiah", "EpJer",
    "LJE", "I Esdras", "1Esd", "1ES", "II Esdras", "2Esd", "2ES", "III Esdras", "IV Esdras", "5EZ", "6EZ", "EZA",
    "I Maccabees", "1Macc", "1MA", "II Maccabees", "2Macc", "2MA", "III Maccabees", "3Macc", "3MA",
    "IV Maccabees", "4Macc", "4MA", "Prayer of Manasses", "Prayer of Manasseh", "PrMan", "MAN",
    "Additions to Esther", "Esther (Greek)", "AddEsth", "EsthGr", "ESG", "Prayer of Azariah", "PrAzar", "S3Y",
    "Susanna", "Sus", "SUS", "Bel and the Dragon", "Bel", "BEL", "Daniel (Greek)", "DanGr", "DAG", "Psalm 151",
    "Ps151", "PS2", "PS3", "Odes", "Odes of Solomon", "OdesSol", "ODA", "Psalms of Solomon", "PssSol", "PSS",
    "Laodiceans", "Epistle to the Laodiceans", "EpLao", "LAO", "I Enoch", "1En", "Enoch", "ENO", "Jubilees", "Jub",
    "JUB", "I Meqabyan", "II Meqabyan", "III Meqabyan", "1MQ", "2MQ", "3MQ", "Reproof", "REP", "IV Baruch", "4BA",
    "II Baruch", "2BA", "Letter of Baruch", "LBA", "Joshua (Greek)", "JSA", "Judges (Greek)", "JDB",
    "Tobit (Sinaiticus)", "TBS", "Susanna (Theodotion)", "SST", "Daniel (Theodotion)", "DNT",
    "Bel and the Dragon (Theodotion)", "BLT", "Esther (Septuagint)", "EsthLXX", "Ezra (Septuagint)",
    "Psalms of Solomon", "Apocalypse of Ezra",
    // USFM's books that are not books of the Bible.
    "FRT", "BAK", "OTH", "INT", "CNC", "GLO", "TDX", "NDX", "XXA", "XXB", "XXC", "XXD", "XXE", "XXF", "XXG",
};

// The key a name is looked up by: ASCII letters in lower case and digits;
// spaces, dots, hyphens, underscores and brackets go; a leading Roman
// number before a space becomes its digit ("II Kings" is "2kings").
std::string lookupKey(std::string_view name) {
    static constexpr std::pair<std::string_view, char> romans[] = {
        {"iii ", '3'}, {"ii ", '2'}, {"iv ", '4'}, {"i ", '1'}};
    std::string lower;
    lower.reserve(name.size());
    for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::string key;
    std::string_view rest = lower;
    for (const auto& [roman, digit] : romans) {
        if (rest.substr(0, roman.size()) == roman) {
            key += digit;
            rest.remove_prefix(roman.size());
            break;
        }
    }
    for (char c : rest)
        if (c != ' ' && c != '.' && c != '-' && c != '_' && c != '(' && c != ')') key += c;
    return key;
}

const std::unordered_map<std::string, BookMatch>& namedBooks() {
    static const std::unordered_map<std::string, BookMatch> books = [] {
        std::unordered_map<std::string, BookMatch> map;
        const BookTable table = makeBookTable();
        for (std::size_t i = 0; i < newTestament.size(); ++i) {
            const BookMatch match{BookMatch::NewTestament, i};
            map.emplace(lookupKey(table[i].view()), match);
            // OSIS and USFM often spell a book alike ("Rom", "ROM"); two books never share a key.
            for (std::string_view alias : newTestament[i].aliases) {
                [[maybe_unused]] const auto [at, fresh] = map.emplace(lookupKey(alias), match);
                assert(fresh || at->second.index == i);
            }
        }
        // An alias of the New Testament wins over an equal key of another book.
        for (std::string_view other : otherBooks) map.emplace(lookupKey(other), BookMatch{BookMatch::Other, 0});
        return map;
    }();
    return books;
}

}  // namespace

BookMatch findBook(std::string_view name, BookNumbering numbering) {
    unsigned number = 0;
    const char* end = name.data() + name.size();
    if (auto [at, error] = std::from_chars(name.data(), end, number); error == std::errc() && at == end) {
        const unsigned matthew = numbering == BookNumbering::Protestant66 ? 40 : 47;
        if (number >= matthew && number < matthew + 27) return {BookMatch::NewTestament, number - matthew};
        if (number >= 1 && number <= 99) return {BookMatch::Other, 0};
        return {};
    }
    const auto& books = namedBooks();
    const auto found = books.find(lookupKey(name));
    return found == books.end() ? BookMatch{} : found->second;
}

std::string_view bookTitle(std::size_t index) {
    assert(index < newTestament.size());
    return newTestament[index].title;
}
