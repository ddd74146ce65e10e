# Installs the build into a scratch prefix and checks what lands there: the
# three programs stripped, the compressed manual pages (the editions' page
# under both names), the README that the manual page refers to, the Polish
# dictionary when the build has it, and (where groff is at hand) the manual
# page rendered without words broken at a hyphen.
# Run by CTest with -DBUILD_DIR=... -DPREFIX=... -DREADELF=... -DGROFF=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()
set(manDir "${PREFIX}/share/man/man1")
foreach(file bin/ntsearch bin/ntsearch-short bin/ntsearch-import share/man/man1/ntsearch.1.gz
             share/man/man1/ntsearch-short.1.gz share/man/man1/ntsearch-import.1.gz share/doc/ntsearch/README.md
             share/doc/ntsearch/copyright share/doc/ntsearch/changelog.gz)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}\n${output}")
  endif()
endforeach()
# The Polish dictionary, where the build took it out of its package file.
if(EXISTS "${BUILD_DIR}/dictionary/polish.dict")
  foreach(file polish.dict polish.info)
    if(NOT EXISTS "${PREFIX}/share/ntsearch/${file}")
      message(FATAL_ERROR "not installed: share/ntsearch/${file}\n${output}")
    endif()
  endforeach()
endif()
file(SIZE "${PREFIX}/bin/ntsearch" programSize)
# Compressed without a name or a time in the header (gzip -n): byte 3 holds no flags, bytes 4 to 7 are 0.
foreach(page ntsearch ntsearch-import)
  file(READ "${manDir}/${page}.1.gz" header LIMIT 8 HEX)
  if(NOT header MATCHES "^1f8b080000000000$")
    message(FATAL_ERROR "${page}.1.gz is not gzip without a name or a time: ${header}")
  endif()
endforeach()
execute_process(COMMAND gzip -dc "${manDir}/ntsearch.1.gz" RESULT_VARIABLE result OUTPUT_VARIABLE manual)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip -dc failed on ntsearch.1.gz (${result})")
endif()
if(programSize EQUAL 0 OR NOT manual MATCHES "\\.TH NTSEARCH 1")
  message(FATAL_ERROR "the installed program or manual page is not the built one")
endif()

# Stripped: no symbol table left in any program.
foreach(program ntsearch ntsearch-short ntsearch-import)
  execute_process(COMMAND "${READELF}" -S "${PREFIX}/bin/${program}" RESULT_VARIABLE result OUTPUT_VARIABLE sections)
  if(NOT result EQUAL 0 OR sections MATCHES "\\.symtab|\\.debug_info")
    message(FATAL_ERROR "bin/${program} is not stripped:\n${sections}")
  endif()
endforeach()

# The short edition's page is a link to the common one, beside it.
file(READ_SYMLINK "${manDir}/ntsearch-short.1.gz" shortManual)
if(NOT shortManual STREQUAL "ntsearch.1.gz")
  message(FATAL_ERROR "ntsearch-short.1.gz is not a link to ntsearch.1.gz: '${shortManual}'")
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
  execute_process(COMMAND gzip -dc "${manDir}/ntsearch.1.gz"
    COMMAND "${GROFF}" -t -man -Tutf8 -P-cbou -rLL=50n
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
