#!/usr/bin/env bash
# Drives headless Neovim's built-in LSP client through editors/tests/nvim_lsp_test.lua.
# Exit status 77: no Neovim here, or one older than 0.7 (the first with the Lua API that
# editors/neovim uses); with QUENDRIX_REQUIRE_EDITORS=1 that is a failure instead.
set -uo pipefail
source "$(dirname "$0")/skip.sh"
if ! command -v nvim >/dev/null; then
    skip "Neovim is not installed (Debian package neovim)"
fi
if ! nvim --headless -u NONE -i NONE -n \
        -c 'lua if vim.fn.has("nvim-0.7") == 0 then vim.cmd("cquit") end' -c 'qall!' </dev/null >/dev/null 2>&1; then
    skip "This Neovim is older than 0.7"
fi
editors=$(cd "$(dirname "$0")/.." && pwd)
results=$(mktemp)
trap 'rm -f "$results"' EXIT
QUENDRIX_EDITORS=$editors QUENDRIX_TEST_RESULTS=$results \
    timeout 120 nvim --headless -u NONE -i NONE -n -c "luafile $editors/tests/nvim_lsp_test.lua" </dev/null >/dev/null 2>&1
status=$?
cat "$results"
[ -s "$results" ] || { echo "Neovim ended without results (status $status)"; exit 1; }
exit $status
