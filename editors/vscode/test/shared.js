'use strict';
// What the tests of the extension share: the syntax sample with its expected scopes, the
// words of the assembler's tables and the scope of each kind of word.

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const EDITORS = path.resolve(__dirname, '..', '..');

// The scope that a word of each kind gets as a statement word or an operand.
const SCOPE_OF_KIND = {
    'instruction': 'keyword.instruction.quendrix',
    'vb-instruction': 'keyword.instruction.virtual-boy.quendrix',
    'directive': 'keyword.control.directive.quendrix',
    'macro': 'keyword.other.macro.quendrix',
    'data': 'storage.type.data.quendrix',
    'string': 'storage.type.string.quendrix',
    'register-alias': 'variable.language.register.alias.quendrix',
    'system-register': 'variable.language.register.system.quendrix',
};

// An environment variable that ctest sets.
function required(name) {
    const value = process.env[name];
    if (!value) throw new Error(`${name} is not set: run the test through ctest`);
    return value;
}

// The words of the tables, as the build's word program lists them: [{kind, word}].
function tableWords() {
    const listing = childProcess.execFileSync(required('QUENDRIX_EDITOR_WORDS'), ['--list'],
        { encoding: 'utf8' });
    return listing.trim().split('\n').map((line) => {
        const [kind, word] = line.split(' ');
        return { kind, word };
    });
}

// The syntax sample: each line that is not an assertion, with the expected scope of its
// columns. An assertion line is ";", blanks, then carets (their columns) or "<-" (column
// 0), a blank and the scope; it belongs to the line above it.
function readSample() {
    const text = fs.readFileSync(path.join(EDITORS, 'tests', 'syntax_sample.s'), 'utf8');
    const lines = text.replace(/\n$/, '').split('\n');
    const assertion = /^;( *)(\^+|<-) (\S+)$/;
    const sample = [];
    lines.forEach((line, index) => {
        const match = assertion.exec(line);
        if (!match) {
            sample.push({ number: index + 1, text: line, expected: new Map() });
            return;
        }
        const current = sample[sample.length - 1];
        const [, blanks, marks, scope] = match;
        const first = marks === '<-' ? 0 : 1 + blanks.length;
        const count = marks === '<-' ? 1 : marks.length;
        for (let column = first; column < first + count; ++column) {
            if (current.expected.has(column))
                throw new Error(`line ${index + 1}: column ${column} has two scopes`);
            current.expected.set(column, scope);
        }
    });
    // Every character but a blank has a scope to check.
    for (const line of sample)
        for (let column = 0; column < line.text.length; ++column)
            if (!' \t'.includes(line.text[column]) && !line.expected.has(column))
                throw new Error(`sample line ${line.number}: column ${column} has no scope`);
    return sample;
}

// Announces a change of some settings (keys below "quendrix.") to the listeners of
// onDidChangeConfiguration, as VS Code does: the event tells which sections it affects.
async function changeSettings(values, changed, listeners) {
    Object.assign(values, changed);
    const names = Object.keys(changed).map((key) => `quendrix.${key}`);
    const event = { affectsConfiguration: (section) =>
        names.some((name) => name === section || name.startsWith(`${section}.`)) };
    for (const listener of listeners) await listener(event);
}

module.exports = { EDITORS, SCOPE_OF_KIND, changeSettings, readSample, required, tableWords };
