# The disk's chip tune "spring.thx", composed by thxcompose into the build tree.
# Included by content/CMakeLists.txt.
set(chiptune_file ${CMAKE_CURRENT_BINARY_DIR}/spring.thx)
add_custom_command(OUTPUT ${chiptune_file}
  COMMAND thxcompose ${chiptune_file}
  DEPENDS thxcompose
  COMMENT "Composing the chip tune spring.thx")
add_custom_target(disk_chiptune DEPENDS ${chiptune_file})
list(APPEND DISK_CHIPTUNE_ENTRIES spring.thx=${chiptune_file})
list(APPEND DISK_CHIPTUNE_DEPENDS ${chiptune_file})
