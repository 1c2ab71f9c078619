#!/usr/bin/env bash
# Checks that every C++ file git tracks is formatted as .clang-format says
# (clang-format 14), and names the files that are not. With --fix, formats
# them in place instead. Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  --fix) mode=fix ;;
  "") mode=check ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 2; }
git rev-parse --is-inside-work-tree >/dev/null 2>&1 \
  || { echo "not a git checkout: no list of tracked files to check" >&2; exit 2; }

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc')
if [ "$mode" = fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P 2 -n 32 clang-format -i
  exit 0
fi
# clang-format reports every differing line as FILE:LINE:COLUMN: error: ...;
# one line per file is enough here. Any other failure is shown as it is.
status=0
report=$(printf '%s\0' "${files[@]}" | xargs -0 -P 2 -n 100 clang-format --dry-run --Werror 2>&1) || status=$?
unformatted=$(echo "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*clang-format-violations.*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ -z "$unformatted" ]; then
  echo "$report" >&2
  echo "clang-format failed (status $status)" >&2
  exit 1
fi
if [ -n "$unformatted" ]; then
  echo "not formatted as .clang-format says:" >&2
  echo "$unformatted" | sed 's/^/  /' >&2
  echo "fix with: scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "format: ${#files[@]} C++ files clean"
