#!/usr/bin/env bash
# Runs one of the extension's test files (editors/vscode/test/SUITE.test.js) with Node.js's
# test runner. Exit status 77: Node.js is not installed, or too old for vsce, or the npm
# packages are missing because the registry could not be reached, or (for the language
# server's suites) the language client or its protocol library is missing; with
# QUENDRIX_REQUIRE_EDITORS=1 that is a failure instead.
set -euo pipefail
suite=$1
source "$(dirname "$0")/skip.sh"
if ! command -v node >/dev/null; then
    skip "Node.js is not installed"
fi
cd "$(dirname "$0")/../vscode"
major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$suite" = package ] && [ "$major" -lt 20 ]; then
    echo "vsce needs Node.js 20 or newer, this is $(node --version): skipped"
    exit 77
fi
case $suite in
    language-server | extension)
        for package in vscode-languageserver-protocol vscode-languageclient; do
            [ -d "node_modules/$package" ] ||
                skip "The npm package $package is not installed (npm ci in editors/vscode)"
        done ;;
esac
if [ ! -d node_modules/vscode-textmate ]; then
    if ! npm ping >/dev/null 2>&1; then
        echo "The npm packages are missing and the npm registry cannot be reached: skipped"
        exit 77
    fi
    echo "The npm packages are missing: run 'npm ci' in editors/vscode"
    exit 1
fi
exec node --test "test/$suite.test.js"
