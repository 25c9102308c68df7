#!/usr/bin/env bash
# scripts/bench-brief takes a relative BENCH_FOLDER from the caller's folder:
# a stand-in benchmark program in a folder beside the caller is found and run,
# and its log lands there.
#   BenchBriefTest.sh SOURCE_DIR WORK_DIR
set -uo pipefail
source="$1" work="$2"
rm -rf "$work" && mkdir -p "$work/caller/bench" || exit 1
cat >"$work/caller/bench/StandInBench" <<'PROGRAM'
#!/usr/bin/env bash
echo "speedup stand-in 1.0"
PROGRAM
chmod +x "$work/caller/bench/StandInBench"
cd "$work/caller" || exit 1
if ! out=$("$source/scripts/bench-brief" bench 1 2>&1); then
    echo "bench-brief failed on a relative folder: $out" >&2
    exit 1
fi
if [[ "$out" != *"StandInBench: 1 speedup lines"* ]]; then
    echo "bench-brief did not run the stand-in: $out" >&2
    exit 1
fi
if [ ! -f "$work/caller/bench/brief/StandInBench.log" ]; then
    echo "the log is not in the caller's folder" >&2
    exit 1
fi
# A relative folder that is not there beside the caller is not looked for elsewhere.
cd "$work" || exit 1
if out=$("$source/scripts/bench-brief" bench 1 2>&1) || [[ "$out" != *"no benchmark programs in $work/bench"* ]]; then
    echo "a missing relative folder was not refused as the caller's: $out" >&2
    exit 1
fi
rm -rf "$work"
