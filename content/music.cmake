# The default disk's 35 modules, written by the composer into the build tree.
# Included by content/CMakeLists.txt. Their entries, in play order, come from
# the default disk's manifest through an mkdisk response file.
set(music_dir ${CMAKE_CURRENT_BINARY_DIR}/music)
set(default_disk_manifest ${CMAKE_CURRENT_SOURCE_DIR}/default-disk.ini)
set(music_entries ${CMAKE_CURRENT_BINARY_DIR}/music-entries.txt)
set(music_levels ${music_dir}-levels.txt)

add_custom_command(OUTPUT ${music_entries}
  COMMAND tunetablegen entries ${default_disk_manifest} ${music_dir} ${music_entries}
  DEPENDS tunetablegen ${default_disk_manifest}
  COMMENT "Listing the default disk's module entries"
  VERBATIM)
# The composer prints each tune's length and level; that listing stands for its
# 35 modules, whose names the build only learns from the manifest.
add_custom_command(OUTPUT ${music_levels}
  COMMAND composer ${music_dir} > ${music_levels}.tmp
  COMMAND ${CMAKE_COMMAND} -E rename ${music_levels}.tmp ${music_levels}
  DEPENDS composer
  COMMENT "Composing the default disk's 35 modules")
add_custom_target(disk_music DEPENDS ${music_levels} ${music_entries})
list(APPEND DISK_MUSIC_ENTRIES @${music_entries})
list(APPEND DISK_MUSIC_DEPENDS ${music_levels} ${music_entries})
