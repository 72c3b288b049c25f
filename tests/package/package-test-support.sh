# Shared by the tests of the artifacts (sourced): the scratch directory and
# zynsim of the test support, the version, and the Java program compiled
# against a jar.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../support/zynsim-scratch.sh" zyn-package-test
version=$(head -n 1 "$here/../../VERSION")

# compile_app JAR: PackagedApp into $work/classes, as Java 8 class files.
compile_app() {
    javac --release 8 -cp "$1" -d "$work/classes" "$here/PackagedApp.java" ||
        fail "PackagedApp does not compile against $1"
}
