# The web page: a static folder with index.html, the page's script and style,
# kelvoran.js and kelvoran.wasm, and drive C:'s value files beside them.
set(KELVORAN_PAGE_DIR ${CMAKE_BINARY_DIR}/page)

add_executable(kelvoran_page ${CMAKE_SOURCE_DIR}/src/main/web_main.cpp)
target_link_libraries(kelvoran_page PRIVATE kelvoran_core)
set_target_properties(kelvoran_page PROPERTIES OUTPUT_NAME kelvoran
                                               RUNTIME_OUTPUT_DIRECTORY ${KELVORAN_PAGE_DIR})
# Asyncify lets the program's waits return to the page's event loop.
target_link_options(kelvoran_page PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16MB)

# The build-time generators run under Node, on the real file system.
get_directory_property(KELVORAN_EXECUTABLES BUILDSYSTEM_TARGETS)
foreach(target IN LISTS KELVORAN_EXECUTABLES)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND NOT target STREQUAL "kelvoran_page")
    target_link_options(${target} PRIVATE
      -sNODERAWFS=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
  endif()
  # Debian's Emscripten finds its JavaScript tools (acorn) among Debian's
  # Node modules when it links.
  if(type STREQUAL "EXECUTABLE" AND NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
    set_target_properties(${target} PROPERTIES
      CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
  endif()
endforeach()

# The page's files, and the value files at the same place under the page's
# folder as under drive C:.
set(KELVORAN_PAGE_DRIVE_FILES "")
set(KELVORAN_PAGE_COPIES "")
foreach(value_file IN LISTS KELVORAN_VALUE_FILES)
  file(RELATIVE_PATH name ${KELVORAN_DRIVE_DIR} ${value_file})
  list(APPEND KELVORAN_PAGE_DRIVE_FILES ${name})
  add_custom_command(
    OUTPUT ${KELVORAN_PAGE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${value_file} ${KELVORAN_PAGE_DIR}/${name}
    DEPENDS ${value_file})
  list(APPEND KELVORAN_PAGE_COPIES ${KELVORAN_PAGE_DIR}/${name})
endforeach()
list(JOIN KELVORAN_PAGE_DRIVE_FILES " " KELVORAN_PAGE_DRIVE_FILES)
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${KELVORAN_PAGE_DIR}/index.html @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/web/page.js ${KELVORAN_PAGE_DIR}/page.js COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/web/page.css ${KELVORAN_PAGE_DIR}/page.css COPYONLY)
add_custom_target(kelvoran_page_files ALL DEPENDS ${KELVORAN_PAGE_COPIES})
add_dependencies(kelvoran_page_files kelvoran_data)

# The page in headless Chromium, against the screens the native build's
# screen_to_png makes for the same keys.
set(KELVORAN_SCREEN_TO_PNG ${CMAKE_SOURCE_DIR}/build/bin/screen_to_png CACHE FILEPATH
    "screen_to_png of a native build, the reference the page's screens are compared with")
find_program(KELVORAN_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
enable_testing()
add_test(NAME page_in_chromium
         COMMAND ${KELVORAN_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/page_test.py
                 ${KELVORAN_PAGE_DIR} ${KELVORAN_SCREEN_TO_PNG})
