# Sanitizer builds apply to every target, so tests and the libraries they use agree.
if(MUSICDISK_SANITIZE AND MUSICDISK_TSAN)
  message(FATAL_ERROR "MUSICDISK_SANITIZE and MUSICDISK_TSAN cannot be combined")
endif()
if(MUSICDISK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(MUSICDISK_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(MUSICDISK_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(WARNING "MUSICDISK_FUZZ needs clang; fuzzers are not built")
  set(MUSICDISK_FUZZ OFF)
endif()

# musicdisk_unsanitized(TARGET...): builds test tools that check the program
# from outside (X queries, WAV reads) without the tree's sanitizers. The end-to-end
# scripts run them dozens of times a test, and a sanitized start (shadow memory,
# the leak check at exit) costs ten times a plain one while checking only the tool.
function(musicdisk_unsanitized)
  foreach(target ${ARGN})
    foreach(property COMPILE_OPTIONS LINK_OPTIONS)
      get_target_property(options ${target} ${property})
      if(options)
        list(FILTER options EXCLUDE REGEX "^-f(no-)?sanitize")
        set_target_properties(${target} PROPERTIES ${property} "${options}")
      endif()
    endforeach()
  endforeach()
endfunction()
