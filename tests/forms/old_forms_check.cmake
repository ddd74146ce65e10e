# The script that writes the table of old forms, run on forms/old_forms.tsv
# and on small tables with one fault each: the table as it is gives its
# rows, comments and empty lines give none, and each fault stops the script
# with the line's number and what is wrong.
# Run by CTest with -DSOURCE_DIR=... -DSCRATCH=...
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(script "${SOURCE_DIR}/forms/write_old_forms.cmake")

# Runs the script on TEXT; sets result, output and written in the caller's scope.
function(write_table name text)
  file(WRITE "${SCRATCH}/${name}.tsv" "${text}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DTABLE=${SCRATCH}/${name}.tsv" "-DOUTPUT=${SCRATCH}/${name}.cpp"
                          -P "${script}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(written "")
  if(EXISTS "${SCRATCH}/${name}.cpp")
    file(READ "${SCRATCH}/${name}.cpp" written)
  endif()
  set(result "${result}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
  set(written "${written}" PARENT_SCOPE)
endfunction()

file(READ "${SOURCE_DIR}/forms/old_forms.tsv" table)
write_table(real "${table}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the table as it is was refused:\n${output}")
endif()
if(NOT written MATCHES "{\"jakóba\", \"jakub\"},")
  message(FATAL_ERROR "the table's rows are not written:\n${written}")
endif()

write_table(small "# a comment; [with] \"what\" a row may not hold\n\njakób\tjakub\r\n\ncoś\tco\ncoś\tcoś\n")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a small table was refused:\n${output}")
endif()
string(REGEX MATCHALL "{\"[^}]*}," rows "${written}")
if(NOT rows STREQUAL "{\"jakób\", \"jakub\"},;{\"coś\", \"co\"},;{\"coś\", \"coś\"},")
  message(FATAL_ERROR "a small table's rows are not written in order:\n${written}")
endif()

# A semicolon, which would split a CMake list, is refused in a row.
write_table(semicolon "ja;kób\tjakub\n")
string(REGEX REPLACE "[ \n]+" " " output "${output}")
if(result EQUAL 0 OR NOT output MATCHES "semicolon.tsv:1: a row is a form.*'ja;kób")
  message(FATAL_ERROR "a semicolon in a row was not refused:\n${output}")
endif()

# Each case: a name, the table, and the words the refusal must hold.
set(cases
  "no tab|# x\njakób jakub\n|no_tab.tsv:2: a row is a form, a tab and its lemma"
  "three fields|jakób\tjakub\tjakub\n|:1: a row is a form"
  "an empty lemma|jakób\t\n|:1: a row is a form"
  "a digit|jakób2\tjakub\n|:1: a row is a form"
  "a quote|jak\"ób\tjakub\n|:1: a row is a form"
  "a capital|Jakób\tjakub\n|:1: forms and lemmas are in lower case"
  "no row|# only a comment\n\n|no row")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  list(GET parts 2 words)
  string(REPLACE " " "_" file "${name}")
  write_table("${file}" "${text}")
  if(result EQUAL 0)
    message(FATAL_ERROR "${name}: the table was not refused")
  endif()
  # The message is wrapped at the terminal's width.
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  string(FIND "${output}" "${words}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the refusal does not say '${words}':\n${output}")
  endif()
endforeach()
