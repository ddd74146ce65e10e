/*
 * Writes one list of books out as IMP, CSV, OSIS and USFM, and builds the verse texts that reading
 * them back should give. The writers take a book's name or number from its position in the list,
 * so the list must keep the canonical order. Markup is placed by word index and by remainders of
 * the verse number, which makes the output the same on every run while verses carry different
 * mixtures. CSV, OSIS and USFM fold the bridge into its first verse, and expectedVerses applies
 * the same folding on request.
 */
#include "tests/import/corpus_forms.h"

#include <sstream>

// Indexed by position in the list of books, 0 for Matthew to 26 for Revelation. The writers do not
// check the index, so a list may hold at most 27 books.
const FormBookNames formBookNames[27] = {
    {"Matt", "MAT", "Matthew"},          {"Mark", "MRK", "Mark"},
    {"Luke", "LUK", "Luke"},             {"John", "JHN", "John"},
    {"Acts", "ACT", "Acts"},             {"Rom", "ROM", "Romans"},
    {"1Cor", "1CO", "I Corinthians"},    {"2Cor", "2CO", "II Corinthians"},
    {"Gal", "GAL", "Galatians"},         {"Eph", "EPH", "Ephesians"},
    {"Phil", "PHP", "Philippians"},      {"Col", "COL", "Colossians"},
    {"1Thess", "1TH", "I Thessalonians"}, {"2Thess", "2TH", "II Thessalonians"},
    {"1Tim", "1TI", "I Timothy"},        {"2Tim", "2TI", "II Timothy"},
    {"Titus", "TIT", "Titus"},           {"Phlm", "PHM", "Philemon"},
    {"Heb", "HEB", "Hebrews"},           {"Jas", "JAS", "James"},
    {"1Pet", "1PE", "I Peter"},          {"2Pet", "2PE", "II Peter"},
    {"1John", "1JN", "I John"},          {"2John", "2JN", "II John"},
    {"3John", "3JN", "III John"},        {"Jude", "JUD", "Jude"},
    {"Rev", "REV", "Revelation of John"},
};

namespace {

// Splits at whitespace: runs of it count once, at either end it is dropped, and an empty text
// gives no words.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? between : "") + parts[i];
    return out;
}

// The book is compared by its position, so verses 2 and 3 of chapter 1 in other books stay
// ordinary verses.
bool inBridge(std::size_t book, const CorpusVerse& v) {
    return book == writtenBridge.book && v.chapter == writtenBridge.chapter && v.verse >= writtenBridge.first &&
           v.verse <= writtenBridge.last;
}

// The text of the bridge's verses, one after another.
std::string bridgeText(const CorpusBook& book) {
    // Must be given the bridge's own book, since only chapter and verse are really tested here.
    // Texts "x" and "y" of Mark 1,2 and 1,3 give "x y".
    std::string text;
    for (const CorpusVerse& v : book.verses)
        if (inBridge(writtenBridge.book, v)) text += (text.empty() ? "" : " ") + v.text;
    return text;
}

// One pass over the source characters, so the & of an entity just written is not escaped again:
// "a<b" gives "a&lt;b". Quotes stay as they are, which is enough for text between tags but not for
// attribute values.
std::string escapedXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// A verse's words with markup among them; mark(i, word) gives word i as
// written, gap(i) what comes between words i-1 and i.
template <typename Mark, typename Gap>
std::string marked(const std::string& text, Mark mark, Gap gap) {
    // Word numbers start at 0 and gap is first asked for i = 1, so nothing is put before the first
    // word or after the last. The original whitespace is lost; gap alone decides what separates
    // two words.
    std::vector<std::string> w = words(text);
    std::string out;
    for (std::size_t i = 0; i < w.size(); ++i) out += (i ? gap(i) : "") + mark(i, w[i]);
    return out;
}

}  // namespace

