# One warnings setting for every target of the project.
add_library(musicdisk_warnings INTERFACE)
target_compile_options(musicdisk_warnings INTERFACE -Wall -Wextra -Wshadow -Wno-unused-parameter)
if(MUSICDISK_WERROR)
  target_compile_options(musicdisk_warnings INTERFACE -Werror)
endif()
