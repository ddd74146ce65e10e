#pragma once
// The rows of the book table, search/books.tsv, as the build writes them out
// (search/write_book_table.cmake): what findBook and bookTitle know. Only
// the importer's side reads them; the editions know the books through
// makeBookTable alone, which the same rows give.

#include <array>
#include <span>
#include <string_view>

struct BookRow {
    std::string_view file;                     // the book file's name; empty outside the New Testament
    std::string_view title;                    // its file's first line, UTF-8; empty outside the New Testament
    std::string_view osis, usfm, sword;        // its name in each form; empty where the form has none
    std::span<const std::string_view> others;  // further names that sources give it
    unsigned number66, number73;               // its number under each numbering, 1..99; 0 for none
};

// The 27 books, in the order of makeBookTable.
extern const std::array<BookRow, 27> newTestamentRows;
// Every other book: the Old Testament, the deuterocanonical books and the
// apocrypha of the usual versifications, and USFM's peripheral books.
extern const std::span<const BookRow> otherBookRows;
