#!/usr/bin/env bash
# Faults that the end-to-end case format cannot set up: the console break while a run waits
# on a FIFO or is busy, outputs that reach an input through a link, and inputs that exist
# but cannot be read (a symbolic link loop, a file without read permission).
# Usage: faults_test.sh QUENDRIX_BINARY
set -u
quendrix=$(realpath "$1")
work=$(mktemp -d)
chmod 755 "$work"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() {
    echo "FAIL: $1"
    failed=$((failed + 1))
}

# expect NAME STATUS EXPECTED_STATUS STDERR_FILE EXPECTED_STDERR
expect() {
    local actual
    actual=$(cat "$4")
    if [ "$2" = "$3" ] && [ "$actual" = "$5" ]; then
        pass
    else
        fail "$1: status $2 (want $3), stderr [$actual] (want [$5])"
    fi
}

# Waits until process $1 has file $2 open, for at most 10 seconds.
wait_for_open() {
    local pid=$1 target
    target=$(realpath "$2")
    for _ in $(seq 200); do
        for fd in /proc/"$pid"/fd/*; do
            [ "$(readlink "$fd" 2>/dev/null)" = "$target" ] && return 0
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# Waits for child process $1 to end, for at most 10 seconds, and sets end_status to its
# exit status (or "hung").
wait_for_end() {
    local pid=$1
    for _ in $(seq 200); do
        if [ "$(awk '{print $3}' /proc/"$pid"/stat 2>/dev/null)" = Z ] || ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            end_status=$?
            return
        fi
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    end_status=hung
}

# break_case NAME FIFO BREAKS ARGS...: runs the assembler in a fresh folder where FIFO is
# a named pipe held open (for reading and writing) by this script but never read or
# written, sends BREAKS console breaks once the run has the FIFO open, and expects
# "User break" once with status 1. An output file out.bin held the bytes of an earlier run:
# OUTPUT says what the break leaves of it: "kept" while the main source is still being
# opened (the output is not opened before then), "emptied" once the run has begun.
break_case() {
    local name=$1 fifo=$2 breaks=$3 output=$4
    shift 4
    local dir="$work/$name"
    mkdir -p "$dir"
    (
        cd "$dir" || exit 1
        printf 'nop\n!include "%s"\n' "$fifo" >include.s
        printf 'nop\n!incraw "%s"\n' "$fifo" >incraw.s
        printf 'nop\n' >plain.s
        printf '!seek 0x100000\n' >big.s
        printf 'an earlier run\n' >out.bin
        mkfifo "$fifo"
        exec 3<>"$fifo" # a writer that never closes
        "$quendrix" "$@" 2>err.txt &
        local pid=$!
        if ! wait_for_open "$pid" "$fifo"; then
            echo "the run never opened $fifo" >err.txt
        fi
        sleep 0.2 # an output FIFO: let the run reach its write
        for _ in $(seq "$breaks"); do
            kill -INT "$pid" 2>/dev/null
        done
        wait_for_end "$pid"
        echo "$end_status" >status.txt
    )
    expect "break: $name" "$(cat "$dir/status.txt")" 1 "$dir/err.txt" "User break"
    case " $* " in
    *" out.bin "*)
        if [ "$output" = kept ]; then
            [ "$(cat "$dir/out.bin")" = "an earlier run" ] ||
                fail "break: $name: the output file lost its earlier bytes"
        else
            [ -e "$dir/out.bin" ] || fail "break: $name: the output file is gone"
            [ ! -s "$dir/out.bin" ] || fail "break: $name: the output file keeps its earlier bytes"
        fi ;;
    esac
}

break_case main-source pipe.s 1 kept pipe.s out.bin
break_case included-file pipe.s 1 emptied include.s out.bin
break_case raw-file pipe.bin 1 emptied incraw.s out.bin
break_case template-rom pipe.bin 1 emptied plain.s out.bin /H pipe.bin
break_case two-breaks pipe.s 2 kept pipe.s out.bin
break_case output-write pipe.bin 1 emptied big.s pipe.bin

# A busy run: a source that never ends, fed as fast as the run can read it.
busy="$work/busy"
mkdir -p "$busy"
(
    cd "$busy" || exit 1
    mkfifo source.s
    yes '!org 1+2*3 ; busy' >source.s &
    writer=$!
    "$quendrix" source.s out.bin 2>err.txt &
    pid=$!
    wait_for_open "$pid" source.s
    sleep 0.3
    kill -INT "$pid" 2>/dev/null
    wait_for_end "$pid"
    echo "$end_status" >status.txt
    kill "$writer" 2>/dev/null
    wait "$writer" 2>/dev/null
)
expect "break: busy run" "$(cat "$busy/status.txt")" 1 "$busy/err.txt" "User break"

# Outputs that reach an input by another name: refused, and the input keeps its bytes.
links="$work/links"
mkdir -p "$links"
cd "$links" || exit 1
printf 'nop\n' >main.s
cp main.s main.orig
head -c 4096 /dev/urandom >rom.bin
cp rom.bin rom.orig
ln main.s hard.s
ln -s rom.bin soft.bin
"$quendrix" main.s hard.s 2>err.txt
expect "hard link to the source" $? 1 err.txt "Output file is the source file; refusing to overwrite it"
cmp -s main.s main.orig || fail "hard link to the source: the source changed"
"$quendrix" main.s soft.bin /H rom.bin 2>err.txt
expect "symbolic link to the template" $? 1 err.txt \
    "Output file is the template ROM file; refusing to overwrite it"
cmp -s rom.bin rom.orig || fail "symbolic link to the template: the template changed"
"$quendrix" main.s out.bin /H soft.bin 2>err.txt
expect "template through a symbolic link, another output" $? 0 err.txt ""
cmp -s out.bin <(printf '\x00\x9a'; tail -c +3 rom.orig) || fail "patched copy of a linked template"

# Inputs that exist but cannot be read.
ln -s loop loop
printf '!include "loop"\n!incraw "loop"\n' >uses_loop.s
"$quendrix" loop out.bin 2>err.txt
expect "symbolic link loop as the source" $? 1 err.txt "Can't open initial input file"
"$quendrix" uses_loop.s out.bin /H loop 2>err.txt
expect "symbolic link loop as the template" $? 1 err.txt "Can't open template ROM file"
"$quendrix" uses_loop.s out.bin 2>err.txt
expect "symbolic link loop included" $? 1 err.txt "Can't open loop for inclusion
uses_loop.s, line 2: Cannot open file"

# Without read permission (as an unprivileged user, since root reads everything).
as_user=()
can_lock=yes
if [ "$(id -u)" = 0 ]; then
    can_lock=no
    if command -v setpriv >/dev/null; then
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        # The build may lie in a folder that the unprivileged user cannot enter.
        "${as_user[@]}" "$quendrix" /? >/dev/null 2>&1 && can_lock=yes
    fi
fi
if [ "$can_lock" = yes ]; then
    locked="$work/locked"
    mkdir -p "$locked"
    chmod 777 "$locked"
    cd "$locked" || exit 1
    printf 'nop\n' >secret.s
    printf '!include "secret.s"\n!incraw "secret.s"\n' >open.s
    chmod 000 secret.s
    chmod 644 open.s
    "${as_user[@]}" "$quendrix" secret.s out.bin 2>err.txt
    expect "unreadable source" $? 1 err.txt "Can't open initial input file"
    "${as_user[@]}" "$quendrix" open.s out.bin /H secret.s 2>err.txt
    expect "unreadable template" $? 1 err.txt "Can't open template ROM file"
    "${as_user[@]}" "$quendrix" open.s out.bin 2>err.txt
    expect "unreadable included and raw files" $? 1 err.txt "Can't open secret.s for inclusion
open.s, line 2: Cannot open file"
else
    echo "skipped: no way to run the assembler without read permission"
fi

echo "faults: $passed passed, $failed failed"
[ "$failed" = 0 ]
