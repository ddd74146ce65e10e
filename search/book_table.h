#pragma once
// The 27 books in canonical order. Each name is the book file's name without
// ".txt", the text of the status line, and the start of every reference.
// makeBookTable is written out of search/books.tsv at build time
// (search/write_book_table.cmake), in a file of its own: the editions link
// these names and nothing else of the table.

#include <array>

#include "common/bounded_string.h"

using BookName = BoundedString<8>;
using BookTable = std::array<BookName, 27>;

BookTable makeBookTable();
