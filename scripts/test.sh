#!/usr/bin/env bash
# Builds everything and runs every test through CTest. Usage: scripts/test.sh [preset]  (debug by default; ci in CI)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
bash scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
