#!/usr/bin/env bash
# Runs one JUnit test class in a JVM of its own, with libVantrel.so loaded
# under -Xcheck:jni, and fails when JUnit failed or the JVM reported any JNI
# misuse.
#
#   run-jvm-tests.sh --java JAVA --launcher JAR --class-path CP
#                    --library-path DIR --select-class CLASS
#                    [--zynsim PROGRAM] [--no-log-directory] [--preload LIB]
#                    [--java-option OPTION]...
#
# The JVM gets a fresh home directory (HOME) in a private temporary
# directory, with OrvexApplications/DRAVIK/Temp created unless
# --no-log-directory is given. With --zynsim the simulated module is started
# on sockets in that directory: ZYN_SIMULATOR names its module socket and the
# system property zynsim.control its control socket. Without it ZYN_SIMULATOR
# is unset, so no module is attached. Whatever happens, the simulated module
# is stopped and the directory removed.
set -euo pipefail

java="" launcher="" class_path="" library_path="" test_class="" zynsim="" preload=""
log_directory=yes
java_options=()
while (($#)); do
    case "$1" in
        --java) java="$2"; shift 2 ;;
        --launcher) launcher="$2"; shift 2 ;;
        --class-path) class_path="$2"; shift 2 ;;
        --library-path) library_path="$2"; shift 2 ;;
        --select-class) test_class="$2"; shift 2 ;;
        --zynsim) zynsim="$2"; shift 2 ;;
        --preload) preload="$2"; shift 2 ;;
        --no-log-directory) log_directory=no; shift ;;
        --java-option) java_options+=("$2"); shift 2 ;;
        *) echo "run-jvm-tests.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
done
for required in java launcher class_path library_path test_class; do
    if [[ -z "${!required}" ]]; then
        echo "run-jvm-tests.sh: --${required//_/-} is required" >&2
        exit 2
    fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/jvm-test.XXXXXX")"
zynsim_pid=""
cleanup() {
    if [[ -n "$zynsim_pid" ]]; then
        kill "$zynsim_pid" 2>/dev/null || true
        wait "$zynsim_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home"
mkdir -p "$HOME"
if [[ "$log_directory" == yes ]]; then
    mkdir -p "$HOME/OrvexApplications/DRAVIK/Temp"
fi

unset ZYN_SIMULATOR
properties=()
if [[ -n "$zynsim" ]]; then
    module_socket="$work/module.sock"
    control_socket="$work/control.sock"
    "$zynsim" --socket "$module_socket" --control "$control_socket" >"$work/zynsim.out" 2>&1 &
    zynsim_pid=$!
    # Ready once it says so; give up after about ten seconds.
    for _ in $(seq 100); do
        if grep -q "^zynsim: ready, ZYN_SIMULATOR=" "$work/zynsim.out" 2>/dev/null; then
            break
        fi
        if ! kill -0 "$zynsim_pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    # The ready line gives the ZYN_SIMULATOR value that reaches it.
    simulator=$(sed -n 's/^zynsim: ready, ZYN_SIMULATOR=//p' "$work/zynsim.out" 2>/dev/null)
    if [[ -z "$simulator" ]]; then
        echo "run-jvm-tests.sh: zynsim did not start:" >&2
        cat "$work/zynsim.out" >&2
        exit 1
    fi
    export ZYN_SIMULATOR="$simulator"
    properties+=("-Dzynsim.control=$control_socket")
fi

output="$work/jvm.out"
status=0
(
    if [[ -n "$preload" ]]; then
        export LD_PRELOAD="$preload"
    fi
    exec "$java" -Xcheck:jni "-Djava.library.path=$library_path" "${properties[@]}" "${java_options[@]}" \
        -jar "$launcher" --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests \
        --class-path "$class_path" --select-class "$test_class"
) >"$output" 2>&1 || status=$?
cat "$output"

if grep -q "WARNING in native method" "$output"; then
    echo "run-jvm-tests.sh: the JVM reported JNI misuse" >&2
    exit 1
fi
if ((status != 0)); then
    echo "run-jvm-tests.sh: $test_class failed (exit status $status)" >&2
    exit 1
fi
