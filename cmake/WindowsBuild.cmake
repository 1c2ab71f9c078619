# The 64-bit Windows build, cross-compiled with cmake/mingw-w64.cmake: the
# three programs as static .exe files (they import only system DLLs), the
# default disk, and the portable tests run through Wine (tests/windows/).
#
# The build-time generators and the default data.bin come from a native
# (Linux) tree of the same source, MUSICDISK_HOST_BUILD: the generators run
# on the build machine, and the disk is byte for byte the one the Linux build
# makes. scripts/build-windows.sh makes both trees.
set(MUSICDISK_HOST_BUILD "" CACHE PATH "a native build tree of this source (its generators and data.bin)")
set(hostTools ${MUSICDISK_HOST_BUILD}/musicdisk-host-tools.cmake)
set(hostDisk ${MUSICDISK_HOST_BUILD}/content/data.bin)
if(NOT MUSICDISK_HOST_BUILD OR NOT EXISTS ${hostTools})
  message(FATAL_ERROR "MUSICDISK_HOST_BUILD must name a native build tree of this source "
    "(configured, with its generators built): ${hostTools} is missing")
endif()
include(${hostTools})

# Nothing to debug in the shipped programs: strip them in release builds.
string(APPEND CMAKE_EXE_LINKER_FLAGS_RELEASE " -s")

add_subdirectory(src)
add_subdirectory(tools)

# The default disk, copied from the native tree (which must have built it).
set(DISK_FILE ${CMAKE_BINARY_DIR}/content/data.bin)
add_custom_command(OUTPUT ${DISK_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy ${hostDisk} ${DISK_FILE}
  DEPENDS ${hostDisk}
  COMMENT "Copying the default data.bin from the native tree")
add_custom_target(disk ALL DEPENDS ${DISK_FILE})

include(WindowsPackaging OPTIONAL)

if(MUSICDISK_TESTS AND GTest_FOUND)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
