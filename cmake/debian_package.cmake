# `cpack -G DEB` in the build folder makes kelvoran_VERSION_ARCH.deb: the
# program in /usr/bin, its value files in /usr/share/kelvoran (where it finds
# them, beside its bin folder) and its manual page; the libraries it needs
# are found by dpkg-shlibdeps (package dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvoran)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "design calculator for a transistor monostable multivibrator")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Full-screen design calculator for a two-transistor monostable multivibrator\n\
(a one-shot pulse generator). It picks the timing capacitor and the\n\
transistor, computes the resistors, rounds them to standard values, draws\n\
the schematic, checks what the finished circuit will do and lists the\n\
components. 'kelvoran design' gives the same as text, JSON or a PNG picture\n\
without a terminal.")
set(CPACK_PACKAGE_CONTACT "kelvoran developers <kelvoran@invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# 'kelvoran design --simulate' runs it; the rest of the program never needs it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ngspice)
include(CPack)
