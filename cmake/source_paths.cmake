# Failure locations hash the path of the source file that raised the error
# (src/console/failure_location.cpp). Every file is compiled with its path
# inside the source tree, so one fault shows one location in every checkout.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH KELVORAN_SOURCE_ROOT)
add_compile_options("-fmacro-prefix-map=${KELVORAN_SOURCE_ROOT}/=")
