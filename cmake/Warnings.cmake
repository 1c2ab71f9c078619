# One warnings setting for every target of the project.
add_library(musicdisk_warnings INTERFACE)
target_compile_options(musicdisk_warnings INTERFACE -Wall -Wextra -Wshadow -Wno-unused-parameter)
if(MUSICDISK_WERROR)
  target_compile_options(musicdisk_warnings INTERFACE -Werror)
endif()
# GCC 12 reports false overflows inside the standard library's string and
# vector code at -O2 and above (GCC bugs 105329, 107852); keep them visible
# but not fatal. Clang, which CI uses, is unaffected.
if(MUSICDISK_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(musicdisk_warnings INTERFACE
    -Wno-error=restrict -Wno-error=array-bounds -Wno-error=stringop-overflow)
endif()
