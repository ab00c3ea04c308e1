#!/usr/bin/env bash
# The game installed as a player installs it (cmake --install into a prefix of
# their choosing) and started from there with no --assets: it must find its
# files under that prefix and play a whole scripted game. Also: the installed
# menu entry and metadata pass the desktop's validators, a copy beside staged
# assets takes those, and a copy with neither says where it looked.
#   installed-game.sh BUILD_DIR VERSION GOLDEN_SCRIPTS WEBSITE_METAINFO
set -euo pipefail
build=$1 version=$2 scripts=$3 websiteMetainfo=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A blank in the prefix, as in a home folder's name.
prefix="$tmp/the prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }

metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
for f in bin/matchmaker share/matchmaker/scenes/Main.scene.json share/matchmaker/fonts/DejaVuSans.ttf \
         share/matchmaker/Sprites/ui.png share/applications/matchmaker.desktop share/doc/matchmaker/copyright \
         share/doc/matchmaker/changelog.gz "${metainfo[0]#"$prefix/"}"; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/matchmaker.png"
  [ -s "$icon" ] || fail "no ${size}x${size} icon"
  file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon: $(file -b "$icon")"
done
[ -z "$(find "$prefix" -name '*.md')" ] || fail "the assets' notes were installed: $(find "$prefix" -name '*.md')"
[ -x "$prefix/bin/matchmaker" ] || fail "bin/matchmaker is not executable"

out=$("$prefix/bin/matchmaker" --version)
[ "$out" = "matchmaker $version" ] || fail "--version printed '$out', not 'matchmaker $version'"

# A whole game, from the title to the end screen, on the installed files.
play() {  # program data-dir: plays, and leaves its log in data-dir.log
  "$1" --headless --seed 7 --data-dir "$2" --script "$scripts/end.script" >"$2.out" 2>"$2.log" \
    || { cat "$2.log"; fail "$1 did not play the game through"; }
  ! grep -q "^error:" "$2.log" || { cat "$2.log"; fail "$1 logged an error"; }
}
play "$prefix/bin/matchmaker" "$tmp/data"
grep -qF "assets $prefix/share/matchmaker," "$tmp/data.log" || { cat "$tmp/data.log"; fail "the installed game did not take its installed assets"; }

# Assets staged beside the program (as in a build folder) come first.
ln -s "share/matchmaker" "$prefix/assets"
play "$prefix/bin/matchmaker" "$tmp/data2"
grep -qF "assets $prefix/assets," "$tmp/data2.log" || { cat "$tmp/data2.log"; fail "the assets beside the program were not taken first"; }

# A copy with neither folder names both places it looked, and --assets still
# takes any folder.
mkdir -p "$tmp/lone/bin"
cp "$prefix/bin/matchmaker" "$tmp/lone/bin/"
status=0
"$tmp/lone/bin/matchmaker" --headless --data-dir "$tmp/data3" 2>"$tmp/lone.log" || status=$?
[ "$status" = 1 ] || { cat "$tmp/lone.log"; fail "with no assets the game exited $status, not 1"; }
for place in "$tmp/lone/assets: no folder there" "$tmp/lone/share/matchmaker: no folder there"; do
  grep -qF "$place" "$tmp/lone.log" || { cat "$tmp/lone.log"; fail "the error does not name $place"; }
done
"$tmp/lone/bin/matchmaker" --headless --data-dir "$tmp/data4" --assets "$prefix/share/matchmaker" 2>"$tmp/lone2.log" \
  || { cat "$tmp/lone2.log"; fail "--assets was not taken"; }

desktop-file-validate "$prefix/share/applications/matchmaker.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate ${metainfo[0]}"
# The metainfo as it is with a web address: the home page and the screenshots.
appstreamcli validate --no-net "$websiteMetainfo" || fail "appstreamcli validate $websiteMetainfo"
grep -q "<screenshot type=\"default\">" "$websiteMetainfo" || fail "$websiteMetainfo has no screenshot"
echo "installed-game: ok"
