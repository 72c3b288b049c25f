#!/usr/bin/env bash
# The Debian packages libhwaccess-java, libhwaccess-jni, zyn-tools and
# libhwaccess-testkit-java: their file lists, relations and POMs, and
# lintian --pedantic; then, as root, the four installed together with dpkg:
# a Java program with no library flag arms the installed zynsim's module
# through them, a JUnit test on the installed kit reaches the kit's own
# simulated module, zynctl explains it through the installed driver, man
# finds zynsim's page and the pages hold what the installed programs' --help
# says; purged, they leave the file system as they found it.
#
#   tests/package/deb-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: deb-test.sh DIST PACKAGE_BUILD}" && pwd)
package_build=$(cd "${2:?usage: deb-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"
multiarch=usr/lib/x86_64-linux-gnu
maven=usr/share/maven-repo/orvex/apps/dso/dravik/hwaccess
kit_maven=usr/share/maven-repo/orvex/apps/dso/dravik/hwaccess-testkit
packages=(libhwaccess-java libhwaccess-jni zyn-tools libhwaccess-testkit-java)
declare -A deb=(
    [libhwaccess-java]=$dist/libhwaccess-java_${version}_all.deb
    [libhwaccess-jni]=$dist/libhwaccess-jni_${version}_amd64.deb
    [zyn-tools]=$dist/zyn-tools_${version}_amd64.deb
    [libhwaccess-testkit-java]=$dist/libhwaccess-testkit-java_${version}_all.deb
)
for package in "${packages[@]}"; do
    [[ -f "${deb[$package]}" ]] || fail "${deb[$package]} is missing"
done

# Every file, symbolic link and its target of each package, as dpkg-deb
# lists them.
declare -A expected
expected[libhwaccess-java]="usr/share/doc/libhwaccess-java/changelog.gz
usr/share/doc/libhwaccess-java/copyright
usr/share/java/hwaccess-$version.jar
usr/share/java/hwaccess.jar -> hwaccess-$version.jar
$maven/$version/hwaccess-$version.jar -> ../../../../../../../java/hwaccess-$version.jar
$maven/$version/hwaccess-$version.pom
$maven/debian/hwaccess-debian.jar -> ../../../../../../../java/hwaccess-$version.jar
$maven/debian/hwaccess-debian.pom"
expected[libhwaccess-jni]="$multiarch/jni/libVantrel.so
$multiarch/zyn/libZynlink.so
$multiarch/zyn/libftd2xx.so
usr/share/doc/libhwaccess-jni/changelog.gz
usr/share/doc/libhwaccess-jni/copyright"
expected[zyn-tools]="usr/bin/zynctl
usr/bin/zynsim
usr/lib/udev/rules.d/70-zyn-ftdi.rules
usr/share/doc/zyn-tools/changelog.gz
usr/share/doc/zyn-tools/copyright
usr/share/man/man1/zynctl.1.gz
usr/share/man/man1/zynsim.1.gz"
expected[libhwaccess-testkit-java]="usr/share/doc/libhwaccess-testkit-java/changelog.gz
usr/share/doc/libhwaccess-testkit-java/copyright
usr/share/java/hwaccess-testkit-$version.jar
usr/share/java/hwaccess-testkit.jar -> hwaccess-testkit-$version.jar
$kit_maven/$version/hwaccess-testkit-$version.jar -> ../../../../../../../java/hwaccess-testkit-$version.jar
$kit_maven/$version/hwaccess-testkit-$version.pom
$kit_maven/debian/hwaccess-testkit-debian.jar -> ../../../../../../../java/hwaccess-testkit-$version.jar
$kit_maven/debian/hwaccess-testkit-debian.pom"
for package in "${packages[@]}"; do
    dpkg-deb --contents "${deb[$package]}" |
        awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6 ($7 == "->" ? " -> " $8 : "")}' | LC_ALL=C sort \
        >"$work/$package.files"
    diff -u <(LC_ALL=C sort <<<"${expected[$package]}") "$work/$package.files" || fail "$package's file list"
done
pass "file lists of ${packages[*]}"

contents=$work/contents
for package in "${packages[@]}"; do
    dpkg-deb --extract "${deb[$package]}" "$contents"
