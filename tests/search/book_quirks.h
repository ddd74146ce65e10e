#pragma once
// Book texts that the editions read in ways a line-by-line reading gets
// wrong, each with the verses the editions read in it, written out by hand.
// The verse reader, --check and the editions' scan must all read these.

#include <string>
#include <vector>

struct BookQuirk {
    const char* name;
    std::string text;                 // every verse holds the letter 'a', and nothing else does
    std::vector<std::string> verses;  // "chapter,verse" of each verse, in order
    std::vector<std::string> faults;  // what --check reports, "line: words of the message"; warnings aside
};

inline std::vector<BookQuirk> bookQuirks() {
    const std::string title = "LIST\r\n\r\n";
    const std::string heading = "ROZDZIA\x9D ";
    return {
        {"a well-formed book", title + heading + "1\r\n1 a\r\n2 ba\r\n\r\n" + heading + "2\r\n1 a\r\n\x1A",
         {"1,1", "1,2", "2,1"}, {}},
        {"a heading's number on the next line", title + "ROZDZIA\x9D\r\n1\r\n1 a\r\n2 a\r\n", {"1,1", "1,2"}, {}},
        {"a heading with three digits: chapter 12, then verse 3",
         title + heading + "1\r\n1 a\r\n\r\n" + heading + "123 a\r\n4 a\r\n", {"1,1", "12,3", "12,4"},
         {"6: chapter 12 after chapter 1", "6: a third digit in the chapter number"}},
        {"a digit after a footnote byte starts a verse", title + heading + "1\r\n1 a@2 a\r\n3 a\r\n",
         {"1,1", "1,2", "1,3"}, {"4: '@' inside verse text", "4: '2' inside verse text"}},
        {"a verse number at the end of a line", title + heading + "1\r\n1 a 2\r\na\r\n3 a\r\n", {"1,1", "1,2", "1,3"},
         {"4: '2' inside verse text"}},
        {"byte 26 between a heading and its number is passed over", title + "ROZDZIA\x9D\x1A 1\r\n1 a\r\n2 a\r\n",
         {"1,1", "1,2"}, {}},
        {"byte 26 stored before the end ends the text", title + heading + "1\r\n1 a\r\n2 a\x1A\r\n3 a\r\n",
         {"1,1", "1,2"}, {"5: byte 26"}},
        {"the heading word inside a line starts a chapter", title + heading + "1\r\n1 a xROZDZIA 2\r\n1 a\r\n",
         {"1,1", "2,1"}, {}},
    };
}
