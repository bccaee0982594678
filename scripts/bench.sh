#!/usr/bin/env bash
# Builds the benchmarks of the release preset and runs each, printing its checks and ratio tables; the
# full output of each goes to build/release/bench/<name>.txt. Arguments are passed to every benchmark
# (default: 40 short repetitions of each, in random order, whose fastest the ratios compare: steady numbers
# on a busy machine).
# Usage: scripts/bench.sh [benchmark arguments...]   e.g. scripts/bench.sh --benchmark_filter=copy/
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# One target per bench/<folder>/<Name>Bench.cpp.
targets=()
for source in bench/*/*Bench.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

cmake --preset release >/dev/null
cmake --build --preset release --target "${targets[@]}"

if [ $# -eq 0 ]; then
  set -- --benchmark_repetitions=40 --benchmark_min_time=0.01 --benchmark_enable_random_interleaving=true
fi
mkdir -p build/release/bench
status=0
for target in "${targets[@]}"; do
  binary="build/release/Tessaphon/bin/$target"
  if [ ! -x "$binary" ]; then
    echo "== $target: not built (see the configure messages)"
    continue
  fi
  echo "== $target"
  log="build/release/bench/$target.txt"
  "$binary" "$@" >"$log" 2>&1 || status=1
  # Everything but the rows of the single runs and their header.
  grep -Ev '^[^ ]+ +[0-9.]+ (ns|us|ms|s|%) |^-+$|^Benchmark +Time' "$log" || true
done
exit $status
