# Builds the raise probe from two copies of the source tree at different paths,
# each with its own build directory, and checks that both show the one
# location pinned here for the same raise.
# Run as: cmake -DSOURCE=<tree> -DWORK=<scratch folder> -DCXX=<compiler> -P check_location.cmake
# FNV-1a of "tests/failure_location/raise_probe.cpp" folded to 16 bits, and
# the line of the raise.
set(kExpected "403B:0009")

set(files cmake/source_paths.cmake src/platform/program_error.h src/console/failure_location.h
          src/console/failure_location.cpp tests/failure_location/CMakeLists.txt
          tests/failure_location/raise_probe.cpp)
set(locations "")
foreach(copy IN ITEMS first elsewhere/at/a/deeper/path)
  set(root "${WORK}/${copy}")
  file(REMOVE_RECURSE "${root}")
  foreach(file IN LISTS files)
    cmake_path(GET file PARENT_PATH folder)
    file(COPY "${SOURCE}/${file}" DESTINATION "${root}/${folder}")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${root}/tests/failure_location" -B "${root}/build"
                          "-DCMAKE_CXX_COMPILER=${CXX}" -DCMAKE_BUILD_TYPE=Release
                  RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "configuring the probe in ${root} failed")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${root}/build" RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "building the probe in ${root} failed")
  endif()
  execute_process(COMMAND "${root}/build/raise_probe" OUTPUT_VARIABLE location
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the probe in ${root} failed")
  endif()
  if(NOT location STREQUAL kExpected)
    message(FATAL_ERROR "the probe built in ${root} shows ${location}, expected ${kExpected}")
  endif()
endforeach()
message(STATUS "both copies show ${kExpected}")
