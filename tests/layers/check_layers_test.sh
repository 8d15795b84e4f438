#!/usr/bin/env bash
# The layer check on copies of the tree: each planted include must fail it, naming the file,
# and the unchanged copy must pass. Usage: check_layers_test.sh <source root> <scratch folder>
set -euo pipefail
src="$1"
scratch="$2"
check="$src/scripts/check-layers.sh"
rm -rf "$scratch"
mkdir -p "$scratch/tree"
for f in platform core board ui session services app; do cp -r "$src/$f" "$scratch/tree/"; done

"$check" "$scratch/tree" || { echo "FAIL: the unchanged copy does not pass"; exit 1; }

# file | line planted at its end
plants=(
  'board/block.h|#include "ui/screens_manager.h"'
  'core/data/records.h|#include "core/globals.h"'
  'core/app_manager.cpp|#include "core/theme/theme_manager.h"'
  'platform/node.cpp|#include "core/globals.h"'
  'ui/screens_manager.cpp|#include "session/game_ui_manager.h"'
  'board/rules/graph_helper.cpp|#include "platform/node.h"'
  'core/utils/date_time.cpp|#include "core/globals.h"'
  'core/globals.cpp|#include <sqlite3.h>'
  'ui/screens_manager.cpp|#include <SDL.h>'
)
failures=0
for plant in "${plants[@]}"; do
  file="${plant%%|*}"
  text="${plant#*|}"
  [ -f "$scratch/tree/$file" ] || { echo "FAIL: $file is gone; pick another file to plant in"; exit 1; }
  cp "$scratch/tree/$file" "$scratch/kept"
  echo "$text" >> "$scratch/tree/$file"
  if out="$("$check" "$scratch/tree" 2>&1)"; then
    echo "FAIL: $text in $file passes the check"
    failures=$((failures + 1))
  elif ! grep -q "^$file:" <<<"$out"; then
    echo "FAIL: the check does not name $file: $out"
    failures=$((failures + 1))
  fi
  cp "$scratch/kept" "$scratch/tree/$file"
done
rm -rf "$scratch"
[ "$failures" -eq 0 ] && echo "every planted include fails the check"
exit "$failures"
