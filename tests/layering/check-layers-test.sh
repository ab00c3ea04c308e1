#!/usr/bin/env bash
# The layering check itself: a small tree with one break of each rule must
# fail with every break named, and the same tree without them must pass.
#   check-layers-test.sh CHECKER
set -uo pipefail
checker="${1:?usage: check-layers-test.sh CHECKER}"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{engine/core,engine/render,engine/ui,engine/app,engine/platform/sdl,engine/platform/web,korvane/core,korvane/presentation,game/ui,apps/matchmaker}
cd "$tree"

# What is allowed.
printf '#include "engine/ui/Text.h"\n#include "korvane/core/Toolbox.h"\n#include "game/ui/Phone.h"\n' >game/Rules.cpp
printf '#include "game/Rules.h"\n' >game/ui/Phone.cpp
printf '#include <SDL.h>\nvoid Open() { SDL_Init(0); }\n' >engine/platform/sdl/SdlBackend.cpp
printf '#include <emscripten.h>\n' >engine/platform/web/WebBackend.cpp
printf '// what SDL_Color holds in memory\n' >engine/ui/Colour.h
printf 'class A {\n  void DeclareFields(engine::FieldVisitor& v) override;\n};\n' >game/A.h
printf 'template <class T>\nclass M {\n  void DeclareFields(engine::FieldVisitor& v) override { v.Field("x", x); }\n};\n' >korvane/core/M.h
printf '#include "engine/scene/FieldVisitor.h"\n' >>korvane/core/M.h
printf '#include "game/Rules.h"\n' >apps/matchmaker/main.cpp
printf '#include "engine/core/Log.h"\n#include "engine/render/DrawList.h"\n' >engine/ui/Label.cpp
printf '#include "engine/ui/Label.h"\n#include "engine/platform/Window.h"\n' >engine/app/Engine.cpp
printf '#include "engine/ui/Text.h"\n' >engine/platform/web/Hook.cpp
printf '#include "korvane/core/Toolbox.h"\n' >korvane/presentation/UIPanel.cpp

if ! out="$("$checker" "$tree")"; then
  echo "a tree within the rules was refused:"
  echo "$out"
  exit 1
fi

# One break of each rule.
printf '#include "korvane/core/Toolbox.h"\n' >engine/ui/Up.cpp
printf '#include "game/Rules.h"\n' >korvane/core/Up.h
printf '#include <SDL.h>\n' >game/ui/Window.cpp
printf 'int ticks = SDL_GetTicks();\n' >korvane/core/Clock.cpp
printf '#ifdef __EMSCRIPTEN__\n#endif\n' >engine/ui/Web.cpp
printf '#include "engine/app/Engine.h"\n' >engine/render/Up.cpp
printf '#include "korvane/presentation/UIPanel.h"\n' >korvane/core/Panels.cpp
mkdir -p engine/misc
printf '#include "engine/scene/FieldVisitor.h"\nclass B {\n  void DeclareFields(engine::FieldVisitor& v) override {\n  }\n};\n' >game/B.h

out="$("$checker" "$tree")"
status=$?
failed=0
if [ "$status" -ne 1 ]; then
  echo "the check exited $status on a tree with breaks (expected 1)"
  failed=1
fi
for expected in \
  "engine/ui/Up.cpp:1: engine/ includes from korvane/" \
  "korvane/core/Up.h:1: korvane/ includes from game/" \
  "game/ui/Window.cpp:1: SDL outside engine/platform/sdl/" \
  "korvane/core/Clock.cpp:1: SDL outside engine/platform/sdl/" \
  "engine/ui/Web.cpp:1: emscripten outside engine/platform/web/" \
  "game/B.h:1: a header includes the field visitor" \
  "game/B.h:3: DeclareFields has its body in a header" \
  "engine/render/Up.cpp:1: engine/render/ includes from engine/app/" \
  "korvane/core/Panels.cpp:1: korvane/core/ includes from korvane/presentation/" \
  "engine/misc: an engine folder with no place in the order"; do
  if [[ $out != *"$expected"* ]]; then
    echo "not reported: $expected"
    failed=1
  fi
done
if [ "$(grep -c . <<<"$out")" -ne 10 ]; then
  echo "expected exactly 10 problems"
  failed=1
fi
[ "$failed" -eq 0 ] || { echo "$out"; exit 1; }
echo "the layering check names every break"
