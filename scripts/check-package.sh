#!/usr/bin/env bash
# Makes the Debian package of a built tree into BUILD/package/ and checks it:
# lintian finds no error (its exceptions, with their reasons, are in
# packaging/lintian-overrides); the package holds the three programs, the
# ledger fill, their data files, desktop entries, icons and metainfo, which
# appstreamcli accepts; it depends on the engine, its UNO runtime, the toolkit
# and the Japanese fonts, and apt can install it.
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD}" && pwd)
out="$build/package"
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log") || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/voucherpad_*.deb)
echo "package: $deb"

fail=0
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in usr/bin/VoucherPad usr/bin/voucherpad-batch usr/bin/ShapeTrial usr/bin/ProcReaper \
         usr/libexec/wordhost/帳票入力の例.doc usr/libexec/wordhost/白紙文書.doc \
         usr/libexec/wordhost/fonts/wordhost-fonts.conf \
         usr/share/applications/voucherpad.desktop usr/share/applications/shapetrial.desktop \
         usr/share/applications/procreaper.desktop \
         usr/share/icons/hicolor/scalable/apps/voucherpad.svg \
         usr/share/doc/voucherpad/copyright usr/share/doc/voucherpad/changelog.gz \
         usr/share/metainfo/invalid.voucherpad.VoucherPad.metainfo.xml \
         usr/share/metainfo/invalid.voucherpad.ShapeTrial.metainfo.xml \
         usr/share/metainfo/invalid.voucherpad.ProcReaper.metainfo.xml; do
    grep -qx "\./$f" <<< "$files" || { echo "missing from the package: $f"; fail=1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libreoffice-writer ure libqt6widgets6 libqt6printsupport6 fonts-ipafont-gothic fonts-ipafont-mincho; do
    grep -qE "(^|, )$d( |,|$)" <<< "$depends" || { echo "Depends does not name $d: $depends"; fail=1; }
done
# The software centre reads each program's metainfo as the package installs it.
dpkg-deb -x "$deb" "$out/root"
appstreamcli validate --no-net "$out"/root/usr/share/metainfo/*.metainfo.xml > "$out/appstream.log" 2>&1 \
    || { cat "$out/appstream.log"; echo "appstreamcli found errors"; fail=1; }
# Every package it depends on can be had (nothing is installed).
apt-get install --simulate -qq "$deb" > "$out/apt.log" 2>&1 || { cat "$out/apt.log"; echo "apt cannot install the package"; fail=1; }
# lintian refuses to run as root without this; it reads the package only.
lintian --allow-root --fail-on error --tag-display-limit 0 "$deb" || { echo "lintian found errors"; fail=1; }
exit $fail
