# The table of old forms, forms/old_forms.tsv, written into the forms
# library as C++ (write_old_forms.cmake) whenever it or the script changes.
set(NTSEARCH_OLD_FORMS_TSV "${CMAKE_CURRENT_LIST_DIR}/old_forms.tsv")

function(ntsearch_old_forms_table target)
  set(output "${CMAKE_BINARY_DIR}/generated/forms/old_form_rows.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DTABLE=${NTSEARCH_OLD_FORMS_TSV}" "-DOUTPUT=${output}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_old_forms.cmake"
    DEPENDS "${NTSEARCH_OLD_FORMS_TSV}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_old_forms.cmake"
    COMMENT "Writing the table of old forms out of forms/old_forms.tsv"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
