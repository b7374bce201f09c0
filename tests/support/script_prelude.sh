# Sourced by the script tests that run the program in a scratch folder: takes the build folder
# from the script's first argument as $build, makes $dir (removed at exit) and changes into it,
# and gives fail MESSAGE, which tells the message and ends the test.
build=$(cd "$1" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "$*" >&2; exit 1; }
