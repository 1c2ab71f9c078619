#!/usr/bin/env bash
# Builds musicdisk for 64-bit Windows and its two packages, in one command:
#   scripts/build-windows.sh [--test] [NATIVE_TREE]
#
#   1. the Debian packages of the cross build (scripts/install-deps.sh --windows);
#   2. libopenmpt and GoogleTest for Windows (scripts/build-windows-deps.sh;
#      cached outside the clone, built once);
#   3. a native tree, NATIVE_TREE (default build-native), for the build-time
#      generators and the default data.bin: the Windows programs ship the
#      very disk the Linux build makes;
#   4. the Windows tree build-win: musicdisk.exe, mkdisk.exe, thxrender.exe
#      (static: they import only system DLLs), and the packages
#      build-win/musicdisk-VERSION-win64.zip and build-win/musicdisk-VERSION-setup.exe;
#   5. with --test, the Windows tests through Wine (ctest -L windows).
# MUSICDISK_JOBS sets the parallel jobs (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

run_tests=0
if [ "${1:-}" = "--test" ]; then
  run_tests=1
  shift
fi
native=${1:-build-native}
jobs=${MUSICDISK_JOBS:-2}
started=$(date +%s)

scripts/install-deps.sh --windows
deps=$(scripts/build-windows-deps.sh | tail -n 1)

# The native tree: configured here unless it exists (test.sh passes its own).
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMUSICDISK_TESTS=OFF -DMUSICDISK_BENCH=OFF >/dev/null
fi
cmake --build "$native" -j"$jobs" --target disk mkdisk artconverter scrolltextscrambler fontimagegen \
  noisetablegen tunetablegen
native=$(realpath "$native")

cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  "-DMUSICDISK_WIN_DEPS=$deps" "-DMUSICDISK_HOST_BUILD=$native" -DMUSICDISK_BENCH=OFF >/dev/null
cmake --build build-win -j"$jobs"
cmake --build build-win -j"$jobs" --target windows-packages

# Only DLLs every Windows installation has may be imported. Wine's own folder
# is no guide: it also holds libraries Windows lacks (zlib1.dll among them).
system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll 
  rpcrt4.dll shell32.dll shlwapi.dll user32.dll winmm.dll ws2_32.dll "
for exe in musicdisk mkdisk thxrender; do
  file=build-win/package/musicdisk-*/$exe.exe
  imports=$(x86_64-w64-mingw32-objdump -p $file | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')
  for dll in $imports; do
    case "$system_dlls" in
    *" ${dll,,} "*) ;;
    *)
      echo "build-windows: $exe.exe imports $dll, which is not a system DLL" >&2
      exit 1
      ;;
    esac
  done
  echo "$exe.exe: $(stat -c %s $file) bytes, imports $imports"
done
ls -l build-win/musicdisk-*-win64.zip build-win/musicdisk-*-setup.exe

if [ "$run_tests" -eq 1 ]; then
  ctest --test-dir build-win -L windows --output-on-failure --no-tests=error
fi
echo "build-windows: done in $(($(date +%s) - started)) s"
