#!/usr/bin/env bash
# Prints the version of Debian's JUnit 5 API jar, the one the test kit is
# built against and its POMs name: that of the versioned file
# /usr/share/java/junit-jupiter-api-VERSION.jar that is the plain one.
set -euo pipefail
plain=/usr/share/java/junit-jupiter-api.jar
for versioned in /usr/share/java/junit-jupiter-api-[0-9]*.jar; do
    if [[ -e "$versioned" && "$(readlink -f "$versioned")" == "$(readlink -f "$plain")" ]]; then
        basename "$versioned" .jar | sed 's/^junit-jupiter-api-//'
        exit 0
    fi
done
echo "junit-version: no versioned jar is $plain" >&2
exit 1
