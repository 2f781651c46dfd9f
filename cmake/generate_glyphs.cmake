# The code-page-437 glyph table, read from the unifont hex file at build time.
if(NOT EXISTS ${KELVORAN_UNIFONT_HEX})
  message(FATAL_ERROR "The glyph font ${KELVORAN_UNIFONT_HEX} is missing: install the Debian "
                      "package unifont, or point KELVORAN_UNIFONT_HEX at a unifont .hex file.")
endif()
add_executable(make_glyph_table ${CMAKE_SOURCE_DIR}/tools/make_glyph_table.cpp)
target_include_directories(make_glyph_table PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(make_glyph_table PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(KELVORAN_GLYPH_TABLE ${CMAKE_BINARY_DIR}/generated/cp437_glyphs.cpp)
add_custom_command(
  OUTPUT ${KELVORAN_GLYPH_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND make_glyph_table ${KELVORAN_UNIFONT_HEX} ${KELVORAN_GLYPH_TABLE}
  DEPENDS make_glyph_table ${KELVORAN_UNIFONT_HEX}
  COMMENT "Generating the code-page-437 glyph table")
list(APPEND KELVORAN_GENERATED_SOURCES ${KELVORAN_GLYPH_TABLE})
