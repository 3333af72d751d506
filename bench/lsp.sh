#!/usr/bin/env bash
# The language server's benchmark: the time from an edit to its diagnostics, in process,
# over a series of edits of the benchmark program at 10,000 and at 100,000 lines, as the
# medians and 95th percentiles of the server's wall time and CPU time per edit.
#
#   bench/lsp.sh [--edits N]
#
# Environment: as bench/run.sh (QUENDRIX_BENCH_BUILD, QUENDRIX_BENCH_WORK).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUENDRIX_BENCH_BUILD:-$repo/build-perf}
work=${QUENDRIX_BENCH_WORK:-${TMPDIR:-/tmp}/quendrix-bench}
edits=""
while [ $# -gt 0 ]; do
  case $1 in
    --edits) edits=$2; shift ;;
    *) echo "usage: bench/lsp.sh [--edits N]" >&2; exit 2 ;;
  esac
  shift
done

echo "Building the release build in $build ..."
source "$repo/bench/release_build.sh"
build_release "$build" quendrix_bench_gen quendrix_bench_lsp

echo
echo "| Program | Edits | Wall p50 (ms) | Wall p95 (ms) | CPU p50 (ms) | CPU p95 (ms) | Target (ms) |"
echo "|---|---:|---:|---:|---:|---:|---:|"
verdicts=()
# lines, edits, target in ms
for size in "10000 300 5" "100000 60 40"; do
  read -r lines count target <<<"$size"
  folder=$work/lsp-program-$lines
  if [ ! -f "$folder/main.s" ]; then
    mkdir -p "$folder"
    "$build/bench/quendrix_bench_gen" program "$lines" "$folder" >/dev/null
  fi
  result=$("$build/bench/quendrix_bench_lsp" "$folder" "${edits:-$count}")
  field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$result"; }
  echo "| $lines lines | $(field edits) | $(field wall_p50) | $(field wall_p95) | $(field cpu_p50) | $(field cpu_p95) | $target |"
  for figure in wall_p50 wall_p95 cpu_p50 cpu_p95; do
    value=$(field $figure)
    if awk -v v="$value" -v t="$target" 'BEGIN { exit !(v <= t) }'; then
      verdicts+=("met $lines lines: $figure $value ms (target <= $target)")
    else
      verdicts+=("MISSED $lines lines: $figure $value ms (target <= $target)")
    fi
  done
done
echo
printf '%s\n' "${verdicts[@]}"
