#!/bin/sh
# Builds the libraries the 64-bit Windows build links against, with the MinGW-w64
# cross toolchain from Debian:
#   - libopenmpt 0.6.9, from Debian's own source package (static, no debug information);
#   - GoogleTest, from Debian's googletest package (/usr/src/googletest).
# zlib comes ready-made from libz-mingw-w64-dev.
#
# The result goes into a prefix outside the clone, keyed by the versions, and is reused
# when it is already complete:
#   ${MUSICDISK_WIN_DEPS:-$HOME/.cache/musicdisk/win-deps-KEY}
# The script prints that prefix as its last line on stdout. The machine's apt
# configuration is not changed: the source package is fetched through a private list.
#
#   scripts/build-windows-deps.sh           build when missing, print the prefix
#   scripts/build-windows-deps.sh --print   print the prefix only (nothing is built)
set -eu

OPENMPT_VERSION=0.6.9
HOST=x86_64-w64-mingw32
CC_POSIX=$HOST-gcc-posix
CXX_POSIX=$HOST-g++-posix

gtest_version() {
    dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo none
}
gcc_version() {
    $CC_POSIX -dumpversion 2>/dev/null || echo none
}

# The key changes whenever an input that shapes the libraries changes.
KEY="ompt${OPENMPT_VERSION}-gtest$(gtest_version)-gcc$(gcc_version)-r1"
KEY=$(printf '%s' "$KEY" | tr -c 'A-Za-z0-9._-' '_')
PREFIX=${MUSICDISK_WIN_DEPS:-${HOME:-/root}/.cache/musicdisk/win-deps-$KEY}

if [ "${1:-}" = "--print" ]; then
    echo "$PREFIX"
    exit 0
fi

STAMP=$PREFIX/.complete
if [ -f "$STAMP" ]; then
    echo "$PREFIX"
    exit 0
fi

for tool in $CC_POSIX $CXX_POSIX cmake make dpkg-source; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "build-windows-deps: $tool is missing (scripts/install-deps.sh --test installs it)" >&2
        exit 1
    }
done
[ -f /usr/src/googletest/CMakeLists.txt ] || {
    echo "build-windows-deps: /usr/src/googletest is missing (apt-get install googletest)" >&2
    exit 1
}
[ -f /usr/$HOST/lib/libz.a ] || {
    echo "build-windows-deps: /usr/$HOST/lib/libz.a is missing (apt-get install libz-mingw-w64-dev)" >&2
    exit 1
}

# Two runs at once (two helpers, two terminals) would build into the same folder:
# the second waits for the first and then finds the finished prefix.
mkdir -p "$(dirname "$PREFIX")"
exec 9>"$PREFIX.lock"
if command -v flock >/dev/null 2>&1; then
    flock 9
fi
if [ -f "$STAMP" ]; then
    echo "$PREFIX"
    exit 0
fi

JOBS=${MUSICDISK_JOBS:-2}
WORK=$PREFIX.work
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK" "$PREFIX"
start=$(date +%s)

log() { echo "build-windows-deps: $*" >&2; }

# --- libopenmpt from Debian's source package, fetched through a private source list ---
APT=$WORK/apt
mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/src"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$APT/debsrc.sources"
    SOURCELIST=$APT/debsrc.sources
else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$APT/debsrc.list"
    SOURCELIST=$APT/debsrc.list
fi
set -- -o "Dir::Etc::sourcelist=$SOURCELIST" -o Dir::Etc::sourceparts=- \
    -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache" \
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
log "fetching the libopenmpt $OPENMPT_VERSION source package"
apt-get "$@" -q update >&2
(cd "$APT/src" && apt-get "$@" -q source --download-only libopenmpt >&2 &&
    dpkg-source -x libopenmpt_"$OPENMPT_VERSION"-*.dsc >&2)
SRC=$APT/src/libopenmpt-$OPENMPT_VERSION
[ -x "$SRC/configure" ] || {
    log "the libopenmpt source package did not unpack into $SRC"
    exit 1
}

log "building libopenmpt (takes several minutes)"
mkdir -p "$WORK/ompt"
(cd "$WORK/ompt" && "$SRC/configure" --host=$HOST \
    CC=$CC_POSIX CXX=$CXX_POSIX CFLAGS=-O2 CXXFLAGS=-O2 --prefix="$PREFIX" \
    --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
    --disable-doxygen-doc --with-zlib --without-mpg123 --without-ogg --without-vorbis \
    --without-vorbisfile --without-portaudio --without-portaudiocpp --without-pulseaudio \
    --without-sdl2 --without-sndfile --without-flac ZLIB_CFLAGS= ZLIB_LIBS=-lz >&2 &&
    make -j"$JOBS" >&2 && make install >&2)
ompt_done=$(date +%s)
log "libopenmpt built in $((ompt_done - start)) s"

# --- GoogleTest from Debian's sources ---
log "building GoogleTest"
TOOLCHAIN=$(cd "$(dirname "$0")/.." && pwd)/cmake/mingw-w64.cmake
cmake -S /usr/src/googletest -B "$WORK/gtest" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DMUSICDISK_WIN_DEPS="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -Dgtest_disable_pthreads=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON >&2
cmake --build "$WORK/gtest" -j"$JOBS" >&2
cmake --install "$WORK/gtest" >&2
log "GoogleTest built in $(($(date +%s) - ompt_done)) s"

rm -rf "$WORK"
echo "libopenmpt $OPENMPT_VERSION, googletest $(gtest_version), $($CC_POSIX --version | head -1)" >"$STAMP"
log "done in $(($(date +%s) - start)) s: $PREFIX"
echo "$PREFIX"
