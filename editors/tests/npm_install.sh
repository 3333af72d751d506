#!/usr/bin/env bash
# Installs the npm packages of the extension's tests into editors/vscode/node_modules when
# they are missing or older than its package-lock.json. Exit status 77: no npm here, or the
# npm registry cannot be reached (the tests that need the packages then skip too).
set -euo pipefail
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "Node.js or npm is not installed: the extension's tests are skipped"
    exit 77
fi
cd "$(dirname "$0")/../vscode"
if [ -f node_modules/.package-lock.json ] && [ node_modules/.package-lock.json -nt package-lock.json ]; then
    echo "The npm packages are installed"
    exit 0
fi
if ! npm ping >/dev/null 2>&1; then
    echo "The npm registry cannot be reached: the extension's tests are skipped"
    exit 77
fi
npm ci --no-audit --no-fund
