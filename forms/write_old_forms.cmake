# Writes the rows of the table of old forms as C++:
#   cmake -DTABLE=old_forms.tsv -DOUTPUT=old_form_rows.cpp -P write_old_forms.cmake
# A row is form<TAB>lemma, both lower case; a line that starts with # is a
# comment, an empty line nothing. Stops with the line's number and text at
# a malformed row. The build runs it (old_forms.cmake).
cmake_minimum_required(VERSION 3.25)
if(NOT TABLE OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DTABLE=FILE -DOUTPUT=FILE -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

# A semicolon or a bracket would split or join CMake's list elements: each
# becomes a word in <>, which the rows' pattern refuses and a comment may
# hold (a refusal shows it as it was; a bracket always as [).
file(READ "${TABLE}" text)
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<bracket>" text "${text}")
string(REPLACE "]" "<bracket>" text "${text}")
# file(STRINGS) would pass over empty lines and so lose the numbering.
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(rows "")
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  # A word is a run of letters: no space, digit or ASCII punctuation (the
  # index separates its fields by tabs and spaces; a quote or a backslash
  # would end or escape the C++ literal).
  string(REPLACE "<semicolon>" ";" shown "${line}")
  string(REPLACE "<bracket>" "[" shown "${shown}")
  if(NOT line MATCHES "^([^\t !-@[-`{-~]+)\t([^\t !-@[-`{-~]+)$")
    message(FATAL_ERROR "${TABLE}:${number}: a row is a form, a tab and its lemma, each one word: '${shown}'")
  endif()
  string(TOLOWER "${CMAKE_MATCH_0}" lower)
  if(NOT lower STREQUAL line)
    message(FATAL_ERROR "${TABLE}:${number}: forms and lemmas are in lower case: '${shown}'")
  endif()
  string(APPEND rows "    {\"${CMAKE_MATCH_1}\", \"${CMAKE_MATCH_2}\"},\n")
endforeach()
if(rows STREQUAL "")
  message(FATAL_ERROR "${TABLE}: no row")
endif()

file(WRITE "${OUTPUT}.new"
  "// Written by forms/write_old_forms.cmake out of forms/old_forms.tsv: edit that, not this.\n"
  "#include \"forms/old_forms.h\"\n\n"
  "namespace {\n\nconstexpr OldFormRow rows[] = {\n${rows}};\n\n}  // namespace\n\n"
  "constinit const std::span<const OldFormRow> oldFormRows = rows;\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
