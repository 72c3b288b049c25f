#!/usr/bin/env bash
# Writes DIST/maven, a repository in Maven's layout holding
# orvex.apps.dso.dravik:hwaccess:VERSION and
# orvex.apps.dso.dravik:hwaccess-testkit:VERSION: for each its POM, jar,
# sources and javadoc jars from DIST, each with its .sha1, .md5 and .sha256,
# and the artifact's maven-metadata.xml with its checksums. The kit depends
# on hwaccess and on JUnit's junit-jupiter-api of JUNIT_VERSION, the one it
# is built against.
#
#   packaging/make-maven-repo.sh DIST JUNIT_VERSION
set -euo pipefail
usage="usage: packaging/make-maven-repo.sh DIST JUNIT_VERSION"
dist=$(cd "${1:?$usage}" && pwd)
junit_version=${2:?$usage}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
version=$(head -n 1 "$here/../VERSION")
group=orvex/apps/dso/dravik
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$here/.." log -1 --format=%ct 2>/dev/null || date +%s)}
stamp=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y%m%d%H%M%S)

# checksums FILE: FILE.sha1, FILE.md5 and FILE.sha256, the bare digest each.
checksums() {
    local algorithm
    for algorithm in sha1 md5 sha256; do
        "${algorithm}sum" <"$1" | cut -d' ' -f1 >"$1.$algorithm"
    done
}

rm -rf "$dist/maven"
for artifact in hwaccess hwaccess-testkit; do
    folder=$dist/maven/$group/$artifact/$version
    mkdir -p "$folder"
    sed "s/@VERSION@/$version/g; s/@JUNIT_VERSION@/$junit_version/g" "$here/maven/$artifact.pom.in" \
        >"$folder/$artifact-$version.pom"
    for suffix in "" -sources -javadoc; do
        cp "$dist/$artifact-$version$suffix.jar" "$folder/"
    done
    cat >"$dist/maven/$group/$artifact/maven-metadata.xml" <<METADATA
<?xml version="1.0" encoding="UTF-8"?>
<metadata>
  <groupId>orvex.apps.dso.dravik</groupId>
  <artifactId>$artifact</artifactId>
  <versioning>
    <latest>$version</latest>
    <release>$version</release>
    <versions>
      <version>$version</version>
    </versions>
    <lastUpdated>$stamp</lastUpdated>
  </versioning>
</metadata>
METADATA
    for file in "$folder"/* "$dist/maven/$group/$artifact/maven-metadata.xml"; do
        checksums "$file"
    done
done
find "$dist/maven" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
