# The book table, search/books.tsv, as CMake reads it: at configure time
# (the sample's outputs) and in the script that writes the C++ table out of
# it at build time (write_book_table.cmake).
set(NTSEARCH_BOOKS_TSV "${CMAKE_CURRENT_LIST_DIR}/books.tsv")
set(NTSEARCH_BOOK_COLUMNS file nt title osis usfm sword n66 n73 others)

# Reads every row of books.tsv, found by the names of its header row, and
# checks what the programs rely on. Sets, in the caller's scope,
# <prefix>_count (the rows) and <prefix>_<column>_<i> for each row i from 0
# and each column of NTSEARCH_BOOK_COLUMNS, "-" read as the empty string
# (others: a list). Stops with the row's text at a malformed one.
function(ntsearch_read_books prefix)
  # A semicolon or a bracket would split or join CMake's list elements; a
  # quote or a backslash would end or escape a C++ literal.
  file(READ "${NTSEARCH_BOOKS_TSV}" text)
  foreach(character ";" "[" "]" "\"" "\\")
    string(FIND "${text}" "${character}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: a ${character} in the file (it may hold none)")
    endif()
  endforeach()

  file(STRINGS "${NTSEARCH_BOOKS_TSV}" lines ENCODING UTF-8)
  set(header "")
  set(count 0)
  set(nt_count 0)
  set(numbers66 "")
  set(numbers73 "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    if(NOT header)
      set(header "${fields}")
      foreach(column IN LISTS NTSEARCH_BOOK_COLUMNS)
        list(FIND header ${column} at_${column})
        if(at_${column} EQUAL -1)
          message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: the header row has no column '${column}'")
        endif()
      endforeach()
      list(LENGTH header width)
      continue()
    endif()
    list(LENGTH fields length)
    if(NOT length EQUAL width)
      message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: ${length} fields, not ${width}, in the row '${line}'")
    endif()
    foreach(column IN LISTS NTSEARCH_BOOK_COLUMNS)
      list(GET fields ${at_${column}} ${column})
      if(${column} STREQUAL "-")
        set(${column} "")
      endif()
    endforeach()
    string(REPLACE "," ";" others "${others}")

    if(nt STREQUAL "yes")
      math(EXPR nt_count "${nt_count} + 1")
      if(NOT file MATCHES "^[0-9A-Za-z]+$" OR file MATCHES "^.........")
        message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: a file's name is 1 to 8 letters and digits, in the row '${line}'")
      endif()
      if(title STREQUAL "" OR title MATCHES "[0-9]")
        message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: a title without digits is wanted, in the row '${line}'")
      endif()
      if(NOT n66 OR NOT n73)
        message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: a book of the New Testament has both numbers, in the row '${line}'")
      endif()
    elseif(nt STREQUAL "no")
      if(NOT file STREQUAL "" OR NOT title STREQUAL "")
        message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: only the New Testament has files and titles, in the row '${line}'")
      endif()
    else()
      message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: nt is yes or no, in the row '${line}'")
    endif()
    if(osis STREQUAL "" AND usfm STREQUAL "")
      message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: a book has an OSIS name or a USFM code, in the row '${line}'")
    endif()
    foreach(numbering 66 73)
      if(n${numbering} STREQUAL "")
        continue()
      endif()
      if(NOT n${numbering} MATCHES "^[1-9][0-9]?$")
        message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: a number is 1 to 99, in the row '${line}'")
      endif()
      list(FIND numbers${numbering} ${n${numbering}} taken)
      if(NOT taken EQUAL -1)
        message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: n${numbering} ${n${numbering}} given twice, again in the row '${line}'")
      endif()
      list(APPEND numbers${numbering} ${n${numbering}})
    endforeach()

    foreach(column IN LISTS NTSEARCH_BOOK_COLUMNS)
      set(${prefix}_${column}_${count} "${${column}}" PARENT_SCOPE)
    endforeach()
    math(EXPR count "${count} + 1")
  endforeach()
  if(NOT nt_count EQUAL 27)
    message(FATAL_ERROR "${NTSEARCH_BOOKS_TSV}: ${nt_count} rows say nt yes, not 27")
  endif()
  set(${prefix}_count ${count} PARENT_SCOPE)
endfunction()

# The 27 book files' names, in canonical order, into <variable>.
function(ntsearch_book_files variable)
  ntsearch_read_books(book)
  set(files "")
  math(EXPR last "${book_count} - 1")
  foreach(i RANGE ${last})
    if(book_nt_${i} STREQUAL "yes")
      list(APPEND files ${book_file_${i}})
    endif()
  endforeach()
  set(${variable} "${files}" PARENT_SCOPE)
endfunction()

# Adds to <target> the C++ book table written out of books.tsv when it or
# the scripts change: makeBookTable (what the editions link) and the rows
# that findBook and bookTitle read (search/book_rows.h), in files of their
# own, so that the editions never link the rows.
function(ntsearch_book_table target)
  set(dir "${CMAKE_BINARY_DIR}/generated/search")
  set(outputs "${dir}/book_table.cpp" "${dir}/book_rows.cpp")
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT_DIR=${dir}" -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_book_table.cmake"
    DEPENDS "${NTSEARCH_BOOKS_TSV}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_book_table.cmake"
            "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Writing the book table out of search/books.tsv"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
endfunction()
