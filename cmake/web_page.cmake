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

# Node runs when Emscripten links and when the generators run. The build
# reaches no network, so Node needs no certificates: a NODE_EXTRA_CA_CERTS
# naming a file that a fresh system lacks would only make every run of it warn.
set(KELVORAN_NODE_ENV ${CMAKE_COMMAND} -E env --unset=NODE_EXTRA_CA_CERTS)
# Debian's Emscripten finds its JavaScript tools (acorn) among Debian's Node
# modules when it links.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
  list(APPEND KELVORAN_NODE_ENV NODE_PATH=/usr/share/nodejs)
endif()
# The build-time generators run under Node, on the real file system.
get_directory_property(KELVORAN_EXECUTABLES BUILDSYSTEM_TARGETS)
foreach(target IN LISTS KELVORAN_EXECUTABLES)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    continue()
  endif()
  if(NOT target STREQUAL "kelvoran_page")
    target_link_options(${target} PRIVATE
      -sNODERAWFS=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR "${KELVORAN_NODE_ENV};${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  set_target_properties(${target} PROPERTIES CXX_LINKER_LAUNCHER "${KELVORAN_NODE_ENV}")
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
configure_file(${CMAKE_SOURCE_DIR}/web/simulator_worker.mjs ${KELVORAN_PAGE_DIR}/simulator_worker.mjs
               COPYONLY)
add_custom_target(kelvoran_page_files ALL DEPENDS ${KELVORAN_PAGE_COPIES})
add_dependencies(kelvoran_page_files kelvoran_data)

# The circuit simulator the page loads when asked to simulate, made from the
# npm package scripts/install-dependencies.sh installs: one copy of its
# WebAssembly, its model cards for CMOS processes left out. Nothing is
# downloaded here.
set(KELVORAN_ENGINE_PACKAGE ${CMAKE_SOURCE_DIR}/web/node_modules/eecircuit-engine)
if(NOT EXISTS ${KELVORAN_ENGINE_PACKAGE}/package.json)
  message(FATAL_ERROR "The web page's circuit simulator is not installed in "
                      "${KELVORAN_ENGINE_PACKAGE}: run scripts/install-dependencies.sh --web")
endif()
set(KELVORAN_ENGINE_FILES ${KELVORAN_PAGE_DIR}/engine/spice.mjs ${KELVORAN_PAGE_DIR}/engine/spice.wasm
                          ${KELVORAN_PAGE_DIR}/engine/LICENSE)
find_program(KELVORAN_PYTHON python3 REQUIRED)
add_custom_command(
  OUTPUT ${KELVORAN_ENGINE_FILES}
  COMMAND ${KELVORAN_PYTHON} ${CMAKE_SOURCE_DIR}/web/trim_engine.py ${KELVORAN_ENGINE_PACKAGE}
          ${KELVORAN_PAGE_DIR}/engine
  DEPENDS ${CMAKE_SOURCE_DIR}/web/trim_engine.py ${KELVORAN_ENGINE_PACKAGE}/package.json
          ${KELVORAN_ENGINE_PACKAGE}/dist/eecircuit-engine.mjs
  COMMENT "Trimming the circuit simulator for the page")
add_custom_target(kelvoran_engine ALL DEPENDS ${KELVORAN_ENGINE_FILES})

# The page in headless Chromium, against the screens the native build's
# screen_to_png makes for the same keys.
set(KELVORAN_SCREEN_TO_PNG ${CMAKE_SOURCE_DIR}/build/bin/screen_to_png CACHE FILEPATH
    "screen_to_png of a native build, the reference the page's screens are compared with")
find_program(KELVORAN_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
enable_testing()
add_test(NAME page_in_chromium
         COMMAND ${KELVORAN_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/page_test.py
                 ${KELVORAN_PAGE_DIR} ${KELVORAN_SCREEN_TO_PNG})
add_test(NAME web_build_is_quiet
         COMMAND ${KELVORAN_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/quiet_build_test.py
                 ${CMAKE_SOURCE_DIR})
