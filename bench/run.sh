#!/usr/bin/env bash
# The benchmark. Builds a release binary, generates the benchmark sources, times QUENDRIX
# and the peer assembler (GNU as for MIPS) on the same program at 100,000 and at 1,000,000
# lines (wall time and CPU time), then runs every scaling shape at a tenth of its size and
# at full size.
#
#   bench/run.sh [--quick] [--checksums FILE] [--outputs-only] [--binary PATH]
#
#   --quick            every size divided by ten, for a fast look (targets not judged)
#   --checksums FILE   also write the SHA-256 of every output (image, stdout, stderr)
#   --outputs-only     one run of every shape, no peer and no targets: with --checksums,
#                      the outputs of two builds can be compared
#   --binary PATH      run this QUENDRIX binary instead of the one built here
#
# Environment: QUENDRIX_BENCH_BUILD (build folder, default build-perf in the repository),
# QUENDRIX_BENCH_WORK (generated sources, default $TMPDIR/quendrix-bench),
# QUENDRIX_BENCH_RUNS (runs per measurement, default 5), QUENDRIX_BENCH_PEER_RUNS
# (default 3), QUENDRIX_BENCH_NO_INSTALL=1 (never install the peer).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUENDRIX_BENCH_BUILD:-$repo/build-perf}
work=${QUENDRIX_BENCH_WORK:-${TMPDIR:-/tmp}/quendrix-bench}
runs=${QUENDRIX_BENCH_RUNS:-5}
peer_runs=${QUENDRIX_BENCH_PEER_RUNS:-3}
divisor=1
checksums=""
outputs_only=0
binary=""
while [ $# -gt 0 ]; do
  case $1 in
    --quick) divisor=10 ;;
    --checksums) checksums=$(realpath -m "$2"); shift ;;
    --outputs-only) outputs_only=1 runs=1 ;;
    --binary) binary=$(realpath "$2"); shift ;;
    *) echo "usage: bench/run.sh [--quick] [--checksums FILE] [--outputs-only] [--binary PATH]" >&2
       exit 2 ;;
  esac
  shift
done

# --- Build -----------------------------------------------------------------------------
echo "Building the release binary in $build ..."
source "$repo/bench/release_build.sh"
build_release "$build" quendrix quendrix_bench_gen quendrix_bench_time
quendrix=${binary:-$build/src/quendrix}
gen=$build/bench/quendrix_bench_gen
timer=$build/bench/quendrix_bench_time
mkdir -p "$work"
[ -z "$checksums" ] || : >"$checksums"

# --- The peer --------------------------------------------------------------------------
peer=$(command -v mips-linux-gnu-as || true)
[ "$outputs_only" = 0 ] || peer=none
if [ -z "$peer" ] && [ "${QUENDRIX_BENCH_NO_INSTALL:-0}" != 1 ] && [ "$(id -u)" = 0 ] &&
   command -v apt-get >/dev/null; then
  echo "Installing the peer assembler (Debian package binutils-mips-linux-gnu) ..."
  if (apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y binutils-mips-linux-gnu) \
       >"$work/peer-install.log" 2>&1; then
    peer=$(command -v mips-linux-gnu-as || true)
  else
    echo "  the installation failed; see $work/peer-install.log"
  fi
fi
if [ -z "$peer" ]; then
  echo "The peer assembler mips-linux-gnu-as is not installed (Debian package"
  echo "binutils-mips-linux-gnu); measuring QUENDRIX alone."
fi

# --- Helpers ---------------------------------------------------------------------------
# generate NAME SHAPE COUNT: writes the shape into $work/NAME unless it is there already.
generate() {
  local folder=$work/$1 stamp
  stamp="$(sha256sum "$gen" | cut -c1-16) $2 $3"
  if [ ! -f "$folder/.stamp" ] || [ "$(head -1 "$folder/.stamp")" != "$stamp" ]; then
    rm -rf "$folder" && mkdir -p "$folder"
    "$gen" "$2" "$3" "$folder" >"$folder/.totals"
    echo "$stamp" >"$folder/.stamp"
  fi
  # shellcheck disable=SC1091
  read -r lines bytes < <(sed 's/[a-z]*=//g' "$folder/.totals")
}

