# The core as the web page builds it: the browser machine takes the place of
# the terminal frontend, so nothing that knows terminals (or the command
# line that starts them) goes in, nor the PNG writer they share, which needs
# libdeflate. Selected by folder, so files may move within them.
list(FILTER KELVORAN_SOURCES EXCLUDE REGEX ".*/src/platform/terminal[^/]*/.*")
list(FILTER KELVORAN_SOURCES EXCLUDE REGEX ".*/src/platform/png/.*")
list(FILTER KELVORAN_SOURCES EXCLUDE REGEX ".*/src/cli/.*")
# The KiCad schematic is a file of the command line's.
list(FILTER KELVORAN_SOURCES EXCLUDE REGEX ".*/src/kicad/.*")
# Its C++ library writes no floating-point number with std::to_chars, which
# the shortest text of a single (for JSON and messages) is made with.
list(FILTER KELVORAN_SOURCES EXCLUDE REGEX ".*/src/quantity_text/shortest_text\\.cpp$")
# Errors end the program by C++ exceptions, also across the waits that hand
# control back to the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The few C++20 library pieces the web build's libc++ lacks.
add_compile_options(-include ${CMAKE_SOURCE_DIR}/cmake/web_std_gaps.h)
