#!/usr/bin/env bash
# ./run's command line and the packages each command installs, with
# stand-ins for dpkg-query (every package missing), dpkg, apt-get and sudo
# that record what they were asked instead of touching the machine.
#
#   tests/run/run_script_test.sh RUN_SCRIPT
set -uo pipefail

run=$1
work="$(mktemp -d "${TMPDIR:-/tmp}/run-script.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "run_script_test: $*" >&2
    failures=$((failures + 1))
}

mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
exit 1
STANDIN
cat >"$work/bin/dpkg" <<'STANDIN'
#!/bin/sh
[ "$1" = --print-foreign-architectures ] && exit 0
echo "dpkg $*" >>"$ZYN_TEST_RECORD"
STANDIN
cat >"$work/bin/apt-get" <<'STANDIN'
#!/bin/sh
echo "apt-get $*" >>"$ZYN_TEST_RECORD"
STANDIN
cat >"$work/bin/sudo" <<'STANDIN'
#!/bin/sh
exec "$@"
STANDIN
chmod +x "$work/bin"/*

# installed <command>: the packages ./run install <command> asks apt-get for, one a line.
installed() {
    local record="$work/record.$1"
    : >"$record"
    PATH="$work/bin:$PATH" ZYN_TEST_RECORD="$record" "$run" install "$1" >/dev/null 2>&1 ||
        fail "./run install $1 failed"
    sed -n 's/^apt-get install -y -qq --no-install-recommends //p' "$record" | tr ' ' '\n'
}

# expect_list <command> <present|absent> <packages...>
expect_list() {
    local command=$1 mode=$2; shift 2
    local list; list=$(installed "$command")
    for package in "$@"; do
        if grep -qxF "$package" <<<"$list"; then
            [ "$mode" = present ] || fail "./run $command installs $package, which it does not need"
        else
            [ "$mode" = absent ] || fail "./run $command does not install $package"
        fi
    done
}

windows_only=(wine64 wine32:i386 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest)
test_only=(clang libclang-rt-14-dev)
build_only=(libgtest-dev libgmock-dev libbenchmark-dev umockdev libumockdev-dev junit5)
demo_needs=(cmake ninja-build libftdi1-dev libcli11-dev nlohmann-json3-dev openjdk-17-jdk-headless)

expect_list demo present "${demo_needs[@]}"
expect_list demo absent "${build_only[@]}" "${windows_only[@]}" "${test_only[@]}"
expect_list build present "${demo_needs[@]}" "${build_only[@]}"
expect_list build absent "${windows_only[@]}" "${test_only[@]}"
expect_list windows present "${build_only[@]}" "${windows_only[@]}"
expect_list windows absent "${test_only[@]}"
expect_list test present "${demo_needs[@]}" "${build_only[@]}" "${windows_only[@]}" "${test_only[@]}"
grep -qx "dpkg --add-architecture i386" "$work/record.windows" || fail "./run windows does not add the i386 architecture"
! grep -q "add-architecture" "$work/record.build" || fail "./run build adds an architecture"

# expect_status <status> <text in the output> <arguments...>
expect_status() {
    local status=$1 text=$2; shift 2
    local output; output=$(PATH="$work/bin:$PATH" ZYN_TEST_RECORD="$work/record.usage" "$run" "$@" 2>&1)
    local got=$?
    [ "$got" -eq "$status" ] || fail "./run $* exits $got, not $status"
    grep -qF -- "$text" <<<"$output" || fail "./run $* does not say '$text': $output"
}
expect_status 2 "demo takes 'windows' or nothing, not 'windws'" demo windws
expect_status 2 "demo windows takes nothing more" demo windows now
expect_status 2 "build takes no arguments, not '--fast'" build --fast
expect_status 2 "unknown command 'bild'" bild
expect_status 2 "install: unknown command 'all'" install all
expect_status 0 "usage: ./run demo [windows]" demo --help
expect_status 0 "usage: ./run test" test -h
expect_status 0 "usage: ./run COMMAND" --help
[ ! -s "$work/record.usage" ] || fail "a usage error or --help installed packages: $(cat "$work/record.usage")"

if ((failures)); then
    exit 1
fi
echo "run_script_test: the command line and the package lists of demo, build, windows and test hold"
