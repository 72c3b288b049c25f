#!/usr/bin/env bash
# Writes the Debian packages of packaging/debian/packages.sh into DIST from a
# ZYN_PACKAGE build configured for the prefix /usr, split as Debian's Java
# policy splits a Java library:
#   libhwaccess-java  JAR (the classes without natives) in /usr/share/java,
#                     by its version and by its plain name, and its POM in
#                     /usr/share/maven-repo as maven-repo-helper lays it out
#   libhwaccess-jni   the JNI library where Debian's JVM looks; the driver
#                     and the D2XX stand-in in the private directory that
#                     the run paths name
#   zyn-tools         zynsim and zynctl with their manual pages, the udev
#                     rule
#   libhwaccess-testkit-java
#                     the test kit's jar (which carries the zynsim it runs)
#                     in /usr/share/java and its POM, as libhwaccess-java
# Each with its copyright file and changelog; the dependencies on Debian's
# libraries are dpkg-shlibdeps's.
#
#   packaging/make-deb.sh PACKAGE_BUILD STAGING DIST JARS
#
# JARS is a folder with the jars the Java packages ship, by their names in
# /usr/share/java (hwaccess-VERSION.jar: the classes without natives;
# hwaccess-testkit-VERSION.jar: the kit's own).
set -euo pipefail
usage="usage: packaging/make-deb.sh PACKAGE_BUILD STAGING DIST JARS"
package_build=$(cd "${1:?$usage}" && pwd)
staging=${2:?$usage}
dist=${3:?$usage}
jars=$(cd "${4:?$usage}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
version=$(head -n 1 "$root/VERSION")
junit_version=$("$here/junit-version.sh")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
. "$here/debian/packages.sh"
multiarch=x86_64-linux-gnu
private=usr/lib/$multiarch/zyn

say() { echo "make-deb: $*"; }
die() { echo "make-deb: $*" >&2; exit 1; }

rm -rf "$staging"
mkdir -p "$dist"
mkdir -p "$staging"
staging=$(cd "$staging" && pwd)
# What the build installs; each package takes its files from here, and
# nothing may be left over.
installed=$staging/installed
DESTDIR=$installed cmake --install "$package_build" --prefix /usr >/dev/null
for library in "$installed/usr/lib/$multiarch/jni/libVantrel.so" "$installed/$private"/*.so; do
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$library"
    chmod 0644 "$library"
done
strip --remove-section=.comment --remove-section=.note "$installed"/usr/bin/{zynsim,zynctl}
# The build's jar holds the time of the build: the one of make-dist the
# commit's.
rm "$installed/usr/share/java/hwaccess.jar"

# The packages' trees, as debhelper lays them out (dpkg-shlibdeps finds a
# package's root by its DEBIAN folder).
tree() { echo "$staging/debian/$1"; }
# take PACKAGE PATH...: the installed PATHs (below /) into PACKAGE's tree.
take() {
    local package=$1 path
    shift
    for path in "$@"; do
        [[ -e "$installed/$path" ]] || die "the build installs no /$path"
        mkdir -p "$(dirname "$(tree "$package")/$path")"
        mv "$installed/$path" "$(tree "$package")/$path"
    done
}
# manual_page PACKAGE SOURCE: the page written in the tree, with its version
# and date, compressed into man1.
manual_page() {
    local man
    man=$(tree "$1")/usr/share/man/man1
    mkdir -p "$man"
    sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)/g" "$2" |
        gzip -9n >"$man/$(basename "$2").gz"
}

# java_library PACKAGE ARTIFACT: the jar ARTIFACT-VERSION.jar of JARS in
# /usr/share/java, with the link ARTIFACT.jar to it, as Debian's Java policy
# asks; and in Debian's Maven repository, as maven-repo-helper lays it out,
# the POM of packaging/maven/ARTIFACT.pom.in under its version and again
# under the version "debian" that Maven builds against that repository ask
# for, each beside a link to the jar, with the properties maven-repo-helper
# adds. The versions of the dependencies are those of the same repository:
# "debian" in the POM of that version.
java_library() {
    local package=$1 artifact=$2 java maven pom pom_version group_path
    java=$(tree "$package")/usr/share/java
    mkdir -p "$java"
    [[ -f "$jars/$artifact-$version.jar" ]] || die "$jars holds no $artifact-$version.jar"
    cp "$jars/$artifact-$version.jar" "$java/"
    ln -s "$artifact-$version.jar" "$java/$artifact.jar"
    group_path=$(sed -n 's|^  <groupId>\(.*\)</groupId>$|\1|p' "$here/maven/$artifact.pom.in" | tr . /)
    [[ -n "$group_path" ]] || die "$artifact.pom.in names no groupId"
    maven=usr/share/maven-repo/$group_path/$artifact
    for pom_version in "$version" debian; do
        mkdir -p "$(tree "$package")/$maven/$pom_version"
        pom=$(tree "$package")/$maven/$pom_version/$artifact-$pom_version.pom
        awk -v version="$pom_version" -v original="$version" -v package="$package" \
            -v ours="$([[ $pom_version == debian ]] && echo debian || echo "$version")" \
            -v junit="$([[ $pom_version == debian ]] && echo debian || echo "$junit_version")" '
            /^  <version>@VERSION@<\/version>$/ { print "  <version>" version "</version>"; next }
            { gsub(/@VERSION@/, ours); gsub(/@JUNIT_VERSION@/, junit) }
            /^<\/project>$/ {
                print "  <properties>"
                print "    <debian.originalVersion>" original "</debian.originalVersion>"
                print "    <debian.package>" package "</debian.package>"
                print "  </properties>"
            }
            { print }' "$here/maven/$artifact.pom.in" >"$pom"
        ! grep -q '@[A-Z_]*@' "$pom" || die "$artifact-$pom_version.pom: a placeholder of $artifact.pom.in was not filled in"
        # From the version's folder up to /usr/share.
        ln -s "$(sed 's|[^/]*|..|g' <<<"${maven#usr/share/}/$pom_version")/java/$artifact-$version.jar" \
            "$(tree "$package")/$maven/$pom_version/$artifact-$pom_version.jar"
    done
}

# One function a package: what it holds.
place_libhwaccess_java() {
    java_library libhwaccess-java hwaccess
}
place_libhwaccess_jni() {
    take libhwaccess-jni "usr/lib/$multiarch/jni/libVantrel.so" "$private/libZynlink.so" "$private/libftd2xx.so"
}
place_libhwaccess_testkit_java() {
    java_library libhwaccess-testkit-java hwaccess-testkit
}
place_zyn_tools() {
    take zyn-tools usr/bin/zynsim usr/bin/zynctl usr/lib/udev/rules.d/70-zyn-ftdi.rules
    manual_page zyn-tools "$root/zynsim/zynsim.1"
    manual_page zyn-tools "$root/tools/zynctl/zynctl.1"
}

# The copyright file, with the text of the GCC runtime's exception (each
# line indented, empty ones as " .") and the version of the runtime linked in.
gcc_version=$(dpkg-query -W -f='${Version}' libstdc++-12-dev)
exception=$("$here/gcc-runtime-exception.sh" | sed 's/^$/./; s/^/ /')
[[ -n "$exception" ]] || die "no GCC runtime library exception in /usr/share/doc/libstdc++6/copyright"
# Our copyright from the year the project began to the commit's.
first_year=2026
year=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y)
copyright_years=$first_year
((year == first_year)) || copyright_years+="-$year"
# docs PACKAGE: its copyright file and changelog.
docs() {
    local doc
    doc=$(tree "$1")/usr/share/doc/$1
    mkdir -p "$doc"
    awk -v exception="$exception" -v gcc="$gcc_version" -v years="$copyright_years" \
        '{ gsub(/@GCC_VERSION@/, gcc); gsub(/@COPYRIGHT_YEARS@/, years) }
         /^@GCC_EXCEPTION@$/ { print exception; next } { print }' \
        "$here/debian/$1/copyright.in" >"$doc/copyright"
    {
        echo "zyn ($version) unstable; urgency=medium"
        echo
        echo "  * Release $version."
        echo
        echo " -- $(sed -n 's/^Maintainer: //p' "$here/debian/$1/control.in")  $(date -R -u -d "@$SOURCE_DATE_EPOCH")"
    } | gzip -9n >"$doc/changelog.gz"
}

for entry in "${debian_packages[@]}"; do
    name=${entry%%:*}
    mkdir -p "$(tree "$name")/DEBIAN"
    "place_${name//-/_}"
    docs "$name"
done
left=$(cd "$installed" && find . ! -type d | sed 's|^\.||')
[[ -z "$left" ]] || die "the build installs files that no package takes: $left"

# shlibs_depends PACKAGE: what its programs and libraries need of Debian's
# libraries, as dpkg-shlibdeps finds it. The private libraries of
# libhwaccess-jni are found in its tree and left out (their names carry no
# version for a shlibs file to match, which dpkg-shlibdeps says on its way
# to leaving them out: only that is not shown); the control files name
# libhwaccess-jni. Everything is linked for glibc 2.17, whose thread
# functions live in libpthread.so.0, which on this machine is empty: the
# warning of a useless dependency on it is off.
shlibs_depends() {
    local elf=() file
    while IFS= read -r -d '' file; do
        [[ "$(od -An -N4 -tx1 "$file" | tr -d ' ')" == 7f454c46 ]] && elf+=("$file")
    done < <(find "$(tree "$1")" -path "$(tree "$1")/DEBIAN" -prune -o -type f -print0 | LC_ALL=C sort -z)
    ((${#elf[@]})) || die "$1 holds no program or library for dpkg-shlibdeps"
    local out errors=$staging/shlibdeps-$1.err
    out=$(cd "$staging" && dpkg-shlibdeps --warnings=1 -O -l"$(tree libhwaccess-jni)/$private" "${elf[@]}" 2>"$errors") ||
        { cat "$errors" >&2; die "dpkg-shlibdeps failed for $1"; }
    grep -v "warning: can't extract name and version from library name '\(libZynlink\|libftd2xx\)\.so'\$" "$errors" |
        sed 's/^/make-deb: /' >&2 || true
    sed -n 's/^shlibs:Depends=//p' <<<"$out"
}
# installed_size TREE: KiB as dpkg-gencontrol counts them, whatever the file
# system: each file's size rounded up, and 1 for every other entry.
installed_size() {
    find "$1" -mindepth 1 -path "$1/DEBIAN" -prune -o -printf '%y %s\n' |
        awk '$1 == "f" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib }'
}

# dpkg-shlibdeps reads the names of the packages from a control file.
{
    echo "Source: zyn"
    for entry in "${debian_packages[@]}"; do
        printf '\nPackage: %s\nArchitecture: %s\n' "${entry%%:*}" "${entry#*:}"
    done
} >"$staging/debian/control"

for entry in "${debian_packages[@]}"; do
    name=${entry%%:*}
    t=$(tree "$name")
    deb=$(deb_file "$entry" "$version")
    say "$deb"
    control=$(sed -e "s/@VERSION@/$version/g" -e "s/@INSTALLED_SIZE@/$(installed_size "$t")/" \
        "$here/debian/$name/control.in")
    if grep -q '@SHLIBS_DEPENDS@' <<<"$control"; then
        depends=$(shlibs_depends "$name")
        control=${control//@SHLIBS_DEPENDS@/$depends}
    fi
    ! grep -q '@[A-Z_]*@' <<<"$control" || die "$name/control.in: a placeholder was not filled in"
    printf '%s\n' "$control" >"$t/DEBIAN/control"
    (cd "$t" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$t/DEBIAN/md5sums"
    for script in postinst postrm; do
        if [[ -f "$here/debian/$name/$script" ]]; then
            cp "$here/debian/$name/$script" "$t/DEBIAN/"
            chmod 0755 "$t/DEBIAN/$script"
        fi
    done
    find "$t" -type d -exec chmod 0755 {} +
    # Every entry stamped with the commit's time.
    find "$t" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    rm -f "$dist/$deb"
    dpkg-deb --root-owner-group -Zxz --build "$t" "$dist/$deb" >/dev/null
done
