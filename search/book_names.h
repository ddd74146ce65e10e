#pragma once
// What the importer knows of the books besides their file names: the title
// its book files begin with, every name by which a Bible text names a New
// Testament book, and the names of the other books of the usual
// versifications, which a whole Bible holds and an import skips. All of it
// comes from the rows of search/books.tsv. Kept apart from makeBookTable so
// that the editions never build it.

#include <cstddef>
#include <string_view>

// How a source numbers its books: Matthew is 40 (66 books) or 47 (73 books).
enum class BookNumbering { Protestant66, Catholic73 };

struct BookMatch {
    enum Kind { NewTestament, Other, Unknown };
    Kind kind = Unknown;
    std::size_t index = 0;  // NewTestament: the book's place in makeBookTable, 0..26
    // How a report names the book, whatever name the source gave: a New
    // Testament book by its file's name, another by its OSIS name ("Gen"),
    // or its USFM code where OSIS has none ("FRT"). Empty for Unknown, and
    // for a number that no book of the table holds under the numbering.
    std::string_view name;
};

// Looks up a book as a source names it: an OSIS name ("Matt", "1Cor"), a
// USFM code ("MAT", "1CO"), an English name ("I Corinthians", "Revelation of
// John"), the book file's name ("Mateusz", "1Kor") or a number (1..99, read
// by numbering: a number without a book of the table is Other, unnamed).
// Case, spaces, dots and a leading Roman "I", "II", "III", "IV" do not
// matter.
BookMatch findBook(std::string_view name, BookNumbering numbering);

// The first line of a New Testament book's file, in UTF-8: capitals, no
// digit (a digit there would start a verse). index: 0..26.
std::string_view bookTitle(std::size_t index);
