'use strict';
// The TextMate grammar, tokenized by the engine that VS Code itself uses.

const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { test, before } = require('node:test');
const oniguruma = require('vscode-oniguruma');
const textmate = require('vscode-textmate');
const { SCOPE_OF_KIND, readSample, tableWords } = require('./shared');

const GRAMMAR = path.join(__dirname, '..', 'syntaxes', 'quendrix.tmLanguage.json');
let grammar;

before(async () => {
    const wasm = fs.readFileSync(path.join(path.dirname(require.resolve('vscode-oniguruma')), 'onig.wasm'));
    await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
    const registry = new textmate.Registry({
        onigLib: Promise.resolve({
            createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
            createOnigString: (text) => new oniguruma.OnigString(text),
        }),
        loadGrammar: async (scopeName) => scopeName === 'source.quendrix'
            ? textmate.parseRawGrammar(fs.readFileSync(GRAMMAR, 'utf8'), GRAMMAR) : null,
    });
    grammar = await registry.loadGrammar('source.quendrix');
});

// The innermost scope of each column of each line, the lines tokenized in turn.
function scopesOf(lines) {
    let state = textmate.INITIAL;
    return lines.map((line) => {
        const result = grammar.tokenizeLine(line, state);
        state = result.ruleStack;
        const scopes = [];
        for (const token of result.tokens)
            for (let column = token.startIndex; column < token.endIndex; ++column)
                scopes[column] = token.scopes[token.scopes.length - 1];
        return scopes;
    });
}

test('every column of the sample gets its expected scope', () => {
    const sample = readSample();
    const scopes = scopesOf(sample.map((line) => line.text));
    const wrong = [];
    sample.forEach((line, i) => {
        for (const [column, scope] of line.expected)
            if (scopes[i][column] !== scope)
                wrong.push(`line ${line.number} column ${column} (${JSON.stringify(line.text[column])}): ` +
                    `${scopes[i][column]}, expected ${scope}`);
    });
    assert.deepEqual(wrong, []);
});

test('every statement word of the tables gets the scope of its kind, in any case', () => {
    const wrong = [];
    for (const { kind, word } of tableWords()) {
        if (kind === 'register-alias' || kind === 'system-register') continue;
        for (const line of [`\t${word}\tr1`, `${word.toLowerCase()} r1 ; note`, `  ${word}`]) {
            const column = line.search(/\S/);
            const [scopes] = scopesOf([line]);
            for (let c = column; c < column + word.length; ++c)
                if (scopes[c] !== SCOPE_OF_KIND[kind]) wrong.push(`${JSON.stringify(line)}: ${scopes[c]}`);
        }
    }
    assert.deepEqual(wrong, []);
});

test('every register name of the tables gets the scope of its kind, also with "$"', () => {
    const wrong = [];
    for (const { kind, word } of tableWords()) {
        if (kind !== 'register-alias' && kind !== 'system-register') continue;
        for (const operand of [word, `$${word.toLowerCase()}`]) {
            const line = `\tldsr r1,${operand}`;
            const [scopes] = scopesOf([line]);
            for (let c = line.length - operand.length; c < line.length; ++c)
                if (scopes[c] !== SCOPE_OF_KIND[kind]) wrong.push(`${JSON.stringify(line)}: ${scopes[c]}`);
        }
    }
    assert.deepEqual(wrong, []);
});

test('every general register by number, and no number beyond 31', () => {
    const wrong = [];
    for (let n = 0; n < 100; ++n) {
        // Beyond 31, "r" and digits is a name; "$" and digits is neither register nor name.
        const cases = [[`r${n}`, 'variable.other.quendrix'],
            [`R${String(n).padStart(2, '0')}`, 'variable.other.quendrix'],
            [`$${n}`, 'source.quendrix']];
        for (const [name, beyond] of cases) {
            const [scopes] = scopesOf([`\tmov r0, ${name}`]);
            const expected = n <= 31 ? 'variable.language.register.quendrix' : beyond;
            if (scopes[9] !== expected) wrong.push(`${name}: ${scopes[9]}`);
        }
    }
    assert.deepEqual(wrong, []);
});

test('words that are no statement of the tables are marked unknown', () => {
    const known = new Set(tableWords().filter(({ kind }) => !kind.includes('register'))
        .map(({ word }) => word));
    const wrong = [];
    for (const word of ['ADDX', 'LD', 'B', 'NOPE', '!ELSE', '!INCRAWX', '?MOVX', '?B', 'SETF', 'R1', 'SP']) {
        assert.ok(!known.has(word), word);
        const [scopes] = scopesOf([`\t${word} r1`]);
        if (scopes[1] !== 'invalid.illegal.unknown-statement.quendrix') wrong.push(`${word}: ${scopes[1]}`);
    }
    assert.deepEqual(wrong, []);
});
