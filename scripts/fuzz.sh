#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzzer for the seconds given (60 by default), as many at once as the
# machine has cores, each with the corpus, seeds and options of its CTest command (ctest --preset fuzz runs
# the same commands for TPH_FUZZ_SECONDS each); then prints each one's executions, executions a second,
# coverage and corpus, and the input of any crash or slow unit. Exits 1 when a fuzzer failed (a slow unit alone
# is shown, not counted). Names after the seconds run those fuzzers only.
# Usage: scripts/fuzz.sh [seconds] [fuzzer...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: scripts/fuzz.sh [seconds] [fuzzer...]   (a whole number of seconds, 60 by default)" >&2
  exit 2
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
exec python3 - "$seconds" "${@:2}" <<'EOF'
import concurrent.futures, json, os, re, subprocess, sys, time

seconds = int(sys.argv[1])
chosen = set(sys.argv[2:])
root = os.getcwd()
# The environment the fuzz test preset gives its tests.
presets = json.load(open("CMakePresets.json"))
preset = next(p for p in presets["testPresets"] if p["name"] == "fuzz")
environment = dict(os.environ)
for key, value in preset.get("environment", {}).items():
    environment[key] = value.replace("${sourceDir}", root)

listing = json.loads(subprocess.run(["ctest", "--preset", "fuzz", "--show-only=json-v1"], check=True,
                                    capture_output=True, text=True).stdout)
runs = []
for test in listing["tests"]:
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    command = [f"-max_total_time={seconds}" if a.startswith("-max_total_time=") else a for a in test["command"]]
    if not chosen or os.path.basename(command[0]) in chosen:
        runs.append((os.path.basename(command[0]), command, properties.get("WORKING_DIRECTORY", root)))
unknown = chosen - {name for name, _, _ in runs}
if unknown:
    sys.exit("no such fuzzer: " + ", ".join(sorted(unknown)))
logs = os.path.join(root, "build", "fuzz", "fuzz-logs")
os.makedirs(logs, exist_ok=True)
cores = len(os.sched_getaffinity(0))
print(f"{len(runs)} fuzzers for {seconds} s each, {min(cores, len(runs))} at once", flush=True)

DONE = re.compile(r"^Done (\d+) runs in (\d+) second")
STATS = re.compile(r"^#(\d+)\s+\S+\s+cov: (\d+) ft: (\d+) corp: (\d+)/\S+.*?exec/s: (\d+)")
ARTIFACT = re.compile(r"Test unit written to (\S+)")

def run(name, command, folder):
    log = os.path.join(logs, name + ".log")
    with open(log, "w") as out:
        status = subprocess.run(command, cwd=folder, env=environment, stdout=out, stderr=subprocess.STDOUT).returncode
    # The log read a line at a time: a long run's log is large, and this process must stay small, since
    # every fuzzer started from it begins with its peak memory (a child's peak counts its parent's at the
    # fork), which libFuzzer checks against -rss_limit_mb.
    done = stats = artifact = None
    with open(log, errors="replace") as text:
        for line in text:
            done = DONE.match(line) or done
            stats = STATS.match(line) or stats
            artifact = ARTIFACT.search(line) or artifact
    return name, status, done, stats.groups() if stats else None, artifact.group(1) if artifact else None, log

start = time.time()
results = []
with concurrent.futures.ThreadPoolExecutor(max_workers=cores) as pool:
    for result in pool.map(lambda r: run(*r), runs):
        results.append(result)

print(f"\n{'fuzzer':<28}{'executions':>12}{'exec/s':>9}{'cov':>8}{'features':>10}{'corpus':>8}  result")
failed = slow = 0
for name, status, done, stats, artifact, log in results:
    executions = done.group(1) if done else (stats[0] if stats else "-")
    per_second = str(int(done.group(1)) // max(int(done.group(2)), 1)) if done else (stats[4] if stats else "-")
    cov, features, corpus = (stats[1], stats[2], stats[3]) if stats else ("-", "-", "-")
    # An input that took longer than libFuzzer's -report_slow_units is written out too, and the run still
    # ends well: shown apart, not counted as a failure.
    slow_unit = status == 0 and artifact is not None and os.path.basename(artifact).startswith(name + "-slow-unit-")
    ok = status == 0 and artifact is None
    failed += not ok and not slow_unit
    slow += slow_unit
    outcome = "ok" if ok else f"slow unit ({artifact})" if slow_unit else f"FAILED ({artifact or 'exit ' + str(status)}; log {log})"
    print(f"{name:<28}{executions:>12}{per_second:>9}{cov:>8}{features:>10}{corpus:>8}  {outcome}")
slow_note = f", {slow} of them with a slow unit" if slow else ""
print(f"\n{len(results) - failed} of {len(results)} fuzzers ran clean{slow_note} in {time.time() - start:.0f} s; logs in {logs}")
sys.exit(1 if failed else 0)
EOF