done
# The links of the Maven repository lead to the jar, which carries no
# natives: libhwaccess-jni's library is the one loaded.
for pom_version in "$version" debian; do
    [[ "$(readlink -f "$contents/$maven/$pom_version/hwaccess-$pom_version.jar")" == \
        "$contents/usr/share/java/hwaccess-$version.jar" ]] || fail "the POM's jar link of $pom_version leads elsewhere"
    pom=$contents/$maven/$pom_version/hwaccess-$pom_version.pom
    for element in "<groupId>orvex.apps.dso.dravik</groupId>" "<artifactId>hwaccess</artifactId>" \
                   "<version>$pom_version</version>" "<debian.originalVersion>$version</debian.originalVersion>" \
                   "<debian.package>libhwaccess-java</debian.package>"; do
        grep -qF -- "$element" "$pom" || fail "hwaccess-$pom_version.pom lacks $element"
    done
done
unzip -Z1 "$contents/usr/share/java/hwaccess-$version.jar" | grep -q '/native/' &&
    fail "libhwaccess-java's jar carries native libraries"
pass "the POMs under $version and debian name orvex.apps.dso.dravik:hwaccess and link to the jar, which has no natives"
# The kit's POMs depend on what the same repository holds; its jar is the
# kit's own, which carries the zynsim it runs.
junit_version=$("$here/../../packaging/junit-version.sh")
for pom_version in "$version" debian; do
    pom=$contents/$kit_maven/$pom_version/hwaccess-testkit-$pom_version.pom
    dependency=$([[ $pom_version == debian ]] && echo debian || echo "$version")
    for element in "<artifactId>hwaccess-testkit</artifactId>" "<version>$pom_version</version>" \
                   "<debian.package>libhwaccess-testkit-java</debian.package>" \
                   "<artifactId>hwaccess</artifactId>"$'\n'"      <version>$dependency</version>" \
                   "<artifactId>junit-jupiter-api</artifactId>"$'\n'"      <version>$([[ $pom_version == debian ]] && echo debian || echo "$junit_version")</version>"; do
        grep -qzF -- "$element" "$pom" || fail "hwaccess-testkit-$pom_version.pom lacks $element"
    done
done
cmp -s "$contents/usr/share/java/hwaccess-testkit-$version.jar" "$dist/hwaccess-testkit-$version.jar" ||
    fail "libhwaccess-testkit-java's jar is not the kit's"
pass "the kit's POMs depend on hwaccess and junit-jupiter-api of the same repository; its jar is the kit's own"

field() { dpkg-deb --field "${deb[$1]}" "$2"; }
[[ "$(field libhwaccess-java Architecture)" == all ]] || fail "libhwaccess-java is not Architecture: all"
[[ "$(field libhwaccess-testkit-java Depends)" == "libhwaccess-java (= $version), junit5" ]] ||
    fail "libhwaccess-testkit-java's Depends: $(field libhwaccess-testkit-java Depends)"
[[ "$(field libhwaccess-java Depends)" == "libhwaccess-jni (= $version)" ]] ||
    fail "libhwaccess-java's Depends: $(field libhwaccess-java Depends)"
for need in "libc6 (>= " "libgcc-s1 (>= " "libftdi1-2 (>= " "libusb-1.0-0 (>= "; do
    grep -qF -- "$need" <<<"$(field libhwaccess-jni Depends)" ||
        fail "libhwaccess-jni does not depend on ${need% (>= }: $(field libhwaccess-jni Depends)"
done
grep -qF "libhwaccess-jni (= $version)" <<<"$(field zyn-tools Depends)" ||
    fail "zyn-tools does not depend on libhwaccess-jni $version: $(field zyn-tools Depends)"
for package in libhwaccess-java libhwaccess-jni zyn-tools; do
    [[ "$(field "$package" Conflicts)" == zyn && "$(field "$package" Replaces)" == zyn ]] ||
        fail "$package does not take the place of the former package zyn"
done
pass "relations: java on jni $version; jni on $(field libhwaccess-jni Depends | sed 's/ ([^)]*)//g'); tools also on jni $version; the kit on java $version and junit5"

