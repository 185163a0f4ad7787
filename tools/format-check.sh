#!/usr/bin/env bash
# `make format-check`: the C++ lines a change touches, laid out as .clang-format
# says. The change is everything between the merge base with main (or
# FORMAT_BASE, a commit) and the working tree, committed or not; lines nobody
# touched are left as written (a file git does not track yet is not seen until
# it is added). Prints the layout clang-format wants and fails when a touched
# line differs from it.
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

out=$("$GIT_FORMATTER" --binary "$(command -v "$FORMATTER")" --style file --extensions h,cpp --diff "$base" -- \
  src tests tools bench)
if grep -q '^diff --git' <<<"$out"; then
  printf '%s\n' "$out"
  echo "format-check: the lines above, touched since $(git rev-parse --short "$base"), differ from .clang-format;" \
    "\`$GIT_FORMATTER $(git rev-parse --short "$base")\` lays them out."
  exit 1
fi
echo "format-check: the lines touched since $(git rev-parse --short "$base") keep .clang-format."
