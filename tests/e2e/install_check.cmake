# Installs the build into a scratch prefix and checks what lands there: the
# two programs stripped, the manual page under both names, the README that
# the manual page refers to, and (where groff is at hand) the manual page
# rendered without words broken at a hyphen.
# Run by CTest with -DBUILD_DIR=... -DPREFIX=... -DREADELF=... -DGROFF=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()
set(manDir "${PREFIX}/share/man/man1")
foreach(file bin/ntsearch bin/ntsearch-short bin/ntsearch-import share/man/man1/ntsearch.1
             share/man/man1/ntsearch-short.1 share/man/man1/ntsearch-import.1
             share/doc/ntsearch/README.md)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}\n${output}")
  endif()
endforeach()
file(SIZE "${PREFIX}/bin/ntsearch" programSize)
file(READ "${manDir}/ntsearch.1" manual)
if(programSize EQUAL 0 OR NOT manual MATCHES "\\.TH NTSEARCH 1")
  message(FATAL_ERROR "the installed program or manual page is not the built one")
endif()

# Stripped: no symbol table left in either program.
foreach(program ntsearch ntsearch-short)
  execute_process(COMMAND "${READELF}" -S "${PREFIX}/bin/${program}" RESULT_VARIABLE result OUTPUT_VARIABLE sections)
  if(NOT result EQUAL 0 OR sections MATCHES "\\.symtab|\\.debug_info")
    message(FATAL_ERROR "bin/${program} is not stripped:\n${sections}")
  endif()
endforeach()

# The short edition's page leads to the common one.
file(READ "${manDir}/ntsearch-short.1" shortManual)
if(NOT shortManual MATCHES "^\\.so man1/ntsearch\\.1")
  message(FATAL_ERROR "ntsearch-short.1 does not lead to ntsearch.1:\n${shortManual}")
endif()

# Every file the SEE ALSO section names below the prefix is installed.
string(REGEX MATCH "\\.SH SEE ALSO.*" seeAlso "${manual}")
string(REGEX MATCHALL "share/doc/[^ \n)]*README\\.md" named "${seeAlso}")
if(NOT named)
  message(FATAL_ERROR "SEE ALSO names no installed README:\n${seeAlso}")
endif()
foreach(path ${named})
  string(REGEX REPLACE "^.*(share/doc/)" "\\1" path "${path}")
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "SEE ALSO names ${path}, which is not installed")
  endif()
endforeach()

# Rendered at a narrow width, the example reference and the file names stay whole.
if(GROFF)
  set(ENV{GROFF_NO_SGR} 1)
  execute_process(COMMAND "${GROFF}" -t -man -Tutf8 -P-cbou -rLL=50n "${manDir}/ntsearch.1"
    RESULT_VARIABLE result OUTPUT_VARIABLE rendered ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "groff failed on the manual page (${result})")
  endif()
  foreach(word "Mateusz.5,3" "slownik/dat/" "ntsearch-short")
    if(NOT rendered MATCHES "${word}")
      message(FATAL_ERROR "the rendered manual page breaks '${word}':\n${rendered}")
    endif()
  endforeach()
  if(rendered MATCHES "[a-z](-|‐)\n")
    message(FATAL_ERROR "the rendered manual page hyphenates a word at a line end:\n${rendered}")
  endif()
else()
  message(STATUS "groff not found: the rendered manual page is not checked")
endif()
file(REMOVE_RECURSE "${PREFIX}")
