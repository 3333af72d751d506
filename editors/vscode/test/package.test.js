'use strict';
// The extension packs into a .vsix with vsce, holding what it needs and nothing else: its
// code is one bundle of the extension's sources and the language client.

const assert = require('node:assert/strict');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { test } = require('node:test');
const { required } = require('./shared');

const EXTENSION = path.join(__dirname, '..');
const VSCE = path.join(EXTENSION, 'node_modules', '@vscode', 'vsce', 'vsce');
const FILES = ['README.md', 'dist/extension.js', 'language-configuration.json', 'package.json',
    'syntaxes/quendrix.tmLanguage.json'];

function vsce(...args) {
    return childProcess.execFileSync(process.execPath, [VSCE, ...args],
        { cwd: EXTENSION, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

test('the package lists the extension files only', () => {
    childProcess.execFileSync('npm', ['run', '--silent', 'bundle'], { cwd: EXTENSION, stdio: 'ignore' });
    assert.deepEqual(vsce('ls', '--no-dependencies').trim().split('\n').sort(), FILES);
});

test('the extension has the version of the assembler', () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(EXTENSION, 'package.json'), 'utf8'));
    assert.equal(manifest.version, required('QUENDRIX_VERSION'));
});

test('vsce packs the extension into a .vsix', () => {
    const output = path.join(required('QUENDRIX_TEST_WORK'), 'quendrix.vsix');
    fs.mkdirSync(path.dirname(output), { recursive: true });
    fs.rmSync(output, { force: true });
    const manifest = JSON.parse(fs.readFileSync(path.join(EXTENSION, 'package.json'), 'utf8'));
    vsce(...manifest.scripts.package.split(' ').slice(1), '--out', output);
    // A zip names its files in the clear.
    const archive = fs.readFileSync(output);
    for (const file of ['extension.vsixmanifest', 'extension/package.json', 'extension/dist/extension.js',
        'extension/syntaxes/quendrix.tmLanguage.json', 'extension/language-configuration.json'])
        assert.ok(archive.includes(file), file);
    assert.ok(!archive.includes('extension/test/'));
    assert.ok(!archive.includes('node_modules'));
});
