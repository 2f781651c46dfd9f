# The manual page: docs/kelvoran.1.in with the project's version, compressed
# as Debian keeps manual pages, installed into section 1.
find_program(KELVORAN_GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/docs/kelvoran.1.in ${CMAKE_BINARY_DIR}/man/kelvoran.1 @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/man/kelvoran.1.gz
  COMMAND ${KELVORAN_GZIP} -9 -n -f -k ${CMAKE_BINARY_DIR}/man/kelvoran.1
  DEPENDS ${CMAKE_BINARY_DIR}/man/kelvoran.1
  COMMENT "Compressing the manual page")
add_custom_target(kelvoran_man_page ALL DEPENDS ${CMAKE_BINARY_DIR}/man/kelvoran.1.gz)
# Installing needs the page: built with the program, it is there after any
# build that makes the program.
add_dependencies(kelvoran kelvoran_man_page)
install(FILES ${CMAKE_BINARY_DIR}/man/kelvoran.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
