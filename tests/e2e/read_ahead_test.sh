#!/usr/bin/env bash
# A program whose included files are large enough to be read ahead on a thread of their own
# gives the same image, output and status as the same files read in turn: named pipes,
# which are never read ahead, carry them the second time.
#
#   read_ahead_test.sh QUENDRIX BENCH_GENERATOR
set -euo pipefail
quendrix=$1
generate=$2
work=$(mktemp -d)
writers=()
cleanup() {
  for pid in "${writers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$generate" program 200000 "$work" >/dev/null
cd "$work"
for part in part1 part2 part3 part4; do
  size=$(stat -c %s $part.s)
  [ "$size" -ge 1048576 ] || { echo "$part.s has $size bytes: too small to be read ahead"; exit 1; }
done

status=0
"$quendrix" main.s ahead.bin /L >ahead.out 2>ahead.err || status=$?
echo "$status" >ahead.status

sed 's/"\(part[0-9]\)\.s"/"\1.pipe"/' main.s >piped.s
for part in part1 part2 part3 part4; do
  mkfifo $part.pipe
  cat $part.s >$part.pipe 2>/dev/null </dev/null &
  writers+=($!)
done
status=0
"$quendrix" piped.s turn.bin /L >turn.out 2>turn.err || status=$?
echo "$status" >turn.status

cmp ahead.bin turn.bin
cmp ahead.out turn.out
cmp ahead.err turn.err
cmp ahead.status turn.status
echo "read ahead and in turn: the same $(stat -c %s ahead.bin)-byte image, listing and status"
