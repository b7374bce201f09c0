#!/usr/bin/env bash
# The Debian packages' changelog, debian/changelog, is the one CHANGELOG.md makes, so the two
# never tell different stories, and its latest entry is the version the build makes.
# After a change to CHANGELOG.md: cmake -P packaging/debian_changelog.cmake
set -euo pipefail
source "$(dirname "$0")/../support/script_prelude.sh"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

cmake -DOUT="$dir/changelog" -P "$root/packaging/debian_changelog.cmake"
diff -u "$root/debian/changelog" "$dir/changelog" >&2 ||
  fail "debian/changelog is not made from CHANGELOG.md: cmake -P packaging/debian_changelog.cmake"
[ "$(head -n1 "$root/debian/changelog")" = "yulecard ($YULE_VERSION) unstable; urgency=medium" ] ||
  fail "debian/changelog's latest entry is not version $YULE_VERSION"
