#!/usr/bin/env bash
# Drives Vim headless (vim -es) through editors/tests/vim_test.vim. Exit status 77: no Vim
# here, or one without scripts and highlighting (vim-tiny).
set -uo pipefail
if ! command -v vim >/dev/null; then
    echo "Vim is not installed: skipped"
    exit 77
fi
if ! vim --version | grep -q '+eval' || ! vim --version | grep -q '+syntax'; then
    echo "This Vim has no +eval or +syntax: skipped"
    exit 77
fi
editors=$(cd "$(dirname "$0")/.." && pwd)
results=$(mktemp)
trap 'rm -f "$results"' EXIT
QUENDRIX_EDITORS=$editors QUENDRIX_TEST_RESULTS=$results \
    vim -Nu NONE -i NONE -n -es -S "$editors/tests/vim_test.vim" </dev/null >/dev/null 2>&1
status=$?
cat "$results"
[ -s "$results" ] || { echo "Vim ended without results (status $status)"; exit 1; }
exit $status
