#!/usr/bin/env bash
# Fails when a C++ file under version control is not formatted as .clang-format says; prints the
# places. `scripts/check-format.sh --fix` formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "Formatting differs from .clang-format; scripts/check-format.sh --fix formats the files." >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format says."
