#!/usr/bin/env bash
# Builds the benchmarks of the release preset and runs each, printing its checks and ratio tables; the
# full output of each goes to build/release/bench/<name>.txt, and the run ends with one table of every
# benchmark's goal lines: the figure, the goal, met or not, and the benchmark's own time.
#
# Each benchmark gets its own arguments (ArgumentsOf below): Google Benchmark's repetitions in random order,
# few and short, whose fastest the ratios compare, and the plain programs' lengths cut so that the whole run
# ends in about 15 minutes on the shared machine; every benchmark is stopped after TPH_BENCH_LIMIT seconds
# (240), which the table reports. Arguments given to the script replace every benchmark's own.
# Usage: scripts/bench.sh [benchmark arguments...]   e.g. scripts/bench.sh --benchmark_filter=copy/
#        TPH_BENCH_ONLY="DelayEffectsBench AudioRecorderBench" scripts/bench.sh   (a few of them)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# One target per bench/<folder>/<Name>Bench.cpp.
targets=()
for source in bench/*/*Bench.cpp; do
  name="$(basename "$source" .cpp)"
  if [ -n "${TPH_BENCH_ONLY:-}" ] && [[ " $TPH_BENCH_ONLY " != *" $name "* ]]; then continue; fi
  targets+=("$name")
done

cmake --preset release >/dev/null
cmake --build --preset release --target "${targets[@]}"

# Google Benchmark's arguments (the plain programs ignore them): ten repetitions give the fastest within a
# few per cent on the loaded machine; no colour in the logs. The benchmarks whose repetition is long (an
# hour's file, sox or ffmpeg run whole) take three, whose fastest is as steady (their runs took 30 to 130 s
# at ten); the resamplers, the editor's hour-long files and the imports two (the resamplers' minute of audio
# through every converter both ways took 96 s at three under a load of 9); the plain programs that play at
# the real rate ten or fifteen seconds a measure (a cycle's p99.9 among 3,400 to 5,200 cycles of 128 frames),
# and the effects' worst blocks one run of ten minutes of audio: the whole run near 15 minutes.
common=(--benchmark_min_time=0.01 --benchmark_enable_random_interleaving=true --benchmark_color=false)
ArgumentsOf() {
  case "$1" in
    EditorExportsBench | PeakStatisticsBench | OverviewBench | TimePitchBench | XFadesBench | PlayListExportBench)
      echo "--benchmark_repetitions=3 ${common[*]}" ;;
    # A minute of audio each way through every converter; an hour's file opened, scrolled, edited; the imports.
    ResamplersBench | EditorScrollingBench | EditorOpenBench | EditorEditsBench | MovieImportBench | OfflineOperationsBench)
      echo "--benchmark_repetitions=2 ${common[*]}" ;;
    BatchRunBench) echo "--benchmark_repetitions=1 ${common[*]}" ;;  # 100 files of 30 s, beside sox
    AudioRecorderBench) echo "--seconds=10 --rate-seconds=10 --record-seconds=10" ;;
    AudioFileSoakBench) echo "--seconds=10 --record-seconds=10" ;;
    AudioCycleBench) echo "--seconds=10 --cost-seconds=5" ;;
    AudioSampleBench) echo "--seconds=15" ;;  # timed twice (the main thread waiting, then busy)
    SystemAudioDriverBench) echo "--jack-seconds=5 --null-seconds=5" ;;
    AudioFileSaveBench) echo "--minutes=20" ;;
    StartUpBench) echo "3" ;;  # runs, each the program and the plain window started once
    VSTEditorOpenBench) echo "/usr/lib/vst/ZamDelay-vst.so" ;;  # the plug-in whose editor opens
    DelayEffectsBench | FilterReverbEffectsBench | EnvelopesBench | AudioUnitsBench) echo "--runs=1" ;;  # 10 min of audio
    *) echo "--benchmark_repetitions=10 ${common[*]}" ;;
  esac
}

limit="${TPH_BENCH_LIMIT:-240}"
mkdir -p build/release/bench
summary="build/release/bench/summary.txt"
: >"$summary"
status=0
began=$SECONDS
for target in "${targets[@]}"; do
  binary="build/release/Tessaphon/bin/$target"
  if [ ! -x "$binary" ]; then
    echo "== $target: not built (see the configure messages)"
    printf '%s\t-\t-\t-\tnot built\t-\n' "$target" >>"$summary"
    continue
  fi
  echo "== $target"
  log="build/release/bench/$target.txt"
  if [ $# -gt 0 ]; then arguments=("$@"); else read -r -a arguments <<<"$(ArgumentsOf "$target")"; fi
  start=$SECONDS
  loadStart="$(cut -d' ' -f1 /proc/loadavg)"
  answer=0
  # The benchmarks that open windows on a real X server get one of their own when none is given.
  wrapper=()
  case "$target" in
    StartUpBench | VSTEditorOpenBench) [ -n "${DISPLAY:-}" ] || wrapper=(sh scripts/under-xvfb.sh) ;;
  esac
  timeout --signal=INT --kill-after=10 "$limit" "${wrapper[@]}" "$binary" "${arguments[@]}" >"$log" 2>&1 || answer=$?
  took=$((SECONDS - start))
  [ $answer -eq 0 ] || status=1
  # Everything but the rows of the single runs and their header.
  grep -Ev '^[^ ]+ +[0-9.]+ (ns|us|ms|s|%) |^-+$|^Benchmark +Time' "$log" || true
  if [ $answer -eq 124 ]; then
    printf '%s\t%ss\t-\t-\tstopped after %s s\tNOT MET\n' "$target" "$took" "$limit" >>"$summary"
  fi
  # Every line that names a goal, with its verdict (scripts/bench-goals.py reads the benchmarks' forms), and
  # beside each the machine's load at the benchmark's start and end and, for Google Benchmark's repetitions,
  # the largest spread (coefficient of variation) of its rows: a figure measured under load says so.
  loadEnd="$(cut -d' ' -f1 /proc/loadavg)"
  spread="$(awk '$1 ~ /_cv$/ && $3 == "%" { if ($2 + 0 > m) m = $2 + 0 } END { if (m > 0) printf "%.1f %%", m; else printf "-" }' "$log")"
  python3 scripts/bench-goals.py "$log" "$target" "${took}s" |
    awk -F'\t' -v load="$loadStart-$loadEnd" -v spread="$spread" 'BEGIN { OFS = "\t" } { print $1, $2, load, spread, $3, $4 }' \
    >>"$summary" || true
  if ! grep -qi 'goal' "$log"; then
    printf '%s\t%ss\t-\t-\tno line names a goal (a measure only)\tno goal\n' "$target" "$took" >>"$summary"
  fi
  if [ $answer -ne 0 ] && [ $answer -ne 124 ]; then
    printf '%s\t%ss\t-\t-\tended with %s\tNOT MET\n' "$target" "$took" "$answer" >>"$summary"
  fi
done

echo
echo "== Every benchmark's goals ($((SECONDS - began)) s in all; the logs in build/release/bench/)"
echo "(load: the load average at the benchmark's start and end; spread: the largest coefficient of variation of"
echo " its repeated rows, \"-\" where it repeats none)"
printf '%-26s %6s  %-11s %-7s  %-9s  %s\n' "benchmark" "time" "load" "spread" "verdict" "figure and goal"
while IFS=$'\t' read -r name took load spread line verdict; do
  printf '%-26s %6s  %-11s %-7s  %-9s  %s\n' "$name" "$took" "$load" "$spread" "$verdict" "$line"
done <"$summary"
exit $status
