#pragma once
// The shared corpus (27 book files, code page 852) read as the editions read
// it, through the verse reader: each verse of a chapter with its text; the
// title and what stands between a heading and its first verse carry nothing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct CorpusVerse {
    std::uint32_t chapter = 0;
    std::uint32_t verse = 0;
    std::string text;  // UTF-8, white space runs as one space
};

struct CorpusBook {
    std::string file;  // the book file's name without ".txt", as the book table names it
    std::vector<CorpusVerse> verses;
};

// The 27 books of dir in canonical order; none when a book file is missing.
std::optional<std::vector<CorpusBook>> readCorpus(const std::string& dir);

// A book's verses by chapter and verse: the text of each, white space runs
// as one space.
using VerseTexts = std::map<std::pair<std::uint32_t, std::uint32_t>, std::string>;

// The first difference between two books' verses, as "Mateusz 5,3: ...";
// empty when they hold the same verses with the same words.
std::string firstDifference(const std::string& book, const VerseTexts& expected, const VerseTexts& got);