# once FOLDER OUT PROGRAM ARGS...: one timed run in FOLDER, its standard output and error
# in FOLDER/OUT.stdout and FOLDER/OUT.stderr; sets status, seconds (wall), cpu_seconds (user
# and system time of the whole process) and peak_kib.
once() {
  local folder=$1 out=$2
  shift 2
  read -r status seconds _ _ peak_kib cpu_seconds _ _ < <("$timer" 1 "$folder/$out.stdout" \
    "$folder/$out.stderr" "$folder" -- "$@" | sed 's/[a-z_]*=//g')
}

# The wall times, CPU times and the peak memory of every measured thing, by name. Runs that
# are compared with each other (QUENDRIX and the peer, a shape at its two sizes) alternate,
# so that a change in the machine's load between them moves both alike.
declare -A times=() cpu_times=() peaks=()
record() { # record KEY: adds the last run's times and peak memory under KEY
  times[$1]+=" $seconds"
  cpu_times[$1]+=" $cpu_seconds"
  if [ "$peak_kib" -gt "${peaks[$1]:-0}" ]; then peaks[$1]=$peak_kib; fi
}
median_of() { # median_of VALUES...: their median
  printf '%s\n' "$@" | sort -g |
    awk '{ t[NR] = $1 } END { printf "%.6f", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}
median() { median_of ${times[$1]}; }         # median KEY: the median wall time under KEY
cpu_median() { median_of ${cpu_times[$1]}; } # cpu_median KEY: the median CPU time under KEY

# ours NAME [OPTIONS...]: one run of QUENDRIX on $work/NAME/main.s, which must be clean.
ours() {
  local name=$1 folder=$work/$1
  shift
  once "$folder" "" "$quendrix" main.s out.bin "$@"
  if [ "$status" != 0 ] || [ -s "$folder/.stderr" ]; then
    echo "QUENDRIX failed on $name (status $status):" >&2
    head -5 "$folder/.stderr" >&2
    exit 1
  fi
  record "$name"
}

# checksum NAME: the SHA-256 of the last run's outputs, into the checksum file.
checksum() {
  [ -z "$checksums" ] ||
    (cd "$work/$1" && sha256sum out.bin .stdout .stderr | sed "s|  |  $1/|") >>"$checksums"
}

calc() { awk "BEGIN { printf \"$1\", $2 }"; }
rate() { calc "%.1f" "$1 / $2 / 1e6"; } # millions per second
mib() { calc "%.1f" "$1 / 1024"; }
verdicts=()

# --- The program against the peer --------------------------------------------------------
[ "$peer" != none ] || peer=""
echo
echo "| Program | Assembler | Wall (s) | CPU (s) | Lines/s (M, CPU) | MB/s (CPU) | Peak memory (MiB) |"
echo "|---|---|---:|---:|---:|---:|---:|"
ratio_rows=()
for size in 100000 1000000; do
  program_lines=$((size / divisor))
  program=program-$program_lines
  generate "$program" program "$program_lines"
  p_lines=$lines p_bytes=$bytes
  peer_key=peer-$program_lines
  for ((i = 0; i < runs || (${#peer} > 0 && i < peer_runs); i++)); do
    if [ "$i" -lt "$runs" ]; then ours "$program"; fi
    if [ -n "$peer" ] && [ "$i" -lt "$peer_runs" ]; then
      once "$work/$program" .peer "$peer" -mno-shared -march=mips32 -o peer.o peer.s
      if [ "$status" != 0 ]; then
        echo "The peer failed on the program (status $status):" >&2
        head -5 "$work/$program/.peer.stderr" >&2
        exit 1
      fi
      record "$peer_key"
    fi
  done
  checksum "$program"
  o_wall=$(median "$program") o_cpu=$(cpu_median "$program") o_peak=${peaks[$program]}
  label="$p_lines lines, $(calc "%.1f" "$p_bytes / 1e6") MB"
  echo "| $label | QUENDRIX | $o_wall | $o_cpu | $(rate "$p_lines" "$o_cpu") | $(rate "$p_bytes" "$o_cpu") | $(mib "$o_peak") |"
  if [ -n "$peer" ]; then
    g_wall=$(median "$peer_key") g_cpu=$(cpu_median "$peer_key")
    echo "| $label | GNU as (MIPS) | $g_wall | $g_cpu | $(rate "$p_lines" "$g_cpu") | $(rate "$p_bytes" "$g_cpu") | $(mib "${peaks[$peer_key]}") |"
    wall_ratio=$(calc "%.1f" "$g_wall / $o_wall") cpu_ratio=$(calc "%.1f" "$g_cpu / $o_cpu")
    ratio_rows+=("| $p_lines | $wall_ratio | $cpu_ratio |")
    verdicts+=("$(calc "%s" "($cpu_ratio >= 25) ? \"met\" : \"MISSED\"") $p_lines lines: peer CPU / ours = $cpu_ratio (target >= 25)")
  fi
  verdicts+=("$(calc "%s" "($o_peak <= 65536) ? \"met\" : \"MISSED\"") $p_lines lines: peak memory $(mib "$o_peak") MiB (target <= 64)")
done
if [ -n "$peer" ]; then
  echo
  echo "| Program lines | Peer wall / QUENDRIX wall | Peer CPU / QUENDRIX CPU |"
  echo "|---:|---:|---:|"
  printf '%s\n' "${ratio_rows[@]}"
elif [ "$outputs_only" = 0 ]; then
  verdicts+=("not judged: the peer is not installed")
fi

# --- Scaling shapes ----------------------------------------------------------------------
# name, generator shape, full count, options
shapes=(
  "program program 10000000"
  "labels labels 1000000"
  "forward-branch forward-branch 1000000"
  "forward-long forward-long 1000000"
  "forward-jump forward-jump 1000000"
  "forward-word forward-word 1000000"
  "forward-mov forward-mov 1000000"
  "locals locals 1000000"
  "long-lines long-lines 200000"
  "wide-db wide-db 100000"
  "rom-patch rom-patch 100000 /H rom.bin"
)
echo
echo "Scaling: each shape at a tenth of its size and at full size"
echo
echo "| Shape | Lines | MB | Wall (s) | CPU (s) | Lines/s (M, CPU) | Peak memory (MiB) | CPU ratio 10x |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
for row in "${shapes[@]}"; do
  read -r name shape count options <<<"$row"
  # shellcheck disable=SC2086
  set -- $options
  small=$name-$((count / 10 / divisor)) large=$name-$((count / divisor))
  generate "$small" "$shape" $((count / 10 / divisor))
  small_lines=$lines small_bytes=$bytes
  generate "$large" "$shape" $((count / divisor))
  for ((i = 0; i < runs; i++)); do
    ours "$small" "$@"
    ours "$large" "$@"
  done
  checksum "$small"
  checksum "$large"
  small_cpu=$(cpu_median "$small") large_cpu=$(cpu_median "$large")
  ratio=$(calc "%.2f" "$large_cpu / $small_cpu")
  verdicts+=("$(calc "%s" "($ratio <= 11) ? \"met\" : \"MISSED\"") $name: 10x size takes ${ratio}x CPU time (target <= 11)")
  echo "| $name | $small_lines | $(calc "%.1f" "$small_bytes / 1e6") | $(median "$small") | $small_cpu | $(rate "$small_lines" "$small_cpu") | $(mib "${peaks[$small]}") |  |"
  echo "| $name | $lines | $(calc "%.1f" "$bytes / 1e6") | $(median "$large") | $large_cpu | $(rate "$lines" "$large_cpu") | $(mib "${peaks[$large]}") | $ratio |"
done

echo
if [ "$outputs_only" = 1 ]; then
  echo "Outputs only: one run of each shape, targets not judged."
elif [ "$divisor" = 1 ]; then
  echo "Targets:"
  printf '  %s\n' "${verdicts[@]}"
else
  echo "Quick run: sizes divided by $divisor, targets not judged."
fi
[ -z "$checksums" ] || echo "Checksums written to $checksums"
