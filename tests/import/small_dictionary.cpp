/*
 * Writes eight dictionary entries into a file system in memory and gives the word lines that a
 * forms index made with them must hold; both are kept by hand, so they must change together.
 */
#include "tests/import/small_dictionary.h"

#include "common/code_page.h"
#include "forms/dictionary_files.h"
#include "tests/forms/automaton_writer.h"

void addSmallDictionary(MemoryFileSystem& files, std::string_view dictPath) {
    const TestEntry entries[] = {
        {"Izaaka", "Izaak", "subst:sg:gen:m1"},   {"Jezusa", "Jezus", "subst:sg:gen:m1"},
        {"Juda", "Juda", "subst:sg:nom:m1"},      {"księga", "księga", "subst:sg:nom:f"},
        {"rodu", "ród", "subst:sg:gen:m3"},       {"rodu", "rod", "subst:sg:gen:m3"},
        {"spłodził", "spłodzić", "praet:sg:m1"}, {"sługa", "sługa", "subst:sg:nom:m1"},
    };
    files.addFile(dictPath, writeAutomaton(entrySequences(entries)));
    files.addFile(infoPathFor(dictPath), std::string(testInfo));
}

std::string twoBookWordLines() {
    // Words and lemmas stand in the byte order of code page 852, not in Polish order: ł is 0x88
    // and p is 0x70, so spłodził comes before sługa.
    return *utf8ToCp852(
        "abraham\r\n"
        "izaaka\tizaak dictionary\r\n"
        "jezusa\tjezus dictionary\r\n"
        "juda\tjuda dictionary\r\n"
        "księga\tksięga dictionary\r\n"
        "rodu\trod dictionary\tród dictionary\r\n"
        "spłodził\tspłodzić dictionary\r\n"
        "sługa\tsługa dictionary\r\n");
}

std::string wordLinesOf(std::string_view index) {
    // Text without any CR LF gives an empty string.
    const std::size_t end = index.find("\r\n");
    return end == std::string_view::npos ? std::string() : std::string(index.substr(end + 2));
}