std::string writeImp(const std::vector<CorpusBook>& books) {
    // Headings and Old Testament entries, one of them empty, come before the books. None of this
    // text is in what expectedVerses returns.
    std::string out = "$$$[ Module Heading ]\nPolGdanska <b>1881</b>\n$$$[ Testament 1 Heading ]\nST 1\n";
    out += "$$$Genesis 0:0\n<title>I 1</title>\n$$$Genesis 1:0\n\n$$$Genesis 1:1\nNa pocz\xC4\x85tku\n";
    out += "$$$Genesis 1:2\nNa pocz\xC4\x85tku\n$$$Malachi 4:6\nI nawr\xC3\xB3" "ci 6\n";
    out += "$$$[ Testament 2 Heading ]\n<title>NT 2</title>\n";
    for (std::size_t b = 0; b < books.size(); ++b) {
        std::string name = formBookNames[b].sword;
        out += "$$$" + name + " 0:0\n<title type=\"main\">Ksi\xC4\x99ga " + std::to_string(b + 40) + "</title>\n";
        // 0 stands for no chapter yet, so the first verse of a book writes a chapter heading too.
        std::uint32_t chapter = 0;
        for (const CorpusVerse& v : books[b].verses) {
            if (v.chapter != chapter) {
                chapter = v.chapter;
                out += "$$$" + name + " " + std::to_string(chapter) + ":0\n<title type=\"chapter\">Rozdzia\xC5\x82 " +
                       std::to_string(chapter) + "</title>\n";
            }
            out += "$$$" + name + " " + std::to_string(v.chapter) + ":" + std::to_string(v.verse) + "\n";
            out += marked(
                       v.text,
                       [&](std::size_t i, const std::string& w) {
                           // The conditions look at different words, so one verse can carry
                           // several marks: verse 77 has a Strong's number on word 0, transChange
                           // on word 1 and scripRef after word 2. Verse 1 gets G977.
                           if (i == 0) return "<w lemma=\"strong:G" + std::to_string(976 + v.verse) + "\">" + w + "</w>";
                           if (i == 1 && v.verse % 7 == 0) return "<transChange type=\"added\">" + w + "</transChange>";
                           if (i == 2 && v.verse % 11 == 0) return w + "<scripRef passage=\"Mt 1:1\">Mt 1,1</scripRef>";
                           if (i == 2 && v.verse % 13 == 0) return w + "<RF>albo 2<Rf>";
                           return w;
                       },
                       [&](std::size_t i) -> std::string {
                           // The note touches the word before it and brings its own space after
                           // it, so the two words stay apart once the note is taken out. The
                           // return type is spelled out because the branches give both strings and
                           // literals.
                           if (i == 1 && v.verse % 3 == 0)
                               return "<note type=\"study\">Albo: " + std::to_string(v.chapter) + ":" +
                                      std::to_string(v.verse) + ", 12</note> ";
                           // No space on either side: words 2 and 3 stay apart only if the break
                           // itself is read as a space.
                           if (i == 3 && v.verse % 5 == 0) return "<br/>";
                           if (i == 4 && v.verse % 17 == 0) return "\n";
                           return " ";
                       }) +
                   "\n";
        }
    }
    // A book after the New Testament, so that the last verse of Revelation is followed by an entry
    // that must not run into it.
    out += "$$$I Esdras 1:1\nI obchodzi\xC5\x82 Jozyjasz 14\n";
    return out;
}

std::string writeCsv(const std::vector<CorpusBook>& books) {
    // Starts with a byte order mark, and uses semicolons and CRLF line ends. The two Old Testament
    // rows take ids 1 and 2, so the count below goes on from 3.
    std::string out = "\xEF\xBB\xBFid;Book;Chapter;Verse;Text\r\n1;1;1;1;\"Na pocz\xC4\x85tku\"\r\n2;39;4;6;\"I 6\"\r\n";
    std::size_t id = 3;
    for (std::size_t b = 0; b < books.size(); ++b) {
        for (const CorpusVerse& v : books[b].verses) {
            // Verse 3 of the bridge gets no row; its text is in the row numbered "2-3".
            if (inBridge(b, v) && v.verse != writtenBridge.first) continue;
            std::string number = std::to_string(v.verse);
            std::string verse = v.text;
            if (inBridge(b, v)) {
                number += "-" + std::to_string(writtenBridge.last);
                verse = bridgeText(books[b]);
            }
            std::string text;
            // In verses 19, 38 and so on the words are parted by CRLF, which puts line ends inside
            // a quoted field. A quote in the text is doubled, as CSV requires.
            for (char c : v.verse % 19 == 0 ? joined(words(verse), "\r\n") : verse) text += c == '"' ? "\"\"" : std::string(1, c);
            // Books are numbered from 40, so Matthew is 40 and Revelation, at index 26, is 66. The
            // extra row after the loop takes 67, just past the last.
            out += std::to_string(id++) + ";" + std::to_string(b + 40) + ";" + std::to_string(v.chapter) + ";" + number +
                   ";\"" + text + "\"\r\n";
        }
    }
    out += std::to_string(id) + ";67;1;1;\"Laodycejczyk\xC3\xB3w 1\"\r\n";
    return out;
}

