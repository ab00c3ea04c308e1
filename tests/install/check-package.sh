#!/usr/bin/env bash
# The Debian package as a player's system gets it: its metadata, unpacked
# into a throw-away root (dpkg -x) with every file where it belongs, the game
# played from there with no --assets, and the desktop's and Debian's own
# checkers on it (lintian: no error; its warnings are printed).
#   check-package.sh DEB VERSION GOLDEN_SCRIPTS
set -euo pipefail
deb=$1 version=$2 scripts=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "matchmaker_${version}_${arch}.deb" ] || fail "$deb is not named matchmaker_${version}_${arch}.deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = matchmaker ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
# From the libraries the program links, not written by hand.
for dependency in libsdl2-2.0-0 libc6 libstdc++6; do
  field Depends | grep -q "$dependency" || fail "Depends: $(field Depends) lacks $dependency"
done

# What SDL needs to show the start errors' message box.
[ "$(field Recommends)" = "zenity | xfonts-base" ] || fail "Recommends: $(field Recommends)"

root="$tmp/root"
dpkg -x "$deb" "$root"
for f in usr/games/matchmaker usr/share/matchmaker/scenes/Main.scene.json usr/share/matchmaker/fonts/DejaVuSans.ttf \
         usr/share/applications/matchmaker.desktop usr/share/man/man6/matchmaker.6.gz \
         usr/share/doc/matchmaker/copyright usr/share/doc/matchmaker/changelog.gz; do
  [ -s "$root/$f" ] || fail "$f is not in the package"
done
for size in 16 24 32 48 64 128 256 512; do
  file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/matchmaker.png" | grep -q "PNG image data, $size x $size," \
    || fail "no ${size}x${size} icon"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -s "${metainfo[0]}" ] || fail "no metainfo"
grep -qF "<release version=\"$version\"" "${metainfo[0]}" || fail "the metainfo's release is not $version"
file -b "$root/usr/games/matchmaker" | grep -q ", stripped" || fail "the program is not stripped"

out=$("$root/usr/games/matchmaker" --version)
[ "$out" = "matchmaker $version" ] || fail "--version printed '$out'"
"$root/usr/games/matchmaker" --headless --seed 7 --data-dir "$tmp/data" --script "$scripts/end.script" >/dev/null 2>"$tmp/play.log" \
  || { cat "$tmp/play.log"; fail "the packaged game did not play the game through"; }
grep -qF "assets $root/usr/share/matchmaker," "$tmp/play.log" || { cat "$tmp/play.log"; fail "the packaged game did not take its own assets"; }

# The screenshots the metadata names once published, drawn beside the package.
for screen in office profile; do
  file -b "$(dirname "$deb")/screenshots/$screen.png" | grep -q "PNG image data, 720 x 1280," || fail "no $screen screenshot"
done

desktop-file-validate "$root/usr/share/applications/matchmaker.desktop" || fail "desktop-file-validate"
grep -qx "Terminal=false" "$root/usr/share/applications/matchmaker.desktop" || fail "the menu entry would open a terminal"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate"
# Errors fail it; warnings and notes are printed (as root lintian says so too,
# which is no finding).
lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 \
  || { cat "$tmp/lintian.log"; fail "lintian reports errors"; }
grep -v "running with root privileges" "$tmp/lintian.log" || true
echo "check-package: ok"
