#!/usr/bin/env bash
# Writes the artifacts into DIST from finished builds:
#   hwaccess-VERSION.jar          HWAccess with the native libraries of every platform
#   hwaccess-VERSION-sources.jar  its sources
#   hwaccess-VERSION-javadoc.jar  its documentation
#   hwaccess-testkit-VERSION.jar  the test kit, with zynsim for Linux and Windows
#   hwaccess-testkit-VERSION-sources.jar, hwaccess-testkit-VERSION-javadoc.jar
#   zyn-VERSION-windows.zip       the DLLs for both kinds of JVM, the jar, the stand-in and zynsim.exe
#   libhwaccess-java_VERSION_all.deb, libhwaccess-jni_VERSION_amd64.deb,
#   zyn-tools_VERSION_amd64.deb, libhwaccess-testkit-java_VERSION_all.deb
#                                 the Debian packages (packaging/make-deb.sh)
#   maven/                        the two jars in a repository of Maven's layout
#   SHA256SUMS                    the checksums of them all but maven/'s
#
#   packaging/make-dist.sh PACKAGE_BUILD WINDOWS_X64_BUILD WINDOWS_X86_BUILD DIST
#
# PACKAGE_BUILD is a ZYN_PACKAGE build configured for the prefix /usr, with
# the bundled libusb and libftdi1 in PACKAGE_BUILD/bundled/prefix. Every
# Linux file shipped must pass glibc_baseline/check-baseline.sh. The same
# commit gives the same bytes in any checkout: every entry of an archive is
# stamped with the commit's time, and entries are in the order of their
# names.
set -euo pipefail
usage="usage: packaging/make-dist.sh PACKAGE_BUILD WINDOWS_X64_BUILD WINDOWS_X86_BUILD DIST"
package_build=$(cd "${1:?$usage}" && pwd)
windows_x64=$(cd "${2:?$usage}" && pwd)
windows_x86=$(cd "${3:?$usage}" && pwd)
dist=${4:?$usage}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
version=$(head -n 1 "$root/VERSION")
java_bin=$(dirname "$(readlink -f "$(command -v javac)")")
native_resources=orvex/apps/dso/dravik/hwcontrol/native
jar_name=hwaccess-$version
kit_name=hwaccess-testkit-$version
kit_resources=orvex/apps/dso/dravik/testkit/native
bundled=$package_build/bundled/prefix
# The oldest C library the Linux files are built for (./run package passes
# its own).
glibc_baseline=${ZYN_GLIBC_BASELINE:-2.17}
# The Linux libraries in the order the loader loads them.
linux_libraries=(libusb-1.0.so.0 libftdi1.so.2 libftd2xx.so libZynlink.so libVantrel.so)