needed() { readelf -d "$contents/$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | paste -sd' '; }
run_path() { readelf -d "$contents/$1" | sed -n 's/.*runpath: \[\(.*\)\]/\1/p'; }
for library in libftdi1.so.2 libusb-1.0.so.0; do
    grep -qw "$library" <<<"$(needed "$multiarch/zyn/libftd2xx.so")" ||
        fail "libftd2xx.so does not link Debian's $library: $(needed "$multiarch/zyn/libftd2xx.so")"
done
[[ "$(run_path "$multiarch/jni/libVantrel.so")" == '$ORIGIN:$ORIGIN/../zyn' ]] || fail "libVantrel.so's run path"
[[ "$(run_path usr/bin/zynctl)" == '$ORIGIN/../lib/x86_64-linux-gnu/zyn' ]] || fail "zynctl's run path"
pass "libftd2xx.so links Debian's libftdi1.so.2 and libusb-1.0.so.0; the run paths lead to the private directory"

# lintian leaves files of its own in the temporary directory.
mkdir "$work/lintian-tmp"
debs=("${deb[@]}")
status=0
TMPDIR=$work/lintian-tmp lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
    --fail-on error,warning "${debs[@]}" >"$work/lintian" 2>"$work/lintian.err" || status=$?
grep -v "running with root privileges" "$work/lintian.err" >&2 || true
((status == 0)) && ! grep -q '^[EW]: ' "$work/lintian" || { cat "$work/lintian" >&2; fail "lintian --pedantic"; }
pass "lintian --pedantic: no error, no warning$( [[ -s "$work/lintian" ]] &&
    printf '; %s' "$(sed 's/ \[.*//' "$work/lintian" | sort | uniq -c | sed 's/^ *\([0-9]*\) \(.*\)/\2 (\1)/' | paste -sd';' | sed 's/;/; /g')")"

if [[ "$(id -u)" -ne 0 ]]; then
    echo "SKIPPED: installing the packages needs root (dpkg -i); the file lists and lintian passed"
    exit 0
fi
for package in "${packages[@]}" zyn; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        fail "the package $package is installed already: remove it first (dpkg --purge $package)"
    fi
done

# dpkg waits for no lock: an apt-get of the same machine may hold it a while.
dpkg_locked() { "$@" >"$work/dpkg.out" 2>&1 && return 0; grep -q 'lock' "$work/dpkg.out" && return 2; return 1; }
with_dpkg() {
    local attempt status
    for ((attempt = 0; attempt < 120; attempt++)); do
        status=0; dpkg_locked "$@" || status=$?
        [[ $status -eq 2 ]] || { [[ $status -eq 0 ]] || cat "$work/dpkg.out" >&2; return $status; }
        sleep 1
    done
    cat "$work/dpkg.out" >&2
    return 1
}
# The file system but for dpkg's and apt's own records, caches and logs.
snapshot() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /var/tmp \
        -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log -o -path /work \
        -o -path /root -o -path /home -o -path "$work" -o -path "${TMPDIR:-/tmp}" \) -prune -o -printf '%y %p\n' |
        LC_ALL=C sort
}
installed=0
remove_packages() { [[ $installed -eq 0 ]] || with_dpkg dpkg --purge "${packages[@]}" || true; installed=0; }
trap 'remove_packages; cleanup' EXIT

snapshot >"$work/before"
with_dpkg dpkg --install "${debs[@]}" || fail "dpkg --install"
installed=1
pass "installed ${packages[*]}"

compile_app /usr/share/java/hwaccess.jar
home=$work/home
mkdir -p "$home"
start_zynsim /usr/bin/zynsim installed
(cd "$work/classes" && env -i PATH="$PATH" HOME="$home" ZYN_SIMULATOR="$work/installed.sock" \
    java -cp /usr/share/java/hwaccess.jar:. PackagedApp) >"$work/app.out" 2>&1 ||
    { cat "$work/app.out" >&2; fail "the Java program against the installed packages"; }
for loaded in "libVantrel.so from /$multiarch/jni/libVantrel.so" "libZynlink.so from /$multiarch/zyn/libZynlink.so" \
              "libftd2xx.so from /$multiarch/zyn/libftd2xx.so"; do
    grep -qx "$loaded" "$work/app.out" || { cat "$work/app.out" >&2; fail "not loaded: $loaded"; }
