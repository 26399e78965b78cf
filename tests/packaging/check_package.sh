#!/usr/bin/env bash
# Builds the Debian package from a build tree into a temporary folder and checks what a user
# installs with it: exactly the programs, the desktop entry, the icon and the metainfo, with the
# modes and owner dpkg expects; a Depends field found from the binaries; no run path in the
# programs; and desktop entry and metainfo that the freedesktop and AppStream validators accept.
# Usage: check_package.sh <cpack> <build folder> <application id> <version>
set -euo pipefail
cpack=$1 build=$2 id=$3 version=$4

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev file:file readelf:binutils \
            desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
  command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} is missing (Debian package ${tool#*:}; scripts/install-deps.sh installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# zstd in place of the package's xz: what is checked here does not depend on the compressor,
# and xz takes half a minute over a sanitizer build's binaries.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=zstd \
  >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
shopt -s nullglob
debs=("$work"/out/*.deb)
((${#debs[@]} == 1)) || { cat "$work/cpack.log"; fail "expected one .deb, found ${#debs[@]}"; }
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Files only (directories end in /): mode, owner and path of each.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $NF }' | sort >"$work/files"
sort >"$work/expected" <<LIST
-rwxr-xr-x root/root ./usr/bin/qx41058
-rwxr-xr-x root/root ./usr/bin/qx41058-cli
-rw-r--r-- root/root ./usr/share/applications/$id.desktop
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/$id.svg
-rw-r--r-- root/root ./usr/share/metainfo/$id.metainfo.xml
LIST
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the expected ones (- expected, + packaged)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = qx41058 ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
# Found by dpkg-shlibdeps: the libraries the programs link, each with the version it was built against.
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6network6 libqt6xml6; do
  [[ ", $depends," == *", $library (>= "* ]] || fail "Depends names no versioned $library"
done
# Loaded by the broker check at run time, so named by the package itself.
for library in libmosquitto1 libssl3; do
  [[ ", $depends," == *", $library,"* ]] || fail "Depends names no $library"
done
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] && [ -n "$(field Section)" ] ||
  fail "Maintainer, Description or Section is empty"

dpkg-deb -x "$deb" "$work/root"
for program in qx41058 qx41058-cli; do
  dynamic=$(readelf -d "$work/root/usr/bin/$program")
  ! grep -Eq 'RPATH|RUNPATH' <<<"$dynamic" || fail "$program carries a run path"
done

# The validators check each file, and validate-tree that the metainfo is named after its id and
# launches a desktop entry of the package; the icon's name is checked here.
desktop=$work/root/usr/share/applications/$id.desktop
hints=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$hints" ] || fail "desktop-file-validate: $hints"
appstreamcli validate-tree --pedantic --no-net "$work/root" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli refuses the package's metainfo"; }
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo names no release $version"
echo "ok"
