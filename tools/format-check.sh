#!/usr/bin/env bash
# `make format-check`: every C++ file a change touches, laid out whole as
# .clang-format says. The change is everything between the merge base with main
# (or FORMAT_BASE, a commit) and the working tree, committed or not, together
# with C++ files git does not track yet. The tree is kept laid out as a whole,
# so a touched file is judged whole: an include put out of order or padding
# left behind fails as surely as a touched line. Installs nothing.
set -euo pipefail

cd "$(git rev-parse --show-toplevel)"

# The version .clang-format was made with; another lays some lines out otherwise.
FORMATTER=clang-format-14
if ! command -v "$FORMATTER" >/dev/null; then
  echo "format-check: $FORMATTER is not installed (tools/install-deps.sh installs it with the rest of the build's tools)."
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
mapfile -t files < <(
  {
    git diff --name-only --diff-filter=d --no-ext-diff "$base" -- "${paths[@]}"
    git ls-files --others --exclude-standard -- "${paths[@]}"
  } | grep -E '\.(h|cpp)$' | sort -u
)
short=$(git rev-parse --short "$base")
if [ "${#files[@]}" -eq 0 ]; then
  echo "format-check: no C++ file touched since $short."
  exit 0
fi

faults=0
for file in "${files[@]}"; do
  if ! "$FORMATTER" --style=file "$file" | diff -u --label "$file" --label "$file (as .clang-format lays it out)" \
    "$file" -; then
    faults=$((faults + 1))
  fi
done
if [ "$faults" -ne 0 ]; then
  echo "format-check: $faults of ${#files[@]} file(s) touched since $short differ from .clang-format;"
  echo "  lay them out with: $FORMATTER -i --style=file <file>"
  exit 1
fi
echo "format-check: the ${#files[@]} C++ file(s) touched since $short keep .clang-format."
