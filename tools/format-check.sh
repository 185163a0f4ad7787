#!/usr/bin/env bash
# `make format-check`: the C++ lines a change touches, laid out as .clang-format
# says. The change is everything between the merge base with main (or
# FORMAT_BASE, a commit) and the working tree, committed or not; lines nobody
# touched are left as written, even where clang-format would lay out the whole
# statement around a touched line anew (a file git does not track yet is not
# seen until it is added). Prints clang-format's layout of each statement that
# holds a touched line it would change, and fails if there is one.
set -euo pipefail

cd "$(git rev-parse --show-toplevel)"

# The version .clang-format was made with; another lays some lines out otherwise.
FORMATTER=clang-format-14
GIT_FORMATTER=git-clang-format-14
if ! command -v "$FORMATTER" >/dev/null || ! command -v "$GIT_FORMATTER" >/dev/null; then
  echo "format-check: $FORMATTER is not installed (tools/install-deps.sh installs it)."
  exit 2
fi

base_ref="${FORMAT_BASE:-}"
if [ -z "$base_ref" ]; then
  for candidate in main origin/main; do
    if git rev-parse --verify -q "$candidate^{commit}" >/dev/null; then
      base_ref="$candidate"
      break
    fi
  done
fi
if [ -z "$base_ref" ]; then
  echo "format-check: no main branch to compare with; name a commit in FORMAT_BASE."
  exit 2
fi
if ! base=$(git merge-base HEAD "$base_ref"); then
  echo "format-check: HEAD and $base_ref share no commit; name a commit in FORMAT_BASE."
  exit 2
fi

paths=(src tests tools bench)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# What the change touched, and what clang-format would make of the statements
# around it; both number the working tree's lines.
git diff -U0 --no-color --no-ext-diff "$base" -- "${paths[@]}" >"$scratch/touched.diff"
"$GIT_FORMATTER" --binary "$(command -v "$FORMATTER")" --style file --extensions h,cpp --diff "$base" -- \
  "${paths[@]}" >"$scratch/format.diff"

python3 - "$scratch/touched.diff" "$scratch/format.diff" "$(git rev-parse --short "$base")" <<'PY'
import re
import sys

HUNK = re.compile(r"^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@")


def files_and_hunks(path):
    """{file: [hunk]} of a unified diff; a hunk is its header and its lines."""
    files = {}
    current = None
    hunk = None
    old_left = new_left = 0  # lines of the hunk still to come
    with open(path, encoding="utf-8", errors="replace") as diff:
        for line in diff:
            line = line.rstrip("\n")
            if hunk is not None and (old_left > 0 or new_left > 0 or line.startswith("\\")):
                hunk.append(line)
                if line[:1] in (" ", "-"):
                    old_left -= 1
                if line[:1] in (" ", "+"):
                    new_left -= 1
                continue
            hunk = None
            if line.startswith("+++ "):
                current = line[6:] if line.startswith("+++ b/") else None
                if current:
                    files.setdefault(current, [])
            elif current and line.startswith("@@"):
                m = HUNK.match(line)
                old_left, new_left = int(m.group(2) or 1), int(m.group(4) or 1)
                hunk = [line]
                files[current].append(hunk)
    return files


touched = {}
for name, hunks in files_and_hunks(sys.argv[1]).items():
    lines = touched.setdefault(name, set())
    for hunk in hunks:
        m = HUNK.match(hunk[0])
        start, count = int(m.group(3)), int(m.group(4) or 1)
        lines.update(range(start, start + count))

faults = []
for name, hunks in files_and_hunks(sys.argv[2]).items():
    for hunk in hunks:
        m = HUNK.match(hunk[0])
        line_no = int(m.group(1))
        changed = []
        for line in hunk[1:]:
            if line.startswith("-"):
                changed.append(line_no)
            if line[:1] in (" ", "-"):
                line_no += 1
        if not changed:  # only lines put in: judged by the line before them
            changed = [int(m.group(1))]
        hit = sorted(set(changed) & touched.get(name, set()))
        if hit:
            faults.append((name, hit, hunk))

if faults:
    for name, hit, hunk in faults:
        print(f"{name}:{hit[0]}: laid out otherwise than .clang-format says; clang-format would write:")
        print("\n".join(hunk))
    print(f"format-check: {len(faults)} place(s) touched since {sys.argv[3]} differ from .clang-format.")
    sys.exit(1)
print(f"format-check: the lines touched since {sys.argv[3]} keep .clang-format.")
PY
