#!/usr/bin/env bash
# Fails on an include that reaches a higher layer, and on SDL, curl or SQLite included outside
# the one folder that talks to each. Usage: check-layers.sh [source root] (default: this tree).
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"
folders=(platform core board ui session services app)
present=()
for f in "${folders[@]}"; do [ -d "$f" ] && present+=("$f"); done

grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${present[@]}" |
  awk '
  # The layers, lowest first; a file or included path belongs to its longest matching prefix.
  BEGIN {
    n = 0
    layer("base", "platform/math. platform/easing. platform/log.")
    layer("platform", "platform/")
    layer("rules", "board/rules/")
    layer("core base", "core/constants. core/callbacks.h core/game_settings.h core/utils/")
    layer("core/net", "core/net/")
    layer("core/data", "core/data/")
    layer("core", "core/")
    layer("theme", "core/theme/")
    layer("board", "board/")
    layer("ui", "ui/")
    layer("session", "session/")
    layer("services", "services/")
    layer("app", "app/")
    bad = 0
  }
  function layer(name, prefixes,    parts, i) {
    n++
    names[n] = name
    split(prefixes, parts, " ")
    for (i in parts) rankOf[parts[i]] = n
  }
  function rank(path,    p, best, bestLen) {
    best = 0; bestLen = 0
    for (p in rankOf) {
      if (substr(path, 1, length(p)) == p && length(p) > bestLen) { best = rankOf[p]; bestLen = length(p) }
    }
    return best
  }
  function fail(msg) { print file ":" line ": " msg; bad++ }
  {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    from = rank(file)
    if (match(text, /<[^>]+>/)) {
      lib = substr(text, RSTART + 1, RLENGTH - 2)
      if (lib ~ /^SDL/ && file !~ /^platform\/[^\/]*\.cpp$/) fail("<" lib "> outside the platform sources")
      if (lib ~ /^curl\// && file !~ /^platform\/net\//) fail("<" lib "> outside platform/net")
      if (lib ~ /^sqlite3/ && file !~ /^core\/data\//) fail("<" lib "> outside core/data")
      next
    }
    if (!match(text, /"[^"]+"/)) next
    inc = substr(text, RSTART + 1, RLENGTH - 2)
    to = rank(inc)
    if (to == 0) next
    if (to > from) fail(names[from] " includes " inc " of the higher layer " names[to])
    else if (names[from] == "rules" && names[to] != "rules" && names[to] != "base")
      fail("the rules include " inc ": they use only the plain platform pieces (math, easing, log)")
  }
  END {
    if (bad) { print bad " include(s) reach a higher layer"; exit 1 }
  }'
