#!/bin/sh
# Fetches the public image test suites that Debian ships in golang-1.19-src (PngSuite, and Go's
# own JPEG, GIF and PNG files with their reference pictures) into CACHE, once; later runs reuse
# the cache. Exits non-zero, with the reason on stderr, when the package cannot be had.
set -eu
cache=$1
[ -f "$cache/.complete" ] && exit 0
mkdir -p "$(dirname "$cache")"
exec 9>"$cache.lock"
flock 9
[ -f "$cache/.complete" ] && exit 0
work=$(mktemp -d "$cache.work.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
if ! timeout 300 apt-get download golang-1.19-src >download.log 2>&1; then
    echo "apt-get download golang-1.19-src failed:" >&2
    tail -n 3 download.log >&2
    exit 1
fi
dpkg-deb --fsys-tarfile golang-1.19-src_*.deb |
    tar -x --wildcards './usr/share/go-1.19/src/image/testdata/*' \
        './usr/share/go-1.19/src/image/png/testdata/*'
rm -rf "$cache"
mkdir -p "$cache/png"
cp -r usr/share/go-1.19/src/image/testdata "$cache/testdata"
cp -r usr/share/go-1.19/src/image/png/testdata "$cache/png/testdata"
touch "$cache/.complete"
