# Writes the C++ book table out of search/books.tsv (or the table BOOKS):
#   cmake -DOUTPUT_DIR=DIR [-DBOOKS=TABLE] -P write_book_table.cmake
# DIR/book_table.cpp holds makeBookTable, DIR/book_rows.cpp the rows of
# search/book_rows.h. The build runs it (books.cmake, ntsearch_book_table).
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/books.cmake")
if(NOT OUTPUT_DIR)
  message(FATAL_ERROR "usage: cmake -DOUTPUT_DIR=DIR [-DBOOKS=TABLE] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(BOOKS)
  set(NTSEARCH_BOOKS_TSV "${BOOKS}")
endif()

ntsearch_read_books(book)
set(banner "// Written by search/write_book_table.cmake out of search/books.tsv: edit that, not this.\n")

# A C++ literal, or {} for an empty field.
function(literal value variable)
  if(value STREQUAL "")
    set(${variable} "{}" PARENT_SCOPE)
  else()
    set(${variable} "\"${value}\"" PARENT_SCOPE)
  endif()
endfunction()

set(files "")
set(names "")
set(new_testament "")
set(other_books "")
math(EXPR last "${book_count} - 1")
foreach(i RANGE ${last})
  if(book_nt_${i} STREQUAL "yes")
    list(APPEND files "\"${book_file_${i}}\"")
  endif()
  set(others "{}")
  if(book_others_${i})
    set(quoted "${book_others_${i}}")
    list(TRANSFORM quoted PREPEND "\"")
    list(TRANSFORM quoted APPEND "\"")
    list(JOIN quoted ", " quoted)
    string(APPEND names "constexpr std::string_view others${i}[] = {${quoted}};\n")
    set(others "others${i}")
  endif()
  set(fields "")
  foreach(column file title osis usfm sword)
    literal("${book_${column}_${i}}" value)
    list(APPEND fields "${value}")
  endforeach()
  foreach(numbering 66 73)
    if(book_n${numbering}_${i} STREQUAL "")
      list(APPEND fields 0)
    else()
      list(APPEND fields ${book_n${numbering}_${i}})
    endif()
  endforeach()
  list(INSERT fields 5 ${others})
  list(JOIN fields ", " row)
  if(book_nt_${i} STREQUAL "yes")
    string(APPEND new_testament "    {${row}},\n")
  else()
    string(APPEND other_books "    {${row}},\n")
  endif()
endforeach()

list(JOIN files ", " files)
file(WRITE "${OUTPUT_DIR}/book_table.cpp"
  "${banner}#include \"search/book_table.h\"\n\n"
  "BookTable makeBookTable() { return {${files}}; }\n")
file(WRITE "${OUTPUT_DIR}/book_rows.cpp"
  "${banner}#include \"search/book_rows.h\"\n\n"
  "namespace {\n\n${names}\n"
  "constexpr BookRow otherRows[] = {\n${other_books}};\n\n"
  "}  // namespace\n\n"
  "constinit const std::array<BookRow, 27> newTestamentRows{{\n${new_testament}}};\n"
  "constinit const std::span<const BookRow> otherBookRows = otherRows;\n")
