#pragma once
// The 27 books in canonical order. Each name is the book file's name without
// ".txt", the text of the status line, and the start of every reference.

#include <array>

#include "common/bounded_string.h"

using BookName = BoundedString<8>;
using BookTable = std::array<BookName, 27>;

BookTable makeBookTable();