std::string writeOsis(const std::vector<CorpusBook>& books) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<osis xmlns=\"http://www.bibletechnologies.net/2003/OSIS/namespace\">\n"
        "<osisText osisIDWork=\"PolGdanska\"><header><work osisWork=\"PolGdanska\"><title>Gda\xC5\x84ska 1881</title>"
        "</work></header>\n<div type=\"bookGroup\"><div type=\"book\" osisID=\"Gen\"><chapter osisID=\"Gen.1\">"
        "<verse osisID=\"Gen.1.1\">Na pocz\xC4\x85tku</verse></chapter></div>\n<div type=\"book\" osisID=\"Mal\">"
        "<chapter osisID=\"Mal.4\"><verse osisID=\"Mal.4.6\">I 6</verse></chapter></div></div>\n<div type=\"bookGroup\">\n";
    for (std::size_t b = 0; b < books.size(); ++b) {
        std::string code = formBookNames[b].osis;
        // Matthew, at 0, gets containers and Mark, at 1, milestones, so the bridge is written in
        // the milestone form.
        bool milestones = b % 2 == 1;  // the other books hold their verses as containers
        out += "<div type=\"book\" osisID=\"" + code + "\"><title type=\"main\">Ksi\xC4\x99ga " + std::to_string(b + 40) +
               "</title>\n";
        std::uint32_t chapter = 0;
        // Reads chapter and code by reference when called, so it must run before chapter takes its
        // new value, or the eID would name the wrong chapter. Before the first chapter it writes
        // nothing.
        auto endChapter = [&] {
            if (chapter == 0) return;
            std::string id = code + "." + std::to_string(chapter);
            out += milestones ? "</p><chapter eID=\"" + id + "\"/>\n" : "</chapter>\n";
        };
        for (const CorpusVerse& v : books[b].verses) {
            if (v.chapter != chapter) {
                endChapter();
                chapter = v.chapter;
                std::string id = code + "." + std::to_string(chapter);
                out += milestones ? "<chapter sID=\"" + id + "\" osisID=\"" + id + "\"/><p>"
                                  : "<chapter osisID=\"" + id + "\">";
                out += "<title>Rozdzia\xC5\x82 " + std::to_string(chapter) + "</title>\n";
            }
            if (inBridge(b, v) && v.verse != writtenBridge.first) continue;
            std::string id = code + "." + std::to_string(v.chapter) + "." + std::to_string(v.verse);
            // The osisID of a bridge lists all its verses, "Mark.1.2 Mark.1.3", while sID and eID
            // pair up on the first one alone.
            std::string ids = id;
            std::string text = v.text;
            if (inBridge(b, v)) {
                for (std::uint32_t n = writtenBridge.first + 1; n <= writtenBridge.last; ++n)
                    ids += " " + code + "." + std::to_string(v.chapter) + "." + std::to_string(n);
                text = bridgeText(books[b]);
            }
            // Escaping comes before the markup, or the tags added here would be escaped as well.
            // Entities hold no whitespace, so the word numbers do not shift.
            std::string body = marked(
                escapedXml(text),
                [&](std::size_t i, const std::string& w) {
                    if (i == 0) return "<w lemma=\"strong:G" + std::to_string(976 + v.verse) + "\" morph=\"robinson:N\">" + w + "</w>";
                    if (i == 1 && v.verse % 7 == 0) return "<transChange type=\"added\">" + w + "</transChange>";
                    if (i == 2 && v.verse % 11 == 0) return "<q who=\"Jesus\"><hi type=\"italic\">" + w + "</hi></q>";
                    return w;
                },
                [&](std::size_t i) -> std::string {
                    if (i == 1 && v.verse % 3 == 0)
                        return "<note type=\"crossReference\"><reference osisRef=\"Gen.1.1\">Rdz 1," +
                               std::to_string(v.verse) + "</reference> 2</note> ";
                    if (i == 3 && v.verse % 5 == 0) return "<lb/>";
                    // A heading in the middle of a verse, with its own digits; the verse's words
                    // go on after it.
                    if (i == 2 && v.verse % 13 == 0) return " <title type=\"x-heading\">Nag\xC5\x82\xC3\xB3wek 13</title> ";
                    if (i == 4 && v.verse % 17 == 0) return "\n";
                    return " ";
                });
            if (milestones)
                out += "<verse sID=\"" + id + "\" osisID=\"" + ids + "\"/>" + body + "<verse eID=\"" + id + "\"/>\n";
            else
                out += "<verse osisID=\"" + ids + "\">" + body + "</verse>\n";
        }
        // The loop closes a chapter only when the next one begins, so the last is closed here.
        endChapter();
        out += "</div>\n";
    }
    out += "</div><div type=\"book\" osisID=\"1Esd\"><chapter osisID=\"1Esd.1\"><verse osisID=\"1Esd.1.1\">I 14</verse>"
           "</chapter></div>\n</osisText>\n</osis>\n";
    return out;
}

