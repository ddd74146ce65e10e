# The Polish dictionary (PoliMorf, from the morfologik project) that the
# forms library reads: Debian ships it in libmorfologik-stemming2-java,
# inside a jar. The build takes polish.dict and polish.info out of that
# package file into build/dictionary/, without installing the package (it
# would pull in Java); tools/install-deps.sh build fetches the file into
# ~/.cache/ntsearch/ with apt-get download. Without it the build goes on,
# and the tests that need the dictionary are skipped.
include(GNUInstallDirs)
set(NTSEARCH_DICTIONARY_DEB "" CACHE FILEPATH
    "The package file libmorfologik-stemming2-java_*.deb to take the Polish dictionary from (empty: the newest in ~/.cache/ntsearch)")
set(dictionary_cache "$ENV{HOME}/.cache/ntsearch")
set(dictionary_dir "${CMAKE_BINARY_DIR}/dictionary")
set(dictionary_files "${dictionary_dir}/polish.dict" "${dictionary_dir}/polish.info")

# Where the code looks for it: the build tree's copy, the installed one
# beside the program (bin/../share/ntsearch, whatever prefix it is installed
# under), the installed one under the prefix configured here.
file(RELATIVE_PATH dictionary_from_program "${CMAKE_INSTALL_PREFIX}/bin"
     "${CMAKE_INSTALL_FULL_DATADIR}/ntsearch/polish.dict")
target_compile_definitions(forms PRIVATE
  NTSEARCH_BUILD_DICTIONARY="${dictionary_dir}/polish.dict"
  NTSEARCH_DICTIONARY_FROM_PROGRAM="${dictionary_from_program}"
  NTSEARCH_INSTALLED_DICTIONARY="${CMAKE_INSTALL_FULL_DATADIR}/ntsearch/polish.dict")

set(dictionary_deb "${NTSEARCH_DICTIONARY_DEB}")
if(dictionary_deb)
  if(NOT EXISTS "${dictionary_deb}")
    message(FATAL_ERROR "NTSEARCH_DICTIONARY_DEB names ${dictionary_deb}, which does not exist")
  endif()
else()
  file(GLOB debs "${dictionary_cache}/libmorfologik-stemming2-java_*.deb")
  if(debs)
    list(SORT debs COMPARE NATURAL)
    list(GET debs -1 dictionary_deb)
  endif()
  # A package file fetched later is seen at the next build.
  if(IS_DIRECTORY "${dictionary_cache}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${dictionary_cache}")
  endif()
endif()
find_program(NTSEARCH_DPKG_DEB dpkg-deb)

set(dictionary_how "run tools/install-deps.sh build (it runs apt-get download libmorfologik-stemming2-java in ${dictionary_cache}), then configure again, or name the package file with -DNTSEARCH_DICTIONARY_DEB=FILE")
if(NOT dictionary_deb)
  message(WARNING "The Polish dictionary is not built: its package file (libmorfologik-stemming2-java_*.deb) is not in ${dictionary_cache}. To build it, ${dictionary_how}.")
  return()
endif()
if(NOT NTSEARCH_DPKG_DEB)
  message(WARNING "The Polish dictionary is not built: dpkg-deb, which unpacks ${dictionary_deb}, is not found (Debian's dpkg).")
  return()
endif()
message(STATUS "The Polish dictionary comes from ${dictionary_deb}")

set(unpack "${CMAKE_BINARY_DIR}/dictionary-unpack")
set(in_jar morfologik/stemming/polish)
add_custom_command(
  OUTPUT ${dictionary_files}
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${unpack}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${unpack}/jar" "${dictionary_dir}"
  COMMAND "${NTSEARCH_DPKG_DEB}" -x "${dictionary_deb}" "${unpack}/deb"
  COMMAND ${CMAKE_COMMAND} -E chdir "${unpack}/jar"
          ${CMAKE_COMMAND} -E tar xf "${unpack}/deb/usr/share/java/morfologik-polish.jar"
          ${in_jar}/polish.dict ${in_jar}/polish.info
  COMMAND ${CMAKE_COMMAND} -E copy "${unpack}/jar/${in_jar}/polish.dict" "${unpack}/jar/${in_jar}/polish.info"
          "${dictionary_dir}"
  # The jar's entries keep their dates, older than the package file.
  COMMAND ${CMAKE_COMMAND} -E touch ${dictionary_files}
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${unpack}"
  DEPENDS "${dictionary_deb}"
  COMMENT "Taking the Polish dictionary out of ${dictionary_deb}"
  VERBATIM)
add_custom_target(dictionary ALL DEPENDS ${dictionary_files})
install(FILES ${dictionary_files} DESTINATION "${CMAKE_INSTALL_DATADIR}/ntsearch")
