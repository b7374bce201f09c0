#!/usr/bin/env bash
# The options' three documents agree: every option that --help lists is in the man page's
# OPTIONS and in the README, and every option that another excludes says so in --help, in the
# man page and in the README.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)
help=$(mktemp)
trap 'rm -f "$help"' EXIT
"$build/yulecard" --help >"$help"
python3 - "$help" "$src/packaging/man/yulecard.6" "$src/README.md" <<'PY'
import re, sys
help_text, man, readme = (open(p, encoding="utf-8").read() for p in sys.argv[1:])
failed = []
# The options, each with its description, as --help gives them.
entries = {}
for m in re.finditer(r"^  (?:-h,)?(--[a-z-]+)(.*(?:\n {20,}.*)*)", help_text, re.M):
    entries[m.group(1)] = " ".join(m.group(2).split())
if len(entries) < 20:
    failed.append(f"--help lists only {len(entries)} options")
# The man page's OPTIONS section, in roff: "\-\-keys\-file".
options = man.split(".SH OPTIONS", 1)[1].split("\n.SH ", 1)[0]
man_blocks = {}
for block in options.split(".TP\n")[1:]:
    for name in re.findall(r"\\-\\-([a-z\\-]+)", block.split("\n", 1)[0]):
        man_blocks["--" + name.replace("\\-", "-")] = block.replace("\\-", "-")
# The README's table of options: a row per option or group of them.
readme_rows = {}
for row in re.findall(r"^\| (`--.*)$", readme, re.M):
    for name in re.findall(r"`(--[a-z-]+)", row.split(" | ", 1)[0]):
        readme_rows[name] = row
for name, text in entries.items():
    if name not in man_blocks:
        failed.append(f"the man page's OPTIONS have no entry for {name}")
    if not readme_rows.get(name):
        failed.append(f"the README has no row for {name}")
    m = re.search(r"Not with (--[a-z-]+(?:(?:, | or )--[a-z-]+)*)", text)
    for other in re.findall(r"--[a-z-]+", m.group(1)) if m else []:
        for doc, where in ((man_blocks, "the man page"), (readme_rows, "the README")):
            block = doc.get(name, "")
            if not (re.search(r"[Nn]ot (?:together )?with", block)
                    and re.search(re.escape(other) + r"(?![a-z-])", block)):
                failed.append(f"{where} does not say that {name} is not with {other}")
for f in failed:
    print("option_docs:", f, file=sys.stderr)
sys.exit(1 if failed else 0)
PY
echo "option_docs: ok"
