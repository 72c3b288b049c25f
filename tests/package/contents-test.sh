#!/usr/bin/env bash
# What the artifacts hold beside their programs: the classes of the jar and
# of the test kit's jar are Java 8 class files (version 52) and their
# manifests name their automatic modules; their Linux files run on the
# oldest systems we support; the jars and the Windows zip carry the licence
# texts of everything in them; the zip's folders hold what they are for.
#
#   tests/package/contents-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: contents-test.sh DIST PACKAGE_BUILD}" && pwd)
package_build=$(cd "${2:?usage: contents-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"
jar=$dist/hwaccess-$version.jar
root=$(cd "$here/../.." && pwd)

kit=$dist/hwaccess-testkit-$version.jar
mkdir -p "$work/jar" "$work/kit"
unzip -q "$jar" -d "$work/jar"
unzip -q "$kit" -d "$work/kit"
for unpacked in jar kit; do
    classes=$(find "$work/$unpacked" -name '*.class')
    [[ -n "$classes" ]] || fail "no classes in the $unpacked"
    for class in $classes; do
        # The class file's major version: bytes 6 and 7, big-endian.
        major=$(od -An -j6 -N2 -tu1 "$class" | awk '{print $1 * 256 + $2}')
        [[ "$major" == 52 ]] || fail "${class#"$work/"} is class file version $major, not 52 (Java 8)"
    done
    pass "$unpacked: $(wc -w <<<"$classes") classes, all Java 8 class files (version 52)"
done

for module in jar:orvex.apps.dso.dravik.hwcontrol kit:orvex.apps.dso.dravik.testkit; do
    tr -d '\r' <"$work/${module%%:*}/META-INF/MANIFEST.MF" | grep -qx "Automatic-Module-Name: ${module#*:}" ||
        fail "the ${module%%:*}'s manifest names no Automatic-Module-Name ${module#*:}"
done
pass "the manifests name the automatic modules orvex.apps.dso.dravik.hwcontrol and orvex.apps.dso.dravik.testkit"

linux=$work/jar/orvex/apps/dso/dravik/hwcontrol/native/linux-x86_64
libraries=(libusb-1.0.so.0 libftdi1.so.2 libftd2xx.so libZynlink.so libVantrel.so)
kit_linux=$work/kit/orvex/apps/dso/dravik/testkit/native/linux-x86_64
"$root/glibc_baseline/check-baseline.sh" 2.17 "${libraries[*]}" "${libraries[@]/#/$linux/}" \
    "$package_build/bin/zynsim" "$kit_linux/libZynTestKit.so" "$kit_linux/zynsim" >"$work/baseline" ||
    fail "a Linux file needs more than the oldest systems offer"
sed 's/^/  /' "$work/baseline"
pass "the jars' Linux libraries and zynsim need at most GLIBC_2.17, and only the system's libraries"

# The same licence texts in the jar and in the zip.
licenses=(zyn.txt SOURCES.txt libusb-1.0/COPYING libftdi1/COPYING.LIB libftdi1/LICENSE gcc-runtime/GPL-3
          gcc-runtime/RUNTIME-LIBRARY-EXCEPTION mingw-w64/copyright)
mkdir -p "$work/zip"
unzip -q "$dist/zyn-$version-windows.zip" -d "$work/zip"
for license in "${licenses[@]}"; do
    [[ -s "$work/jar/META-INF/LICENSES/$license" ]] || fail "the jar lacks META-INF/LICENSES/$license"
    cmp -s "$work/jar/META-INF/LICENSES/$license" "$work/zip/zyn-$version-windows/LICENSES/$license" ||
        fail "the zip's LICENSES/$license is missing or differs from the jar's"
done
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$work/jar/META-INF/LICENSES/libusb-1.0/COPYING" ||
    fail "libusb's licence text is not the LGPL"
grep -q '^GCC RUNTIME LIBRARY EXCEPTION$' "$work/jar/META-INF/LICENSES/gcc-runtime/RUNTIME-LIBRARY-EXCEPTION" ||
    fail "the GCC runtime library exception is not there"
grep -qE "^  libusb-1\.0=.+" "$work/jar/META-INF/LICENSES/SOURCES.txt" || fail "SOURCES.txt names no libusb source"
pass "the jar and the zip carry the licences: ${licenses[*]}"
# The kit carries the runtimes of its programs and helper, and no libusb.
for license in zyn.txt gcc-runtime/GPL-3 gcc-runtime/RUNTIME-LIBRARY-EXCEPTION mingw-w64/copyright; do
    cmp -s "$work/jar/META-INF/LICENSES/$license" "$work/kit/META-INF/LICENSES/$license" ||
        fail "the kit's META-INF/LICENSES/$license is missing or differs from the jar's"
done
pass "the kit's jar carries the licences of the runtimes in its files"

# The zip's layout, which its README.txt and applications that load the DLLs
# from a folder of their own rely on; the licences are checked above.
zip_top=zyn-$version-windows
expected_zip="$zip_top/README.txt
$zip_top/hwaccess-$version.jar
$zip_top/simulator/x64/FTD2XX.dll
$zip_top/simulator/x64/zynsim.exe
$zip_top/simulator/x86/FTD2XX.dll
$zip_top/simulator/x86/zynsim.exe
$zip_top/x64/Vantrel.dll
$zip_top/x64/Zynlink.dll
$zip_top/x86/Vantrel.dll
$zip_top/x86/Zynlink.dll"
diff -u <(LC_ALL=C sort <<<"$expected_zip") \
    <(unzip -Z1 "$dist/zyn-$version-windows.zip" | grep -v -e '/$' -e "^$zip_top/LICENSES/" | LC_ALL=C sort) ||
    fail "the zip's layout"
pass "the zip holds x64/ and x86/ with Vantrel.dll and Zynlink.dll, the jar, simulator/ with FTD2XX.dll and zynsim.exe of each, README.txt and LICENSES/"

# The check itself refuses what would not run there: the normal build's
# zynsim, linked against this machine's C library and C++ runtime.
normal_zynsim=$root/build/bin/zynsim
if [[ -x "$normal_zynsim" ]]; then
    "$root/glibc_baseline/check-baseline.sh" 2.17 "" "$normal_zynsim" >/dev/null 2>"$work/refused" &&
        fail "the baseline check let the normal build's zynsim pass"
    grep -q 'needs GLIBC_2\.3[0-9].*needs libstdc++\.so\.6' "$work/refused" ||
        { cat "$work/refused" >&2; fail "the baseline check did not say why it refused"; }
    pass "the check refuses the normal build's zynsim: $(sed 's/^check-baseline: zynsim: //' "$work/refused" | cut -c1-60)..."
fi
