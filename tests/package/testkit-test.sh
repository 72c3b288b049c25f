#!/usr/bin/env bash
# The test kit as an application uses it, with the shipped artifacts alone:
# - the example application's JUnit 5 tests on a plain class path of
#   hwaccess.jar, hwaccess-testkit.jar and JUnit, in an empty home with no
#   ZYN_SIMULATOR and no other environment, run by the JUnit console
#   launcher: the kit extracts its zynsim and helper into the user's cache
#   with the same checks and folders as HWAccess's libraries, and its zynsim
#   ends with the JVM;
# - the same application built by Debian's Maven offline, against dist/maven
#   and Debian's own repository of Maven and JUnit, its tests run by
#   Surefire;
# - the Maven repository: each file's checksums, the POMs' names, licence and
#   dependencies.
#
#   tests/package/testkit-test.sh DIST PACKAGE_BUILD
set -euo pipefail
dist=$(cd "${1:?usage: testkit-test.sh DIST PACKAGE_BUILD}" && pwd)
. "$(dirname "${BASH_SOURCE[0]}")/package-test-support.sh"
root=$(cd "$here/../.." && pwd)
jar=$dist/hwaccess-$version.jar
kit=$dist/hwaccess-testkit-$version.jar
app=$root/examples/trigger-app
junit=/usr/share/java
[[ -f "$kit" ]] || fail "$kit is missing"

# The repository's files are what they say they are.
repository=$dist/maven/orvex/apps/dso/dravik
for file in $(find "$repository" -type f ! -name '*.sha1' ! -name '*.md5' ! -name '*.sha256'); do
    for algorithm in sha1 md5 sha256; do
        [[ "$(cat "$file.$algorithm")" == "$("${algorithm}sum" <"$file" | cut -d' ' -f1)" ]] ||
            fail "${file#"$dist/"}.$algorithm does not match"
    done
done
for artifact in hwaccess hwaccess-testkit; do
    for suffix in "" -sources -javadoc; do
        cmp -s "$dist/$artifact-$version$suffix.jar" "$repository/$artifact/$version/$artifact-$version$suffix.jar" ||
            fail "the repository's $artifact-$version$suffix.jar is not dist's"
    done
done
pom=$repository/hwaccess-testkit/$version/hwaccess-testkit-$version.pom
for element in "<name>HWAccess test kit</name>" "<description>" "<license>" "<artifactId>hwaccess</artifactId>" \
               "<artifactId>junit-jupiter-api</artifactId>"; do
    grep -qF "$element" "$pom" || fail "the kit's POM holds no $element"
done
pass "dist/maven holds both artifacts with their POMs, each file with its .sha1, .md5 and .sha256"

# The example, compiled as Java 8 against the jars alone.
mkdir -p "$work/classes" "$work/test-classes" "$work/home"
javac --release 8 -Xlint:all -Werror -cp "$jar" -d "$work/classes" $(find "$app/src/main" -name '*.java') ||
    fail "the example does not compile"
javac --release 8 -Xlint:all,-options -Werror \
    -cp "$jar:$kit:$junit/junit-jupiter-api.jar:$junit/apiguardian-api.jar:$junit/opentest4j.jar:$junit/junit-platform-commons.jar:$work/classes" \
    -d "$work/test-classes" $(find "$app/src/test" -name '*.java') || fail "the example's tests do not compile"
status=0
(cd "$work" && env -i PATH="$PATH" HOME="$work/home" java -jar "$junit/junit-platform-console-standalone.jar" \
    --disable-banner --disable-ansi-colors --details=summary --fail-if-no-tests \
    -cp "$work/classes:$work/test-classes:$jar:$kit" --select-package com.example.trigger) >"$work/console.out" 2>&1 ||
    status=$?
((status == 0)) || { cat "$work/console.out" >&2; fail "the example's tests on a plain class path"; }
tests=$(sed -n 's/^\[ *\([0-9]*\) tests successful *\]$/\1/p' "$work/console.out")
folder=$(find "$work/home/.cache/zyn-hwaccess" -maxdepth 1 -name "testkit-$version-*")
[[ -x "$folder/zynsim" && -f "$folder/libZynTestKit.so" ]] || { find "$work/home" >&2; fail "the kit's files are not in the cache"; }
[[ "$(stat -c %a "$folder")" == 700 ]] || fail "$folder is not the user's alone"
# Nothing else in the home: HWAccess's libraries and the kit's files.
[[ "$(find "$work/home" -mindepth 3 -maxdepth 3 -type d | wc -l)" == 2 ]] || { find "$work/home" >&2; fail "the home holds more"; }
! pgrep -f "$folder/zynsim" >/dev/null || fail "the kit's zynsim outlived its JVM"
pass "$tests tests of the example passed with hwaccess.jar, hwaccess-testkit.jar and JUnit alone, in an empty home"

# The same with Maven, offline: Debian's repository for Maven's plugins and
# JUnit (which keeps no checksums), dist/maven for ours, whose checksums
# must hold.
cp -r "$app" "$work/app"
cat >"$work/settings.xml" <<SETTINGS
<settings>
  <localRepository>$work/repository</localRepository>
  <offline>true</offline>
  <profiles>
    <profile>
      <id>offline</id>
      <repositories>
        <repository>
          <id>debian</id><url>file:///usr/share/maven-repo</url>
          <releases><checksumPolicy>ignore</checksumPolicy></releases>
        </repository>
        <repository>
          <id>zyn</id><url>file://$dist/maven</url>
          <releases><checksumPolicy>fail</checksumPolicy></releases>
        </repository>
      </repositories>
      <pluginRepositories>
        <pluginRepository>
          <id>debian</id><url>file:///usr/share/maven-repo</url>
          <releases><checksumPolicy>ignore</checksumPolicy></releases>
        </pluginRepository>
      </pluginRepositories>
    </profile>
  </profiles>
  <activeProfiles><activeProfile>offline</activeProfile></activeProfiles>
</settings>
SETTINGS
mkdir -p "$work/maven-home"
status=0
(cd "$work/app" && env -i PATH="$PATH" HOME="$work/maven-home" mvn -o -B -s "$work/settings.xml" \
    -Daether.offline.protocols=file -Dhwaccess.version="$version" test) >"$work/maven.out" 2>&1 || status=$?
((status == 0)) || { tail -n 60 "$work/maven.out" >&2; fail "the example's Maven build"; }
if grep -qE '^\[(WARNING|ERROR)\]' "$work/maven.out"; then
    grep -E '^\[(WARNING|ERROR)\]' "$work/maven.out" | head -n 10 >&2
    fail "the Maven build warned"
fi
summary=$(grep -E '^\[INFO\] Tests run: [0-9]+, Failures: 0, Errors: 0, Skipped: 0$' "$work/maven.out" | tail -n 1)
[[ -n "$summary" ]] || { tail -n 30 "$work/maven.out" >&2; fail "Surefire ran no tests"; }
pass "the example built offline with Debian's Maven against dist/maven: ${summary#\[INFO\] }"
