# The default disk's 35 modules, written by the composer into the build tree.
# Included by content/CMakeLists.txt; the entries follow the tune table's order.
# The names are read from the table's source, the one place where they live.
set(music_dir ${CMAKE_CURRENT_BINARY_DIR}/music)
set(tune_table_source ${CMAKE_SOURCE_DIR}/src/music/TuneTable.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tune_table_source})
file(STRINGS ${tune_table_source} tune_rows REGEX "^[ \t]*{ *\"[^\"]+\\.(xm|it|s3m|mod)\"")

set(music_files "")
foreach(row ${tune_rows})
  string(REGEX MATCH "\"([^\"]+)\"" unused "${row}")
  set(name ${CMAKE_MATCH_1})
  list(APPEND music_files ${music_dir}/${name})
  list(APPEND DISK_MUSIC_ENTRIES ${name}=${music_dir}/${name})
endforeach()
list(LENGTH music_files music_count)
if(NOT music_count EQUAL 35)
  message(FATAL_ERROR "expected 35 tunes in ${tune_table_source}, found ${music_count}")
endif()

add_custom_command(OUTPUT ${music_files}
  COMMAND composer ${music_dir} > ${music_dir}-levels.txt
  DEPENDS composer
  COMMENT "Composing the default disk's 35 modules")
add_custom_target(disk_music DEPENDS ${music_files})
list(APPEND DISK_MUSIC_DEPENDS ${music_files})
