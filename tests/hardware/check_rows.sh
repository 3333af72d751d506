#!/usr/bin/env bash
# Checks the list of which rows run where (rows.md) against the instruction table
# and the programs beside the list:
#   check_rows.sh INSTRUCTION_ROWS.h ROWS.md
# Every row of the table must have a line in the list, run by at least one program;
# each program that a line names for an emulator must exist, run on that emulator
# (its "; Emulators:" line) and hold the row as the statement word of a line.
# Every problem is printed; the status is 1 when there is one.
set -euo pipefail
table=$1 list=$2
folder=$(dirname "$list")
problems=0
problem() {
  echo "$list: $1"
  problems=$((problems + 1))
}

# The written rows; a long branch row ("?BNE") stands for its short branch ("BNE") too.
mapfile -t rows < <(sed -n '/WRITTEN_ROWS\[\] = {/,/^};/p' "$table" |
                    grep -o '\(row\|long_branch\)("[^"]*"' |
                    sed 's/^row("//; s/^long_branch("?\(.*\)"$/?\1\n\1/; s/"$//')
if [ "${#rows[@]}" -eq 0 ]; then
  echo "$table: no rows found"
  exit 1
fi

# The statement words of the programs, as "program WORD": the first word of each
# line, behind a label, comments left out, upper-cased.
declare -A holds emulators
for file in "$folder"/*.s; do
  [ -f "$file" ] || continue
  program=$(basename "$file" .s)
  emulators[$program]=$(sed -n 's/^; Emulators: / /p' "$file")
  while read -r word; do
    holds["$program $word"]=1
  done < <(awk '{ sub(/;.*/, ""); sub(/^[^ \t]*:/, ""); if ($1 != "") print toupper($1) }' "$file")
done

declare -A listed
while IFS='|' read -r _ row mame mednafen _; do
  row=${row//[ \`]/}
  [[ -n $row && $row != Row && $row != ---* ]] || continue
  listed[$row]=1
  runs=0
  for emulator in mame mednafen; do
    if [ "$emulator" = mame ]; then programs=$mame; else programs=$mednafen; fi
    for program in ${programs//,/ }; do
      [ "$program" = - ] && continue
      file=$folder/$program.s
      if [ ! -f "$file" ]; then
        problem "$row: no program $program.s"
        continue
      fi
      if [[ "${emulators[$program]} " != *" $emulator "* ]]; then
        problem "$row: $program.s does not run on $emulator"
      elif [ -z "${holds["$program $row"]:-}" ]; then
        problem "$row: $program.s does not hold it"
      else
        runs=$((runs + 1))
      fi
    done
  done
  [ "$runs" -gt 0 ] || problem "$row: runs on no emulator"
done <"$list"

for row in "${rows[@]}"; do
  [ -n "${listed[$row]:-}" ] || problem "$row: a row of the instruction table that is not listed"
done
if [ "$problems" -ne 0 ]; then
  exit 1
fi
echo "$list: all ${#rows[@]} rows of the table run on an emulator"
