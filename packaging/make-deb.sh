#!/usr/bin/env bash
# Writes zyn_VERSION_amd64.deb into DIST from a ZYN_PACKAGE build configured
# for the prefix /usr: the JNI library where Debian's JVM looks, the driver
# and the D2XX stand-in in the package's private directory (found through
# the run paths), JAR (the classes without natives) in /usr/share/java,
# zynsim and zynctl with their manual pages, the udev rule, the copyright
# and changelog.
#
#   packaging/make-deb.sh PACKAGE_BUILD STAGING DIST JAR
set -euo pipefail
usage="usage: packaging/make-deb.sh PACKAGE_BUILD STAGING DIST JAR"
package_build=$(cd "${1:?$usage}" && pwd)
staging=${2:?$usage}
dist=${3:?$usage}
jar=${4:?$usage}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
version=$(head -n 1 "$root/VERSION")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
multiarch=x86_64-linux-gnu
deb=zyn_${version}_amd64.deb
echo "make-deb: $deb"

rm -rf "$staging"
tree=$staging/tree
mkdir -p "$tree"
DESTDIR=$tree cmake --install "$package_build" --prefix /usr >/dev/null
for library in "$tree/usr/lib/$multiarch/jni/libVantrel.so" "$tree/usr/lib/$multiarch"/zyn/*.so; do
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$library"
    chmod 0644 "$library"
done
strip --remove-section=.comment --remove-section=.note "$tree"/usr/bin/{zynsim,zynctl}

# Debian's Java policy: the jar by its version, and the plain name linking to
# it. The build's jar holds the time of the build: the one of make-dist the
# commit's.
rm "$tree/usr/share/java/hwaccess.jar"
cp "$jar" "$tree/usr/share/java/hwaccess-$version.jar"
ln -s "hwaccess-$version.jar" "$tree/usr/share/java/hwaccess.jar"

# Manual pages from the programs' own --help.
man=$tree/usr/share/man/man1
mkdir -p "$man"
# The installed programs, which find their libraries by their run paths.
help2man --no-info --version-string="$version" --name="the simulated ZYN trigger module" \
    --output="$man/zynsim.1" "$tree/usr/bin/zynsim"
help2man --no-info --version-string="$version" \
    --name="explain a ZYN module's trigger program; bench commands" \
    --output="$man/zynctl.1" "$tree/usr/bin/zynctl"
gzip -9n "$man"/*.1

doc=$tree/usr/share/doc/zyn
mkdir -p "$doc"
# The copyright file, with the text of the GCC runtime's exception (each
# line indented, empty ones as " .") and the version of the runtime linked in.
gcc_version=$(dpkg-query -W -f='${Version}' libstdc++-12-dev)
exception=$(awk '/^GCC RUNTIME LIBRARY EXCEPTION$/ { on = 1 } on { print } on && /requirements of the license of GCC\.$/ { exit }' \
    /usr/share/doc/libstdc++6/copyright | sed 's/^$/./; s/^/ /')
[[ -n "$exception" ]] || { echo "make-deb: no GCC runtime library exception in /usr/share/doc/libstdc++6/copyright" >&2; exit 1; }
awk -v exception="$exception" -v gcc="$gcc_version" \
    '{ gsub(/@GCC_VERSION@/, gcc) } /^@GCC_EXCEPTION@$/ { print exception; next } { print }' \
    "$here/debian/copyright.in" >"$doc/copyright"
{
    echo "zyn ($version) unstable; urgency=medium"
    echo
    echo "  * Release $version."
    echo
    echo " -- $(sed -n 's/^Maintainer: //p' "$here/debian/control.in")  $(date -R -u -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"

find "$tree" -type d -exec chmod 0755 {} +

# The dependencies from the libraries' and programs' own needs.
shlibs=$staging/shlibs
mkdir -p "$shlibs/debian"
printf 'Source: zyn\n\nPackage: zyn\nArchitecture: amd64\n' >"$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O -l"$tree/usr/lib/$multiarch/zyn" \
    "$tree/usr/lib/$multiarch/jni/libVantrel.so" "$tree/usr/lib/$multiarch"/zyn/*.so "$tree"/usr/bin/* 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')

mkdir -p "$tree/DEBIAN"
(cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
installed_size=$(du -sk --exclude=DEBIAN "$tree" | cut -f1)
sed "s/@VERSION@/$version/; s/@DEPENDS@/$depends/; s/@INSTALLED_SIZE@/$installed_size/" \
    "$here/debian/control.in" >"$tree/DEBIAN/control"
# udev reads a new rule only when told to.
cp "$here/debian/postinst" "$here/debian/postrm" "$tree/DEBIAN/"
chmod 0755 "$tree/DEBIAN/postinst" "$tree/DEBIAN/postrm"

# Every entry stamped with the commit's time.
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$dist/$deb"
dpkg-deb --root-owner-group -Zxz --build "$tree" "$dist/$deb" >/dev/null
