#!/usr/bin/env bash
# Assembles a program and runs it on a Virtual Boy emulator: MAME's vboy machine or
# Mednafen's vb module.
#
#   run_on_emulator.sh EMULATOR checks QUENDRIX PROGRAM.s
#       A program of tests/hardware: the results it records must equal, one for
#       one and in order, the values of its ";=" lines.
#   run_on_emulator.sh mame example QUENDRIX PROGRAM.s
#       The example ROM: its frame counter FRAMES must have counted the frames
#       (only its main loop counts them) and both eyes must show the same picture,
#       which must not be blank.
#
# EMULATOR is mame or mednafen.  The program is assembled in its own folder (its
# !INCLUDE and !INCRAW names are relative to it) with /V and /L.  The emulator is
# QUENDRIX_MAME or QUENDRIX_MEDNAFEN if set, else the program of that name on the
# PATH or in /usr/games.  Without it the script exits with 77, which ctest reports
# as skipped; with QUENDRIX_REQUIRE_EMULATOR=1 that is a failure instead.
#
# MAME runs read_results.lua, which writes the report when the third frame is done.
# Mednafen has no scripting: it is ended with SIGTERM once it runs, writes a save
# state as it closes, and mednafen_report (QUENDRIX_MEDNAFEN_REPORT, else the one
# of the build that holds QUENDRIX) reads the same report from its work RAM.
#
# A ";=" comment (at the start of a line or behind an instruction, followed by a
# blank) holds the values of the next results: numbers (0x1F, -5, 42) and flag sets
# ({}, {Z}, {S,OV,CY}: the PSW bits Z 1, S 2, OV 4, CY 8 that RECORD_FLAGS
# records), and after a further ";" a note.
set -euo pipefail
emulator=$1 mode=$2 quendrix=$3 program=$4
here=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$program")
case $quendrix in
  /*) ;;
  */*) quendrix=$PWD/$quendrix ;;
esac

case $emulator in
  mame)
    title=MAME
    emulator_program=${QUENDRIX_MAME:-$(command -v mame || echo /usr/games/mame)}
    ;;
  mednafen)
    title=Mednafen
    emulator_program=${QUENDRIX_MEDNAFEN:-$(command -v mednafen || echo /usr/games/mednafen)}
    state_reader=${QUENDRIX_MEDNAFEN_REPORT:-$(dirname "$quendrix")/../tests/mednafen_report}
    ;;
  *)
    echo "unknown emulator $emulator (mame or mednafen)"
    exit 2
    ;;
esac
if [ ! -x "$emulator_program" ]; then
  if [ "${QUENDRIX_REQUIRE_EMULATOR:-0}" = 1 ]; then
    echo "$title (Debian package $emulator) is not installed, and QUENDRIX_REQUIRE_EMULATOR=1"
    exit 1
  fi
  echo "$title (Debian package $emulator) is not installed: $name is not run"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/home" "$work/runtime"
# The emulator keeps its settings under HOME and wants a runtime folder: both
# temporary, so that nothing is written to the user's home.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime QUENDRIX_REPORT=$work/report

status=0
(cd "$(dirname "$program")" && "$quendrix" "$name" "$work/rom.vb" /V /L) \
  >"$work/listing" 2>"$work/assembler.err" || status=$?
if [ "$status" -ne 0 ] || [ -s "$work/assembler.err" ]; then
  echo "$name does not assemble (status $status):"
  cat "$work/assembler.err"
  exit 1
fi

case $emulator/$mode in
  */checks) script=$here/read_results.lua ;;
  mame/example)
    script=$here/check_display.lua
    counter=$(sed -n 's/^FRAMES = \([0-9A-F]*\)h$/\1/p' "$work/listing")
    if [ -z "$counter" ]; then
      echo "$name defines no FRAMES"
      exit 1
    fi
    export QUENDRIX_COUNTER=$counter
    ;;
  *)
    echo "unknown mode $mode for $emulator"
    exit 2
    ;;
esac

done_magic=600DCAFE # DONE_MAGIC of checks.inc, as the report writes it

# Runs MAME with the Lua script, which writes the report.
run_mame() {
  (cd "$work" && timeout 120 "$emulator_program" vboy -cart "$work/rom.vb" -video none \
     -sound none -nothrottle -skip_gameinfo -noreadconfig -autoboot_script "$script")
}

