#!/usr/bin/env bash
# Builds the program (release preset) and starts it; arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target Tessaphon
exec build/release/Tessaphon/bin/Tessaphon "$@"
