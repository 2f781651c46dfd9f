# Build-time generators. Each generator's .cmake file adds its outputs to
# KELVORAN_GENERATED_SOURCES (C++ sources compiled into the core) or to the
# kelvoran_data target (files laid out under the drive folder).
set(KELVORAN_GENERATED_SOURCES "")
add_custom_target(kelvoran_data ALL)
file(GLOB KELVORAN_TOOL_MODULES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/generate_*.cmake)
foreach(module IN LISTS KELVORAN_TOOL_MODULES)
  include(${module})
endforeach()
