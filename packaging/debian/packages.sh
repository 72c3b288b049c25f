# The Debian packages made from one build (sourced by make-deb.sh and
# make-dist.sh), each as NAME:ARCHITECTURE. Each has a folder here with its
# control.in and copyright.in (and its maintainer scripts, if any), and a
# function in make-deb.sh, place_NAME (with _ for -), that puts its files
# into its tree.
debian_packages=(
    libhwaccess-java:all
    libhwaccess-jni:amd64
    zyn-tools:amd64
    libhwaccess-testkit-java:all
)

# deb_file NAME:ARCHITECTURE VERSION: the file name of that package.
deb_file() { echo "${1%%:*}_${2}_${1#*:}.deb"; }
