# Installs the build into a scratch prefix and checks what lands there.
# Run by CTest with -DBUILD_DIR=... -DPREFIX=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()
foreach(file bin/ntsearch bin/ntsearch-short share/man/man1/ntsearch.1)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}\n${output}")
  endif()
endforeach()
file(SIZE "${PREFIX}/bin/ntsearch" programSize)
file(READ "${PREFIX}/share/man/man1/ntsearch.1" manual)
if(programSize EQUAL 0 OR NOT manual MATCHES "\\.TH NTSEARCH 1")
  message(FATAL_ERROR "the installed program or manual page is not the built one")
endif()
file(REMOVE_RECURSE "${PREFIX}")
