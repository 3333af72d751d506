#!/usr/bin/env bash
# Runs whole assemblies under valgrind, one that ends normally and one for each way a run
# can end early, and fails when any of them leaves memory allocated (reachable or not) or
# makes a memory error.
# Usage: leak_check.sh QUENDRIX_BINARY [VALGRIND]
set -u
quendrix=$(realpath "$1")
valgrind=${2:-valgrind}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0
failed=0

cat >main.s <<'EOF'
; every kind of record the run keeps: identifiers, locals, fixups, aliases, inclusions
start:
    ?mov big, r5
    ?movea later, r1, r6
    ?dw big, later, start
    ?bne done
    ?bne far
    jr far
.loop:
    add -1, r10
    bne .loop
    !alias r7, counter
    ?push r1, counter, lp
    ?pop r1, counter, lp
    !include "inc.s"
    !incrawh "raw.bin"
    ?cstring "text"
    !rb buffer, 16
    !rw table, 4
    !if debug
    ?db 1, 2, 3
    !endif
done:
    jmp [lp]
later:
far:
    !const big, 0x12345678
EOF
printf 'sub:\n    ?dh 1, 2\n    ldsr r1, psw\n    trap 5\n' >inc.s
head -c 1000 /dev/urandom >raw.bin
head -c 5000 /dev/urandom >rom.bin
printf 'nop\n!include "deep.s"\n' >deep.s
printf 'nop\n!const x, 1+2)\n' >underflow.s
printf 'nop\n!include "long.s"\n' >includes_long.s
printf 'nop\n%0300d\n' 0 >long.s
printf 'foo\nbne nowhere\n?dw nowhere\n!if 1\n!if 1\n!if 1\n!if 1\n!if 1\n' >ifs.s

# leak_case NAME EXPECTED_STATUS ARGS...
leak_case() {
    local name=$1 want=$2
    shift 2
    "$valgrind" -q --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
        --error-exitcode=99 --log-file=valgrind.log "$quendrix" "$@" >/dev/null 2>stderr.txt
    local status=$?
    if [ "$status" = "$want" ] && [ ! -s valgrind.log ]; then
        passed=$((passed + 1))
    else
        echo "FAIL: $name: status $status (want $want)"
        cat valgrind.log stderr.txt
        failed=$((failed + 1))
    fi
}

leak_case "a full run" 0 main.s out.bin /L /V /E DEBUG /I SIZE 10h
leak_case "ROM patching" 0 main.s out.bin /H rom.bin /E DEBUG
leak_case "statement messages and unknown fixups" 1 ifs.s out.bin
leak_case "missing source" 1 missing.s out.bin /E A
leak_case "output cannot be opened" 1 main.s nodir/out.bin
leak_case "unexpected end of the command line" 1 main.s out.bin /E A /I B
leak_case "duplicate option identifier" 1 main.s out.bin /E A /E A
leak_case "missing template" 1 main.s out.bin /H missing.bin
leak_case "line too long in an included file" 1 includes_long.s out.bin
leak_case "operator stack underflow" 1 underflow.s out.bin
leak_case "self-inclusion refused" 1 deep.s out.bin
leak_case "full disk" 1 main.s /dev/full /E DEBUG
leak_case "output is the source" 1 main.s main.s
leak_case "output is the template" 1 main.s rom.bin /H rom.bin
leak_case "usage text" 0 /?

echo "leak check: $passed passed, $failed failed"
[ "$failed" = 0 ]