# Runs Mednafen until it has started the game and run it for a moment, ends it with
# SIGTERM, and reads the report from the save state it writes as it closes.  A
# SIGTERM that comes before Mednafen has set up its handler leaves no state, and on
# a busy machine the program may not have reached FINISH yet: then the run is
# repeated with a longer wait (the last report stands).
run_mednafen() {
  local settle pid waited status=0 finished
  finished="done $done_magic"
  for settle in 0.3 2 5; do
    rm -rf "$work/home/.mednafen"
    (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec timeout 60 \
       "$emulator_program" -sound 0 -nothrottle 1 -autosave 1 -filesys.state_comp_level -1 \
       -video.driver softfb "$work/rom.vb") >"$work/mednafen.log" 2>&1 &
    pid=$!
    for ((waited = 0; waited < 100; waited++)); do
      grep -q "Initializing video" "$work/mednafen.log" && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    sleep "$settle"
    kill -TERM "$pid" 2>/dev/null || true
    status=0
    wait "$pid" || status=$?
    cat "$work/mednafen.log"
    local states=("$work"/home/.mednafen/mcs/rom.*.mca)
    if [ -f "${states[0]}" ]; then
      "$state_reader" "${states[0]}" "$work/report" || return
      [ "$(head -n 1 "$work/report")" != "$finished" ] || return 0
      echo "(the program had not finished after a wait of $settle s)"
    else
      echo "(no save state after a wait of $settle s; status $status)"
    fi
  done
  [ -f "$work/report" ]
}

status=0
"run_$emulator" >"$work/emulator.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || [ ! -f "$work/report" ] || [ "$(tail -n 1 "$work/report")" != end ]; then
  echo "$title ended with status $status and without a complete report:"
  cat "$work/emulator.log"
  exit 1
fi
mapfile -t report <"$work/report"

if [ "$mode" = example ]; then
  read -r _ frames counted <<<"${report[0]}"
  read -r _ _ lit_left <<<"${report[1]}"
  read -r _ _ lit_right <<<"${report[2]}"
  echo "$name: $counted of $frames frames counted; lit pixels: $lit_left left, $lit_right right"
  if [ "$counted" -lt $((frames / 2)) ] || [ "$counted" -gt "$frames" ]; then
    echo "the main loop did not count the frames"
    exit 1
  fi
  if [ "$lit_left" -eq 0 ] || [ "$lit_left" -ne "$lit_right" ]; then
    echo "the display is blank, or the eyes differ"
    exit 1
  fi
  exit 0
fi

# The expected values, with the line of each.
expected=()
lines=()
number=0
expectation='(^|[[:blank:]]);=[[:blank:]](.*)$'
bad_line() {
  echo "$name, line $number: cannot read the expected value '$1'"
  exit 2
}
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  [[ $line =~ $expectation ]] || continue
  values=${BASH_REMATCH[2]}
  values=${values%%;*}
  for token in $values; do
    if [[ $token =~ ^\{([A-Z,]*)\}$ ]]; then
      value=0
      IFS=, read -ra flags <<<"${BASH_REMATCH[1]}"
      for flag in "${flags[@]}"; do
        case $flag in
          Z) value=$((value | 1)) ;;
          S) value=$((value | 2)) ;;
          OV) value=$((value | 4)) ;;
          CY) value=$((value | 8)) ;;
          *) bad_line "$token" ;;
        esac
      done
    elif [[ $token =~ ^0[xX][0-9A-Fa-f]{1,8}$ ]]; then
      value=$((token))
    elif [[ $token =~ ^(-?)([0-9]+)$ ]]; then
      value=$((10#${BASH_REMATCH[2]}))
      [ -z "${BASH_REMATCH[1]}" ] || value=$((-value))
    else
      bad_line "$token"
    fi
    expected+=("$(printf '%08X' $((value & 0xFFFFFFFF)))")
    lines+=("$number")
  done
done <"$program"

done_word=${report[0]#done }
read -r fault_ecr fault_pc <<<"${report[1]#fault }"
results=("${report[@]:2:${#report[@]}-3}")
failures=0
for i in "${!results[@]}"; do
  if [ "$i" -ge "${#expected[@]}" ]; then
    echo "$name: ${#results[@]} results recorded, but the program expects only ${#expected[@]}"
    failures=$((failures + 1))
    break
  fi
  if [ "${results[i]}" != "${expected[i]}" ]; then
    echo "$name, line ${lines[i]}: result $((i + 1)) is ${results[i]}, expected ${expected[i]}"
    echo "    $(sed -n "${lines[i]}p" "$program" | tr -s '\t' ' ')"
    failures=$((failures + 1))
  fi
done
if [ "$fault_ecr" != 00000000 ]; then
  echo "$name: stopped by an exception, ECR $fault_ecr, at $fault_pc"
  failures=$((failures + 1))
fi
if [ "${#results[@]}" -lt "${#expected[@]}" ]; then
  echo "$name: only ${#results[@]} of ${#expected[@]} results recorded; the next belongs to line ${lines[${#results[@]}]}"
  failures=$((failures + 1))
fi
if [ "$done_word" != "$done_magic" ]; then
  echo "$name: the program never reached FINISH (DONE is $done_word)"
  failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "$name: all ${#expected[@]} results as expected"
