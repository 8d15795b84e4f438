#!/usr/bin/env bash
# Formats C++ files with the repository's .clang-format.
#   format.sh [--check] [--all | FILE...]
# Without files: the .h and .cpp files changed since the branch left main, committed or not.
# --all: every tracked .h and .cpp file. --check: changes nothing, lists the files that differ
# and fails when there are any.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
check=0
all=0
files=()
for arg in "$@"; do
  case "$arg" in
    --check) check=1 ;;
    --all) all=1 ;;
    -*) echo "usage: $0 [--check] [--all | FILE...]" >&2; exit 2 ;;
    *) files+=("$arg") ;;
  esac
done
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 2; }
if [ "$all" -eq 1 ]; then
  mapfile -t files < <(git ls-files '*.h' '*.cpp')
elif [ ${#files[@]} -eq 0 ]; then
  base="$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)"
  mapfile -t files < <({ git diff --name-only --diff-filter=d "$base" -- '*.h' '*.cpp'
                         git ls-files --others --exclude-standard -- '*.h' '*.cpp'; } | sort -u)
fi
[ ${#files[@]} -eq 0 ] && exit 0
if [ "$check" -eq 0 ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
# Checked in parallel; each differing file is listed.
differing="$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 sh -c \
  'for f; do clang-format --style=file "$f" | cmp -s - "$f" || echo "$f"; done' _)"
[ -z "$differing" ] && exit 0
echo "$differing"
echo "These files differ from the repository's format: scripts/format.sh FILE... formats them." >&2
exit 1
