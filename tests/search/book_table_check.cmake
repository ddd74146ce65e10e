# The script that writes the C++ book table, run on search/books.tsv and on
# copies of it with one fault each: the table as it is gives the 27 files'
# names in order, and each fault stops the script with a message that says
# what is wrong.
# Run by CTest with -DSOURCE_DIR=... -DSCRATCH=...
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(script "${SOURCE_DIR}/search/write_book_table.cmake")
file(READ "${SOURCE_DIR}/search/books.tsv" table)

# Runs the script on TEXT; sets result and output in the caller's scope.
function(write_table name text)
  file(WRITE "${SCRATCH}/${name}.tsv" "${text}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DBOOKS=${SCRATCH}/${name}.tsv" "-DOUTPUT_DIR=${SCRATCH}/${name}"
                          -P "${script}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(result "${result}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

write_table(good "${table}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the table as it is was refused:\n${output}")
endif()
file(READ "${SCRATCH}/good/book_table.cpp" written)
if(NOT written MATCHES "return {\"Mateusz\", \"Marek\", \"Lukasz\", \"Jan\", [^}]*\"Judy\", \"Obj\"}")
  message(FATAL_ERROR "makeBookTable does not give the files' names in order:\n${written}")
endif()

# Each case: a name, the text replaced, its replacement, and the words the
# refusal must hold.
set(cases
  "a field missing|\tGen\tGEN\tGenesis\t1\t1\t-\n|\tGen\tGEN\tGenesis\t1\t1\n|8 fields, not 9"
  "a column missing|\tosis\t|\tosi\t|no column 'osis'"
  "26 books of the New Testament|Obj\tyes\tOBJAWIENIE ŚW. JANA\tRev\tREV\tRevelation of John\t66\t73\tRevelation,Apocalypse\n||26 rows say nt yes, not 27"
  "nt neither yes nor no|Obj\tyes|Obj\tmaybe|nt is yes or no"
  "a number twice|Exodus\t2\t2|Exodus\t1\t2|n66 1 given twice"
  "a number past 99|Mal\tMAL\tMalachi\t39\t46|Mal\tMAL\tMalachi\t39\t146|a number is 1 to 99"
  "a digit in a title|LIST JUDY|LIST 2 JUDY|a title without digits"
  "a file's name too long|Filemona\tyes|Filemonaa\tyes|1 to 8 letters and digits"
  "a title outside the New Testament|-\tno\t-\tGen|-\tno\tRODZAJU\tGen|only the New Testament has files and titles"
  "no form's name|-\tno\t-\t-\tFRT|-\tno\t-\t-\t-|an OSIS name or a USFM code"
  "a quote|Song of Songs|Song of \"Songs\"|a \" in the file")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 from)
  list(GET parts 2 to)
  list(GET parts 3 expected)
  string(FIND "${table}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the table holds no '${from}'")
  endif()
  string(REPLACE "${from}" "${to}" text "${table}")
  string(MAKE_C_IDENTIFIER "${name}" file)
  write_table(${file} "${text}")
  string(REPLACE "\n" " " flat "${output}")
  string(REGEX REPLACE " +" " " flat "${flat}")
  string(FIND "${flat}" "${expected}" found)
  if(result EQUAL 0 OR found EQUAL -1)
    message(FATAL_ERROR "${name}: not refused with '${expected}' (status ${result}):\n${output}")
  endif()
endforeach()
message(STATUS "the book table is written out, and each fault refused")
