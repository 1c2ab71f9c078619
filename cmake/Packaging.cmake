# The Debian package (cpack -G DEB, or scripts/build-deb.sh): what
# `cmake --install` puts under /usr, with dependencies worked out by
# dpkg-shlibdeps and no maintainer scripts.
set(CPACK_PACKAGE_NAME musicdisk)
set(CPACK_PACKAGE_VENDOR "The musicdisk authors")
set(CPACK_PACKAGE_CONTACT "musicdisk maintainers <musicdisk@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music disk of tracker modules in a skinned player window")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/musicdisk/musicdisk")
# The extended description under the summary (CPack indents each line and
# marks the empty line between the paragraphs).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A music disk for X11: a shaped, skinned player window that plays 35 tracker
modules (XM, IT, S3M and MOD) with level meters, a scrolling text and the
composer and title of each tune. A hidden mode plays a chip tune through the
program's own four-voice synthesiser and writes the modules out as files.

Includes mkdisk, which packs your own disks, and thxrender, which renders
chip tunes to WAV files.")
# Directories and files as Debian expects them, whatever the builder's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