std::vector<std::pair<std::string, std::string>> writeUsfm(const std::vector<CorpusBook>& books) {
    std::vector<std::pair<std::string, std::string>> files;
    // Old Testament files stand first in the list, and one more book follows the New Testament at
    // the end.
    files.emplace_back("01GENPOLGDA.usfm", "\\id GEN\n\\c 1\n\\p\n\\v 1 Na pocz\xC4\x85tku\n");
    files.emplace_back("39MALPOLGDA.usfm", "\\id MAL\n\\c 4\n\\p\n\\v 6 I 6\n");
    for (std::size_t b = 0; b < books.size(); ++b) {
        std::string code = formBookNames[b].usfm;
        // A byte order mark comes before \id, and the \id line has words and digits after the
        // code.
        std::string out = "\xEF\xBB\xBF\\id " + code + " Gda\xC5\x84ska 1881, 2 wydanie\n\\usfm 3.0\n\\ide UTF-8\n\\h " +
                          books[b].file + "\n\\toc1 Ksi\xC4\x99ga " + std::to_string(b + 40) + "\n\\toc2 " + books[b].file +
                          "\n\\toc3 " + code + "\n\\mt1 Ksi\xC4\x99ga " + std::to_string(b + 40) + "\n";
        std::uint32_t chapter = 0;
        for (const CorpusVerse& v : books[b].verses) {
            if (v.chapter != chapter) {
                chapter = v.chapter;
                out += "\\c " + std::to_string(chapter) + "\n\\s1 Rozdzia\xC5\x82 " + std::to_string(chapter) +
                       "\n\\r (Mt 1,1)\n\\p\n";
            }
            // Verse 3 is folded into "\v 2-3", whose text is that of both verses.
            if (inBridge(b, v) && v.verse != writtenBridge.first) continue;
            std::string number = std::to_string(v.verse);
            std::string text = v.text;
            if (inBridge(b, v)) {
                number += "-" + std::to_string(writtenBridge.last);
                text = bridgeText(books[b]);
            }
            // Stands before \v, so in the file the poetry marker follows the text of the previous
            // verse.
            if (v.verse % 5 == 0) out += "\\q1\n";
            out += "\\v " + number + " " +
                   marked(
                       text,
                       [&](std::size_t i, const std::string& w) {
                           // The bar parts the word from its attributes: what follows it, up to
                           // \w*, is not verse text.
                           if (i == 0) return "\\w " + w + "|strong=\"G" + std::to_string(976 + v.verse) + "\"\\w*";
                           if (i == 1 && v.verse % 7 == 0) return "\\add " + w + "\\add*";
                           if (i == 2 && v.verse % 11 == 0) return "\\+wj " + w + "\\+wj*";
                           return w;
                       },
                       [&](std::size_t i) -> std::string {
                           if (i == 1 && v.verse % 3 == 0)
                               return "\\f + \\fr " + std::to_string(v.chapter) + "," + std::to_string(v.verse) +
                                      " \\ft albo 2\\f* ";
                           if (i == 2 && v.verse % 13 == 0) return " \\x - \\xo 1:1 \\xt Rdz 1,1\\x* ";
                           if (i == 4 && v.verse % 17 == 0) return "\n";
                           // In verses 23, 46 and so on, a heading and a new paragraph split the
                           // verse between words 2 and 3. The text after \p still belongs to the
                           // same verse, with no new \v.
                           if (i == 3 && v.verse % 23 == 0) return "\n\\s2 Nag\xC5\x82\xC3\xB3wek 23\n\\p\n";
                           return " ";
                       }) +
                   "\n";
        }
        char prefix[8];
        // File numbers run one above the CSV ones: Matthew is 41, giving "41MATPOLGDA.usfm", and
        // Revelation 67. Two digits fit the buffer with room to spare.
        std::snprintf(prefix, sizeof prefix, "%02zu", b + 41);
        files.emplace_back(prefix + code + "POLGDA.usfm", out);
    }
    files.emplace_back("A7TOBPOLGDA.usfm", "\\id TOB\n\\c 1\n\\p\n\\v 1 Ksi\xC4\x99ga 1\n");
    return files;
}

// Pass withBridge as false for IMP, which writes each verse of the bridge separately.
VerseTexts expectedVerses(const std::vector<CorpusBook>& books, std::size_t index, bool withBridge) {
    VerseTexts texts;
    for (const CorpusVerse& v : books[index].verses) {
        std::string text = v.text;
        // The later verses of the bridge keep their entries with an empty text: Mark 1,2 holds
        // both texts and Mark 1,3 is "".
        if (withBridge && inBridge(index, v)) text = v.verse == writtenBridge.first ? bridgeText(books[index]) : "";
        texts[{v.chapter, v.verse}] = text;
    }
    return texts;
}
