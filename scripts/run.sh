#!/usr/bin/env bash
# Builds the program (release preset) and starts it in the folder it was called from, so that the files
# named as arguments are found where the user is; arguments are passed to the program.
set -euo pipefail
repository="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$repository"
  bash scripts/setup.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target Tessaphon
)
exec "$repository/build/release/Tessaphon/bin/Tessaphon" "$@"
