#!/usr/bin/env bash
# The Debian packages of this build tree, unpacked into a scratch root as
# dpkg would lay them out: the programs run from there and find their list
# definitions, and every file stands where the desktop and systemd look for
# it. Usage: test_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/packages" >/dev/null) || fail "cpack"
shopt -s nullglob
debs=("$work"/packages/*.deb)
[ ${#debs[@]} -eq 2 ] || fail "two packages expected, found: ${debs[*]}"
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
root=$work/root
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$root"
  [ -n "$(dpkg-deb -f "$deb" Package Depends)" ] || fail "$deb has no control fields"
done
kalvix_deb=$(ls "$work"/packages/kalvix_*.deb)
teloran_deb=$(ls "$work"/packages/teloran_*.deb)
[[ "$(dpkg-deb -f "$teloran_deb" Depends)" == *libqt6sql6-sqlite* ]] || fail "teloran does not depend on the SQLite driver"
[[ "$(dpkg-deb -f "$kalvix_deb" Depends)" == *libqt6serialport6* ]] || fail "kalvix does not depend on the serial port library"
dpkg-deb -I "$kalvix_deb" postinst >/dev/null || fail "kalvix has no postinst"

p=$root$prefix
for file in \
  bin/kalvix bin/teloran \
  share/applications/hu.dravasoft.Kalvix.desktop share/applications/hu.dravasoft.Teloran.desktop \
  share/metainfo/hu.dravasoft.Kalvix.metainfo.xml share/metainfo/hu.dravasoft.Teloran.metainfo.xml \
  share/icons/hicolor/scalable/apps/kalvix.svg share/icons/hicolor/scalable/apps/teloran.svg \
  share/man/man1/kalvix.1.gz share/man/man1/teloran.1.gz share/doc/kalvix/copyright share/doc/teloran/copyright share/kalvix/kalvix-autostart.desktop \
  lib/systemd/system/kalvix.service lib/systemd/system/teloran-nightly.service \
  lib/systemd/system/teloran-nightly.timer lib/sysusers.d/kalvix.conf lib/sysusers.d/teloran.conf \
  share/doc/teloran/examples/teloran-monthly-report.service \
  share/doc/teloran/examples/teloran-monthly-report.timer; do
  [ -f "$p/$file" ] || fail "missing $prefix/$file"
done
for report in Forg1 Forg2 Forg3 ForgM1 ForgM2 ForgM3 Torzs1 Torzs2 Torzs3; do
  [ -f "$p/share/teloran/reports/$report.rpt" ] || fail "missing report definition $report.rpt"
done
# The units start the installed programs.
for unit in kalvix.service teloran-nightly.service; do
  grep -q "^ExecStart=-\?$prefix/bin/" "$p/lib/systemd/system/$unit" || fail "$unit does not start $prefix/bin"
done
# The desktop entries name their icons and programs.
grep -q '^Icon=teloran$' "$p/share/applications/hu.dravasoft.Teloran.desktop" || fail "Teloran's icon"
grep -q '^Icon=kalvix$' "$p/share/applications/hu.dravasoft.Kalvix.desktop" || fail "Kalvix's icon"

# The programs run from the unpacked root.
export QT_QPA_PLATFORM=offscreen
"$p/bin/kalvix" --help >"$work/kalvix.help" || fail "kalvix --help"
"$p/bin/teloran" --help >"$work/teloran.help" || fail "teloran --help"
grep -q -- '--headless' "$work/kalvix.help" || fail "kalvix --help lists no --headless"
grep -q -- '--price' "$work/teloran.help" || fail "teloran --help lists no --price"
# Every option the programs list is in their manual page.
for program in kalvix teloran; do
  for option in $(grep -o -- '--[a-z][a-z-]*' "$work/$program.help" | sort -u); do
    [ "$option" = "--help-all" ] && continue
    zgrep -q -- "$(echo "$option" | sed 's/-/\\\\-/g')" "$p/share/man/man1/$program.1.gz" ||
      fail "$program.1 does not describe $option"
  done
done
# An installed Teloran finds its shipped list definitions (run from a folder
# without any of its own).
mkdir "$work/elsewhere"
(cd "$work/elsewhere" &&
  "$p/bin/teloran" --install "$work/tel" --user admin --password titok --import-folder "$work/kx" >/dev/null &&
  "$p/bin/teloran" "$work/tel/Teloran.ini" --report accounts --output "$work/accounts.pdf" >/dev/null) ||
  fail "teloran --report from the unpacked root"
[ -s "$work/accounts.pdf" ] || fail "no report written"

# The tools of the desktop and of Debian, where this machine has them.
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$p"/share/applications/*.desktop || fail "desktop files"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  for file in "$p"/share/metainfo/*.xml; do
    if ! appstreamcli validate --no-net "$file" >"$work/appstream.log" 2>&1; then
      cat "$work/appstream.log"
      fail "$file"
    fi
  done
fi
# Debian's checks fit packages for /usr only (scripts/package builds those).
if [ "$prefix" = /usr ] && command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "${debs[@]}" || fail "lintian"
fi
echo "packages: ${debs[*]##*/}"
