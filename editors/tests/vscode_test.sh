#!/usr/bin/env bash
# Runs one of the extension's test files (editors/vscode/test/SUITE.test.js) with Node.js's
# test runner. Exit status 77: Node.js is not installed, or too old for vsce, or the npm
# packages are missing because the registry could not be reached.
set -euo pipefail
suite=$1
if ! command -v node >/dev/null; then
    echo "Node.js is not installed: skipped"
    exit 77
fi
cd "$(dirname "$0")/../vscode"
major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$suite" = package ] && [ "$major" -lt 20 ]; then
    echo "vsce needs Node.js 20 or newer, this is $(node --version): skipped"
    exit 77
fi
if [ ! -d node_modules/vscode-textmate ]; then
    if ! npm ping >/dev/null 2>&1; then
        echo "The npm packages are missing and the npm registry cannot be reached: skipped"
        exit 77
    fi
    echo "The npm packages are missing: run 'npm ci' in editors/vscode"
    exit 1
fi
exec node --test "test/$suite.test.js"
