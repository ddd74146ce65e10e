#pragma once
// A small Polish dictionary, written for the tests, of the words of the
// tests' two-book source (Mateusz 1,1-2 and Jude 1,1, below), and the word
// lines of the forms index an import of it makes.

#include <string>
#include <string_view>

#include "tests/support/memory_file_system.h"

// Mateusz 1,1-2 and Jude 1,1, in the imp form.
inline constexpr std::string_view twoBookSource =
    "$$$Matthew 1:1\nKsięga rodu Jezusa.\n$$$Matthew 1:2\nAbraham spłodził Izaaka.\n$$$Jude 1:1\nJuda, sługa.\n";

// Puts the dictionary's .dict file at dictPath in the tree and its .info
// beside it; the .info names the version "test 1".
void addSmallDictionary(MemoryFileSystem& files, std::string_view dictPath = "pl.dict");

// The forms index's lines after its header for twoBookSource, code page 852:
// every word of the three verses (not of the titles and headings), one of
// them unknown to the dictionary, one with two lemmas.
std::string twoBookWordLines();

// The lines of an index after its header.
std::string wordLinesOf(std::string_view index);
