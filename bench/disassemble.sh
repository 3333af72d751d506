#!/usr/bin/env bash
# The disassembler's benchmark: quendrix-dis on two Virtual Boy ROMs of 2 MiB made from the
# example program (examples/vb/hello.s) — one mostly padding, one with 1.75 MiB of data
# that no code reaches (graphics-like bytes from a fixed pseudo-random sequence) — each
# followed from its vectors, followed with the identifier list of /L, and swept linearly.
# Every listing must assemble back into its ROM.
#
#   bench/disassemble.sh
#
# Environment: QUENDRIX_BENCH_BUILD (build folder, default build-perf in the repository),
# QUENDRIX_BENCH_WORK (the ROMs and listings, default $TMPDIR/quendrix-bench/disassemble),
# QUENDRIX_BENCH_RUNS (runs per measurement, default 5).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUENDRIX_BENCH_BUILD:-$repo/build-perf}
work=${QUENDRIX_BENCH_WORK:-${TMPDIR:-/tmp}/quendrix-bench/disassemble}
runs=${QUENDRIX_BENCH_RUNS:-5}

echo "Building the release binaries in $build ..."
source "$repo/bench/release_build.sh"
build_release "$build" quendrix quendrix-dis quendrix_bench_time
quendrix=$build/src/quendrix
dis=$build/src/disasm/quendrix-dis
timer=$build/bench/quendrix_bench_time
mkdir -p "$work"
cp "$repo/examples/vb/vb.inc" "$work/"

# The example at 2 MiB; with "graphics", 1.75 MiB of data behind its font.
make_rom() {
  local name=$1 data=$2
  sed -e 's/^\t!CONST\tROM_SIZE, 0x800/\t!CONST\tROM_SIZE, 0x200000/' \
      -e "/; Z\$/a\\$data" "$repo/examples/vb/hello.s" >"$work/$name.s"
  (cd "$work" && "$quendrix" "$name.s" "$name.vb" /L >"$name.names")
}
LC_ALL=C awk 'BEGIN { x = 1; for (i = 0; i < 1835008; i++) {
  x = (x * 1103515245 + 12345) % 2147483648; printf "%c", int(x / 65536) % 256 } }' \
  >"$work/graphics.dat"
make_rom padding ""
make_rom graphics "\t!INCRAWB \"graphics.dat\""

printf '%-10s %-18s %10s %10s %10s %12s\n' rom mode wall_s cpu_s peak_kib listing_lines
for rom in padding graphics; do
  for mode in followed labels linear; do
    case $mode in
      followed) options=(--vb --base 0x07000000) ;;
      labels) options=(--vb --base 0x07000000 --labels "$rom.names") ;;
      linear) options=(--vb --base 0x07000000 --linear) ;;
    esac
    line=$(cd "$work" && "$timer" "$runs" "$work/$rom.$mode.s" "$work/$rom.$mode.err" "$work" -- \
      "$dis" "${options[@]}" "$rom.vb")
    [[ $line == status=0* ]] && [ ! -s "$work/$rom.$mode.err" ] ||
      { echo "quendrix-dis failed on $rom ($mode): $line" >&2; cat "$work/$rom.$mode.err" >&2; exit 1; }
    (cd "$work" && "$quendrix" "$rom.$mode.s" "$rom.$mode.check" /V >/dev/null &&
      cmp -s "$rom.$mode.check" "$rom.vb") ||
      { echo "the listing of $rom ($mode) does not assemble back into the ROM" >&2; exit 1; }
    wall=$(sed -E 's/^status=[0-9-]+ median=([0-9.]+).*/\1/' <<<"$line")
    cpu=$(sed -E 's/.*cpu_median=([0-9.]+).*/\1/' <<<"$line")
    peak=$(sed -E 's/.*peak_kib=([0-9]+).*/\1/' <<<"$line")
    printf '%-10s %-18s %10s %10s %10s %12s\n' "$rom" "$mode" "$wall" "$cpu" "$peak" \
      "$(wc -l <"$work/$rom.$mode.s")"
  done
done
