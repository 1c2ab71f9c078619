# External libraries, all from Debian packages (see scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
if(WIN32)
  # The Windows build links only libopenmpt and zlib (scripts/build-windows-deps.sh).
  # Static archives only: MinGW's zlib also comes as an import library for
  # zlib1.dll, which Windows does not have, and CMake would take that first.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
  pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
  # The libraries are static: what they use themselves (zlib, COM) is linked too.
  set(openmptPrivate ${OPENMPT_STATIC_LIBRARIES})
  list(REMOVE_ITEM openmptPrivate openmpt)
  set_property(TARGET PkgConfig::OPENMPT APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${openmptPrivate})
  find_package(GTest)
  return()
endif()
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 x11-xcb xcb xext xfixes xrandr)
pkg_check_modules(ALSA IMPORTED_TARGET alsa)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(XMP IMPORTED_TARGET libxmp)
find_package(GTest)
find_package(benchmark QUIET)
