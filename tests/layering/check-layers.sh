#!/usr/bin/env bash
# The layering, checked: arrows point down only (game -> korvane -> engine,
# inside the engine app -> platform -> ui -> audio -> render -> assets ->
# scene -> storage -> core, and inside korvane presentation -> core), SDL is named only in its backend (engine/platform/sdl) and emscripten only
# in the browser's (engine/platform/web), and fields are declared in
# sources, so no header pulls in the field visitor. Rules (game/) and
# screens (game/ui/) are one layer and may include each other.
#   check-layers.sh ROOT   checks the sources under ROOT; lists every break
#                          as "file:line: problem" and exits 1 if there is one
set -uo pipefail
root="${1:?usage: check-layers.sh ROOT}"
cd "$root" || exit 2

problems=0
report() {
  echo "$1"
  problems=$((problems + 1))
}

# sources DIR... : the C++ files under the folders that exist.
sources() {
  local dirs=()
  for d in "$@"; do [ -d "$d" ] && dirs+=("$d"); done
  [ ${#dirs[@]} -gt 0 ] && find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort
}

# upward LAYER FORBIDDEN...: includes of a higher layer's headers.
upward() {
  local layer="$1"
  shift
  local file hit
  for file in $(sources "$layer"); do
    for above in "$@"; do
      while IFS= read -r hit; do
        report "$file:${hit%%:*}: $layer/ includes from $above/ (a layer above it): ${hit#*:}"
      done < <(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$above/" "$file")
    done
  done
}
upward engine korvane game apps
upward korvane game apps

# The engine's folders, lowest first: each may include only those before it
# (and itself). A folder the list does not name is a break of its own, so a
# new one gets its place here.
engine_order=(core storage scene assets render audio ui platform app)
for ((i = 0; i < ${#engine_order[@]}; i++)); do
  above=("${engine_order[@]:$((i + 1))}")
  upward "engine/${engine_order[$i]}" "${above[@]/#/engine/}"
done
# korvane's core (the toolbox, its managers, the files) serves the screens
# and knows nothing of them.
upward korvane/core korvane/presentation

if [ -d engine ]; then
  for dir in engine/*/; do
    dir="${dir%/}"
    [[ " ${engine_order[*]} " == *" ${dir#engine/} "* ]] ||
      report "$dir: an engine folder with no place in the order (add it to engine_order in check-layers.sh)"
  done
fi

# only_in WHAT ALLOWED PATTERN: the pattern in code (comments dropped)
# anywhere but under ALLOWED.
only_in() {
  local what="$1" allowed="$2" pattern="$3"
  local file hit
  for file in $(sources engine korvane game apps); do
    [[ $file == "$allowed"/* ]] && continue
    while IFS= read -r hit; do
      report "$file:${hit%%:*}: $what outside $allowed/: ${hit#*:}"
    done < <(sed 's://.*$::' "$file" | grep -nE "$pattern")
  done
}
only_in SDL engine/platform/sdl '#[[:space:]]*include[[:space:]]*[<"]SDL|\bSDL_[A-Za-z]'
only_in emscripten engine/platform/web '#[[:space:]]*include[[:space:]]*[<"]emscripten|__EMSCRIPTEN__|\bEM_(ASM|JS)'

# Field declarations live in sources. A class template keeps its body in
# its header, so a header that declares a template may include the visitor.
for file in $(sources engine korvane game); do
  [[ $file == *.h ]] || continue
  [[ $file == engine/scene/FieldVisitor.h ]] && continue
  awk 'prev ~ /^template[ \t]*</ && /^(class|struct) / {found = 1} {prev = $0} END {exit !found}' "$file" && continue
  while IFS= read -r hit; do
    report "$file:${hit%%:*}: a header includes the field visitor (declare the fields in the source)"
  done < <(grep -nE '#[[:space:]]*include[[:space:]]*"engine/scene/FieldVisitor.h"' "$file" | cut -d: -f1)
  while IFS= read -r hit; do
    report "$file:${hit%%:*}: DeclareFields has its body in a header (move it to the source)"
  done < <(grep -nE 'DeclareFields\([^)]*\)[^;]*\{' "$file" | cut -d: -f1)
done

if [ "$problems" -gt 0 ]; then
  echo "$problems layering problem(s)" >&2
  exit 1
fi
echo "layering: no upward includes (the engine's and korvane's folders in order too), SDL and emscripten only in their backends, fields declared in sources"