# What the Java side is built from, for the sources jar: HWAccess and its
# loader, and the typed face beside it.
java_sources=("$root"/java/src/orvex/apps/dso/dravik/hwcontrol/*.java
              "$package_build"/java/generated-version/orvex/apps/dso/dravik/hwcontrol/LibraryVersion.java)
typed_api_sources=("$root"/java/src/orvex/apps/dso/dravik/zyn/*.java)
kit_sources=("$root"/java/testkit/orvex/apps/dso/dravik/testkit/*.java)
# The JUnit 5 jars the kit is built against, and the version of its API.
junit_jars=/usr/share/java/junit-jupiter-api.jar:/usr/share/java/junit-platform-commons.jar:/usr/share/java/opentest4j.jar:/usr/share/java/apiguardian-api.jar
junit_version=$("$here/junit-version.sh")

staging=$package_build/dist-staging
rm -rf "$staging"
mkdir -p "$staging" "$dist"
dist=$(cd "$dist" && pwd)
# DIST holds this build's artifacts alone: none of an earlier version or
# packaging is left beside them.
rm -f "$dist"/hwaccess-*.jar "$dist"/zyn-*-windows.zip "$dist"/*.deb "$dist/SHA256SUMS"
# One time for every file of the artifacts: that of the last commit.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
jar_date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)
# zip writes local times.
export TZ=UTC

say() { echo "make-dist: $*"; }
need() {
    for file in "$@"; do
        [[ -f "$file" ]] || { echo "make-dist: $file is missing: build first (./run package does)" >&2; exit 1; }
    done
}
need "$package_build"/lib/{libVantrel.so,libZynlink.so,libftd2xx.so,libZynTestKit.so} "$package_build"/bin/{zynsim,zynctl} \
     "$bundled"/lib/{libusb-1.0.so.0,libftdi1.so.2} "$bundled/licenses/sources" \
     "$package_build"/java/{hwaccess.jar,hwaccess-testkit-classes.jar} \
     "$windows_x64"/bin/{Vantrel.dll,Zynlink.dll,FTD2XX.dll,ZynTestKit.dll,zynsim.exe} \
     "$windows_x86"/bin/{Vantrel.dll,Zynlink.dll,FTD2XX.dll,zynsim.exe}

# manifest TITLE MODULE: a jar's manifest.
manifest() {
    cat <<MANIFEST
Implementation-Title: $1
Implementation-Version: $version
Implementation-Vendor: Orvex Applications
Automatic-Module-Name: $2
MANIFEST
}

# archive_jar JAR DIR [jar options...]: DIR's files into JAR, in the order of
# their names, each stamped with the commit's time.
archive_jar() {
    local jar=$1 dir=$2; shift 2
    rm -f "$jar"
    local entries
    mapfile -t entries < <(cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    (cd "$dir" && "$java_bin/jar" --create --date="$jar_date" --file "$jar" "$@" "${entries[@]}")
}

# write_contents DIR PREFIX LIBRARY...: DIR/CONTENTS, what the loader reads
# first: the cache folder, named by PREFIX and the libraries' content, and
# each library with its size and SHA-256 in the order it is loaded.
write_contents() { "$here/write-contents.sh" "$@"; }

# runtime_licenses DIR: ours, the GCC runtime's (its exception, and the GPL
# it adds to) that every library and program carries, and the mingw-w64
# runtime's in the Windows files.
runtime_licenses() {
    local dir=$1
    mkdir -p "$dir"/{gcc-runtime,mingw-w64}
    cp "$here/licenses/zyn.txt" "$dir/zyn.txt"
    cp /usr/share/common-licenses/GPL-3 "$dir/gcc-runtime/GPL-3"
    "$here/gcc-runtime-exception.sh" >"$dir/gcc-runtime/RUNTIME-LIBRARY-EXCEPTION"
    grep -q '^2\. No Weakening of GCC Copyleft' "$dir/gcc-runtime/RUNTIME-LIBRARY-EXCEPTION" ||
        { echo "make-dist: the GCC runtime library exception is not in /usr/share/doc/libstdc++6/copyright" >&2; exit 1; }
    cp /usr/share/doc/mingw-w64-common/copyright "$dir/mingw-w64/copyright"
}

# The licences of everything the artifacts hold, into DIR: the runtimes',
# and the bundled libusb and libftdi1 with the Debian sources they come from.
licenses() {
    local dir=$1
    runtime_licenses "$dir"
    mkdir -p "$dir"/{libusb-1.0,libftdi1}
    cp "$bundled/licenses/libusb-1.0.COPYING" "$dir/libusb-1.0/COPYING"
    cp "$bundled/licenses/libusb-1.0.AUTHORS" "$dir/libusb-1.0/AUTHORS"
    cp "$bundled/licenses/libftdi1.COPYING.LIB" "$dir/libftdi1/COPYING.LIB"
    cp "$bundled/licenses/libftdi1.LICENSE" "$dir/libftdi1/LICENSE"
    cp "$bundled/licenses/libftdi1.AUTHORS" "$dir/libftdi1/AUTHORS"
    {
        echo "libusb-1.0.so.0 and libftdi1.so.2 are built unchanged from these Debian source packages:"
        sed 's/^/  /' "$bundled/licenses/sources"
        echo "Put a build of your own in their place with -Dorvex.hwaccess.libraries (see HWAccess)."
    } >"$dir/SOURCES.txt"
}

say "$jar_name.jar"
classes=$staging/jar
mkdir -p "$classes"
(cd "$classes" && "$java_bin/jar" --extract --file "$package_build/java/hwaccess.jar")
rm -rf "$classes/META-INF"
manifest "HWAccess, the Java face of the ZYN trigger module" orvex.apps.dso.dravik.hwcontrol >"$staging/MANIFEST.MF"
# libhwaccess-java's jar: the classes alone, since libhwaccess-jni's
# library wins.
mkdir -p "$staging/debian-jars"
archive_jar "$staging/debian-jars/$jar_name.jar" "$classes" --manifest "$staging/MANIFEST.MF"
mkdir -p "$classes/$native_resources"/{linux-x86_64,windows-x86_64,windows-x86}
linux=$classes/$native_resources/linux-x86_64
for library in "${linux_libraries[@]}"; do
    from=$package_build/lib/$library
    [[ -f "$from" ]] || from=$bundled/lib/$library
    strip --strip-unneeded --remove-section=.comment -o "$linux/$library" "$from"
done
# Every Linux file shipped, and zynsim, runs on the oldest systems we support.
"$root/glibc_baseline/check-baseline.sh" "$glibc_baseline" "${linux_libraries[*]}" \
    "${linux_libraries[@]/#/$linux/}" "$package_build/bin/zynsim" >/dev/null
# The jar's libraries find each other by the loader's order, not by a run
# path, which would also let a planted system library in.
patchelf --remove-rpath "$linux"/{libftd2xx.so,libZynlink.so,libVantrel.so}
cp "$windows_x64"/bin/{Vantrel.dll,Zynlink.dll} "$classes/$native_resources/windows-x86_64/"
cp "$windows_x86"/bin/{Vantrel.dll,Zynlink.dll} "$classes/$native_resources/windows-x86/"
write_contents "$linux" "$version" "${linux_libraries[@]}"
write_contents "$classes/$native_resources/windows-x86_64" "$version" Zynlink.dll Vantrel.dll
write_contents "$classes/$native_resources/windows-x86" "$version" Zynlink.dll Vantrel.dll
licenses "$classes/META-INF/LICENSES"
archive_jar "$dist/$jar_name.jar" "$classes" --manifest "$staging/MANIFEST.MF"

say "$jar_name-sources.jar"
sources=$staging/sources/orvex/apps/dso/dravik
mkdir -p "$sources/hwcontrol" "$sources/zyn"
cp "${java_sources[@]}" "$sources/hwcontrol/"
cp "${typed_api_sources[@]}" "$sources/zyn/"
archive_jar "$dist/$jar_name-sources.jar" "$staging/sources" --manifest "$staging/MANIFEST.MF"

say "$jar_name-javadoc.jar"
"$java_bin/javadoc" -quiet -Xdoclint:all,-missing -Werror --release 8 -notimestamp \
    -doctitle "HWAccess $version" -windowtitle "HWAccess $version" \
    -d "$staging/javadoc" -sourcepath "$staging/sources" orvex.apps.dso.dravik.hwcontrol orvex.apps.dso.dravik.zyn \
    >/dev/null
archive_jar "$dist/$jar_name-javadoc.jar" "$staging/javadoc"

say "$kit_name.jar"
kit=$staging/testkit
mkdir -p "$kit"
(cd "$kit" && "$java_bin/jar" --extract --file "$package_build/java/hwaccess-testkit-classes.jar")
rm -rf "$kit/META-INF"
manifest "HWAccess test kit: the simulated ZYN module for JUnit 5 tests" orvex.apps.dso.dravik.testkit \
    >"$staging/kit-MANIFEST.MF"
mkdir -p "$kit/$kit_resources"/{linux-x86_64,windows-x86_64}
kit_linux=$kit/$kit_resources/linux-x86_64
strip --strip-unneeded --remove-section=.comment -o "$kit_linux/libZynTestKit.so" "$package_build/lib/libZynTestKit.so"
strip --remove-section=.comment --remove-section=.note -o "$kit_linux/zynsim" "$package_build/bin/zynsim"
# Like the jar's libraries: the oldest systems, no run path.
"$root/glibc_baseline/check-baseline.sh" "$glibc_baseline" "" "$kit_linux/libZynTestKit.so" "$kit_linux/zynsim" >/dev/null
patchelf --remove-rpath "$kit_linux/libZynTestKit.so"
cp "$windows_x64"/bin/{ZynTestKit.dll,FTD2XX.dll,zynsim.exe} "$kit/$kit_resources/windows-x86_64/"
write_contents "$kit_linux" "testkit-$version" libZynTestKit.so zynsim
write_contents "$kit/$kit_resources/windows-x86_64" "testkit-$version" ZynTestKit.dll FTD2XX.dll zynsim.exe
runtime_licenses "$kit/META-INF/LICENSES"
archive_jar "$dist/$kit_name.jar" "$kit" --manifest "$staging/kit-MANIFEST.MF"

say "$kit_name-sources.jar"
mkdir -p "$staging/kit-sources/orvex/apps/dso/dravik/testkit"
cp "${kit_sources[@]}" "$staging/kit-sources/orvex/apps/dso/dravik/testkit/"
archive_jar "$dist/$kit_name-sources.jar" "$staging/kit-sources" --manifest "$staging/kit-MANIFEST.MF"

say "$kit_name-javadoc.jar"
"$java_bin/javadoc" -quiet -Xdoclint:all,-missing -Werror --release 8 -notimestamp \
    -doctitle "HWAccess test kit $version" -windowtitle "HWAccess test kit $version" \
    -classpath "$package_build/java/hwaccess.jar:$junit_jars" \
    -d "$staging/kit-javadoc" -sourcepath "$staging/kit-sources" orvex.apps.dso.dravik.testkit >/dev/null
archive_jar "$dist/$kit_name-javadoc.jar" "$staging/kit-javadoc"

say "zyn-$version-windows.zip"
windows=$staging/zyn-$version-windows
mkdir -p "$windows"/{x64,x86} "$windows"/simulator/{x64,x86}
cp "$windows_x64"/bin/{Vantrel.dll,Zynlink.dll} "$windows/x64/"
cp "$windows_x86"/bin/{Vantrel.dll,Zynlink.dll} "$windows/x86/"
cp "$windows_x64"/bin/{FTD2XX.dll,zynsim.exe} "$windows/simulator/x64/"
cp "$windows_x86"/bin/{FTD2XX.dll,zynsim.exe} "$windows/simulator/x86/"
cp "$dist/$jar_name.jar" "$windows/"
# Windows' own line ends, for Notepad.
sed "s/@VERSION@/$version/g; s/\$/\r/" "$here/README-windows.txt" >"$windows/README.txt"
licenses "$windows/LICENSES"
find "$windows" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$dist/zyn-$version-windows.zip"
(cd "$staging" && find "zyn-$version-windows" -type f | LC_ALL=C sort |
    zip -q -X -D "$dist/zyn-$version-windows.zip" -@)

# libhwaccess-testkit-java's jar is the kit's own: it carries the programs
# it runs.
cp "$dist/$kit_name.jar" "$staging/debian-jars/"
"$here/make-deb.sh" "$package_build" "$staging/deb" "$dist" "$staging/debian-jars"
. "$here/debian/packages.sh"
debs=()
for entry in "${debian_packages[@]}"; do
    debs+=("$(deb_file "$entry" "$version")")
done
say "maven/"
"$here/make-maven-repo.sh" "$dist" "$junit_version"
(cd "$dist" && sha256sum "$jar_name.jar" "$jar_name-sources.jar" "$jar_name-javadoc.jar" \
    "$kit_name.jar" "$kit_name-sources.jar" "$kit_name-javadoc.jar" \
    "zyn-$version-windows.zip" "${debs[@]}" >SHA256SUMS)
say "done: $(cd "$dist" && ls | paste -sd' ')"