done
[[ ! -e "$home/.cache" ]] || fail "the installed jar extracted natives although the system has them"
pass "a Java program with no library flag armed the installed zynsim's module through /$multiarch/jni and /$multiarch/zyn"

# The installed kit: an application's test with the installed jars alone,
# HWAccess's library from the JNI folder, no ZYN_SIMULATOR.
mkdir -p "$work/kit-classes" "$work/kit-home"
cat >"$work/KitTest.java" <<'KIT'
import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.ExtendWith;

import orvex.apps.dso.dravik.hwcontrol.HWAccess;
import orvex.apps.dso.dravik.testkit.SimulatedModule;
import orvex.apps.dso.dravik.testkit.SimulatedModuleExtension;

@ExtendWith(SimulatedModuleExtension.class)
class KitTest {
    @Test
    void readsTheSerialNumber(SimulatedModule module) {
        assertEquals(module.register("HardwareSerialNum", 0), HWAccess.nReadHardwareInfo(1));
    }
}
KIT
javac --release 8 -Xlint:all,-options -Werror -cp /usr/share/java/hwaccess.jar:/usr/share/java/hwaccess-testkit.jar:/usr/share/java/junit-jupiter-api.jar:/usr/share/java/apiguardian-api.jar:/usr/share/java/opentest4j.jar:/usr/share/java/junit-platform-commons.jar \
    -d "$work/kit-classes" "$work/KitTest.java" || fail "a test on the installed kit does not compile"
(env -i PATH="$PATH" HOME="$work/kit-home" java -jar /usr/share/java/junit-platform-console-standalone.jar \
    --disable-banner --disable-ansi-colors --details=summary --fail-if-no-tests \
    -cp "$work/kit-classes:/usr/share/java/hwaccess.jar:/usr/share/java/hwaccess-testkit.jar" --select-class KitTest) \
    >"$work/kit.out" 2>&1 || { cat "$work/kit.out" >&2; fail "a test on the installed kit"; }
pass "a JUnit test on the installed kit read the simulated module through /$multiarch/jni, with no ZYN_SIMULATOR"

ZYN_SIMULATOR="$work/installed.sock" zynctl explain >"$work/explain.out" 2>&1 ||
    { cat "$work/explain.out" >&2; fail "zynctl explain through the installed driver"; }
grep -q 'identifier = 0x123' "$work/explain.out" || { cat "$work/explain.out" >&2; fail "zynctl explain's text"; }
pass "zynctl explain through the installed driver: $(grep -m1 'identifier = 0x123' "$work/explain.out" | sed 's/^ *//')"

[[ "$(man -w zynsim)" == /usr/share/man/man1/zynsim.1.gz ]] || fail "man does not find zynsim's page: $(man -w zynsim 2>&1)"
MANWIDTH=80 man zynsim 2>"$work/man.err" | col -bx >"$work/man.out"
[[ ! -s "$work/man.err" ]] || { cat "$work/man.err" >&2; fail "man zynsim complains"; }
grep -qx 'CONTROL COMMANDS' "$work/man.out" && grep -q -- '--socket path' "$work/man.out" ||
    { head -n 40 "$work/man.out" >&2; fail "man zynsim does not show the page"; }
for program in zynsim zynctl; do
    "$here/../support/manual_page_test.sh" "/usr/bin/$program" "/usr/share/man/man1/$program.1.gz" ||
        fail "the installed $program(1)"
done
pass "man zynsim shows the page; the installed pages hold what the installed programs' --help says"

stop_zynsims
with_dpkg dpkg --purge "${packages[@]}" || fail "dpkg --purge"
installed=0
for package in "${packages[@]}"; do
    [[ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" =~ ^(not-installed)?$ ]] ||
        fail "$package is still known to dpkg: $(dpkg-query -W -f='${db:Status-Status}' "$package")"
done
snapshot >"$work/after"
# What another program installed meanwhile is owned by its package.
changed=""
while read -r path; do
    dpkg -S "$path" >/dev/null 2>&1 || changed+=" $path"
done < <(comm -3 "$work/before" "$work/after" | sed 's/^\t//; s/^. //')
[[ -z "$changed" ]] || { diff "$work/before" "$work/after" >&2 || true; fail "purging did not leave the file system as it was:$changed"; }
pass "purged: the file system is as before ($(wc -l <"$work/before") entries compared)"
