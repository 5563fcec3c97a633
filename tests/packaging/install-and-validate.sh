#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR) under a prefix with a blank in it, then
# checks every installed file: the programs and their links, Tessel.cfg beside the viewer, the
# desktop entry and AppStream metadata as their validators see them, the icon's sizes, the manual
# pages; and that the installed viewer, started through its link, keeps its settings in the
# user's config folder.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
viewer=
trap 'if [ -n "$viewer" ]; then kill "$viewer" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
fail=0
problem() { echo "$*"; fail=1; }

prefix="/opt/tessella test"
stage="$work/stage"
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
root="$stage$prefix"

# Every file is where it belongs, executables executable, links pointing into the program folder.
expected=(
  libexec/tessella/Tessel libexec/tessella/tessel-open libexec/tessella/Tessel.cfg
  bin/Tessel bin/tessel-open bin/tessel-tool
  share/applications/org.example.tessella.desktop
  share/metainfo/org.example.tessella.metainfo.xml
  share/icons/hicolor/scalable/apps/tessella.svg
  share/man/man1/Tessel.1.gz share/man/man1/tessel-open.1.gz share/man/man1/tessel-tool.1.gz
  share/doc/tessella/copyright
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x${size}/apps/tessella.png"); done
for file in "${expected[@]}"; do
  [ -e "$root/$file" ] || problem "not installed: $file"
done
for program in Tessel tessel-open; do
  [ "$(readlink "$root/bin/$program")" = "../libexec/tessella/$program" ] ||
    problem "bin/$program is no link to the program folder"
  [ -x "$root/bin/$program" ] || problem "bin/$program cannot be run"
done
[ -x "$root/bin/tessel-tool" ] || problem "tessel-tool cannot be run"
grep -qx 'WinDirIni=1' "$root/libexec/tessella/Tessel.cfg" || problem "Tessel.cfg lacks WinDirIni=1"

# The desktop entry: valid, calling the installed tessel-open (quoted: the prefix has a blank),
# listing the MIME types the viewer reads.
entry="$root/share/applications/org.example.tessella.desktop"
desktop-file-validate "$entry" || problem "the desktop entry does not validate"
exec_line=$(grep '^Exec=' "$entry")
[ "$exec_line" = "Exec=\"$prefix/bin/tessel-open\" %f" ] || problem "desktop entry: $exec_line"
for type in image/jpeg image/png image/gif image/bmp image/tiff image/vnd.zbrush.pcx image/wmf; do
  grep -q "^MimeType=.*$type;" "$entry" || problem "the desktop entry does not list $type"
done

# The AppStream metadata: valid, naming the desktop entry and this version.
metainfo="$root/share/metainfo/org.example.tessella.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >/dev/null || {
  appstreamcli validate --no-net "$metainfo"
  problem "the AppStream metadata does not validate"
}
grep -q "<release version=\"$version\"" "$metainfo" || problem "the AppStream metadata lacks release $version"

# The icon at each size it claims.
for size in "${sizes[@]}"; do
  actual=$(identify -format '%wx%h' "$root/share/icons/hicolor/${size}x${size}/apps/tessella.png")
  [ "$actual" = "${size}x${size}" ] || problem "the ${size}x${size} icon is $actual"
done

# The manual pages: gzip-compressed, read by man without a warning.
for page in Tessel tessel-open tessel-tool; do
  warnings=$(zcat "$root/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || problem "$page.1: $warnings"
  zcat "$root/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1 .*Tessella $version" ||
    problem "$page.1 does not name version $version"
done

# The installed viewer, started through its link, finds Tessel.cfg in the program folder and so
# makes its settings folder in the user's config folder.
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
mkdir -m 0700 "$XDG_RUNTIME_DIR"
"$root/bin/Tessel" /ds >/dev/null 2>&1 &
viewer=$!
for _ in $(seq 1 200); do
  [ -d "$XDG_CONFIG_HOME/Tessella" ] && break
  sleep 0.1
done
[ -d "$XDG_CONFIG_HOME/Tessella" ] || problem "the installed viewer keeps no settings in the config folder"
[ ! -e "$root/libexec/tessella/Tessel.ini" ] || problem "the installed viewer wrote beside itself"
"$root/bin/tessel-open" --help >/dev/null || problem "the installed tessel-open does not run"

[ $fail = 0 ] && echo "the installed files are whole and valid"
exit $fail
