# The resistor value files of drive C:, written at build time from the
# standard preferred-number series.
add_executable(make_value_files ${CMAKE_SOURCE_DIR}/tools/make_value_files.cpp)
set_target_properties(make_value_files PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(KELVORAN_VALUE_FILE_DIR ${KELVORAN_DRIVE_DIR}/KELVORAN)
set(KELVORAN_VALUE_FILES
    ${KELVORAN_VALUE_FILE_DIR}/1RESARY.DAT
    ${KELVORAN_VALUE_FILE_DIR}/5RESARY.DAT
    ${KELVORAN_VALUE_FILE_DIR}/10RESARY.DAT)
add_custom_command(
  OUTPUT ${KELVORAN_VALUE_FILES}
  COMMAND make_value_files ${KELVORAN_VALUE_FILE_DIR}
  DEPENDS make_value_files
  COMMENT "Generating the resistor value files")
target_sources(kelvoran_data PRIVATE ${KELVORAN_VALUE_FILES})
