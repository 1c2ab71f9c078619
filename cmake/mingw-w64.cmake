# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain (posix threads,
# so std::thread and std::mutex work). Programs link statically: they import only
# system DLLs. Test programs run through Wine.
#
# The libraries built by scripts/build-windows-deps.sh are found through
# MUSICDISK_WIN_DEPS (cache variable or environment), which the script prints.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_HOST}-windres)

if(NOT MUSICDISK_WIN_DEPS AND DEFINED ENV{MUSICDISK_WIN_DEPS})
  set(MUSICDISK_WIN_DEPS "$ENV{MUSICDISK_WIN_DEPS}")
endif()
set(MUSICDISK_WIN_DEPS "${MUSICDISK_WIN_DEPS}" CACHE PATH "prefix of the Windows libraries (scripts/build-windows-deps.sh)")
# try_compile projects see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MUSICDISK_WIN_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_HOST} ${MUSICDISK_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the Windows libraries, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "${MUSICDISK_WIN_DEPS}/lib/pkgconfig:/usr/${MINGW_HOST}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
