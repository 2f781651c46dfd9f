# After `cmake --install`, says what stands between the user and the
# program: its bin folder off the PATH, or no `man` for its manual page.
# Nothing is said for a package being made, or where both are found.
install(CODE "set(KELVORAN_INSTALLED_BINDIR \"${CMAKE_INSTALL_BINDIR}\")")
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "" AND NOT CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
    cmake_path(ABSOLUTE_PATH KELVORAN_INSTALLED_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
               NORMALIZE OUTPUT_VARIABLE kelvoran_bin)
    string(REGEX REPLACE "/$" "" kelvoran_bin "${kelvoran_bin}")
    string(REPLACE ":" ";" kelvoran_path_folders "$ENV{PATH}")
    set(kelvoran_on_path FALSE)
    foreach(kelvoran_folder IN LISTS kelvoran_path_folders)
      if(kelvoran_folder)
        cmake_path(NORMAL_PATH kelvoran_folder)
        string(REGEX REPLACE "/$" "" kelvoran_folder "${kelvoran_folder}")
        if(kelvoran_folder STREQUAL kelvoran_bin)
          set(kelvoran_on_path TRUE)
        endif()
      endif()
    endforeach()
    if(NOT kelvoran_on_path)
      message(NOTICE "kelvoran: ${kelvoran_bin} is not on your PATH; to start the program as "
                     "kelvoran, add it once:\n"
                     "  echo 'export PATH=\"${kelvoran_bin}:$PATH\"' >> ~/.profile && . ~/.profile")
    endif()
    find_program(KELVORAN_MAN_PROGRAM man)
    if(NOT KELVORAN_MAN_PROGRAM)
      message(NOTICE "kelvoran: man is missing; to read 'man kelvoran', install the package "
                     "man-db (apt-get install man-db, with sudo as a user)")
    endif()
  endif()
]])
