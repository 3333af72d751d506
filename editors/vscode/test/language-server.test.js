'use strict';
// quendrix-lsp through the protocol library of the extension's language client, on the
// two files of editors/tests/lsp_workspace (main.s includes lib.inc): diagnostics as the
// files are opened, edited and changed on disk, hover, definition, references, rename,
// completion, symbols, folding and signature help; the settings; and damaged input. The
// addresses and bytes are those of the workspace's README, worked out from the
// instruction layouts. Lines and characters count from 0.

const assert = require('node:assert/strict');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { test, before, after } = require('node:test');
const { serverSettings } = require('../language-server');
const { required } = require('./shared');
const { Session, applyEdits, copyWorkspace, editsByFile, hoverText, replaceLine, within } = require('./lsp_session');

const ERROR = 1;
const LIMITS = { timeout: 20000 }; // a server that stops answering fails the test
let session;
let capabilities; // of the answer to initialize

// The settings as the extension hands them on, from settings of VS Code.
function settingsOf(values) {
    return serverSettings({ get: (key) => values[key] });
}

before(async () => {
    session = new Session(copyWorkspace('session'));
    ({ capabilities } = await session.initialize(settingsOf({})));
    // Opening the main file assembles it with the file it includes: nothing to report.
    const main = session.nextDiagnostics('main.s');
    const lib = session.nextDiagnostics('lib.inc');
    session.open('main.s');
    assert.deepEqual(await main, []);
    assert.deepEqual(await lib, []);
    session.open('lib.inc');
});

// What the clients enable from the answer to initialize.
test('capabilities: full text sync and every feature, signature help on " " and ","', LIMITS, () => {
    const sync = capabilities.textDocumentSync;
    assert.equal(typeof sync === 'number' ? sync : sync.change, 1);
    if (typeof sync === 'object') assert.equal(sync.openClose, true);
    for (const feature of ['hoverProvider', 'definitionProvider', 'referencesProvider', 'documentSymbolProvider',
        'workspaceSymbolProvider', 'completionProvider', 'foldingRangeProvider'])
        assert.ok(capabilities[feature], feature);
    assert.equal(capabilities.renameProvider.prepareProvider, true);
    assert.deepEqual([...capabilities.signatureHelpProvider.triggerCharacters].sort(), [' ', ',']);
});

after(async () => {
    if (session) assert.deepEqual(await session.end(), { code: 0, signal: null });
});

// Each edit puts one line in the place of another, in the file `edited`; the run then
// reports one message, in the file `reported`, at `line` and, where the message is about
// one word, at that word's columns. The original line back clears it again. `batch` is
// what the command line prints for the same files: the same message, word for word.
function batchRun(edited, text) {
    const folder = copyWorkspace('batch');
    fs.writeFileSync(path.join(folder, edited), text);
    const run = childProcess.spawnSync(required('QUENDRIX'), ['main.s', 'main.bin'], { cwd: folder, encoding: 'utf8' });
    return run.stderr.split('\n').filter((line) => line !== '');
}

const MESSAGES = [
    {
        name: 'an unknown identifier, at its word, named in the related information',
        edited: 'main.s', at: 4, text: '        mov LIMTI, r10',
        reported: 'main.s', line: 4, columns: [12, 17], message: 'Unknown identifier',
        related: [{ file: 'main.s', line: 4, mentions: 'LIMTI' }],
        batch: 'main.s, line 5: Unknown identifier',
    },
    {
        name: 'an unknown statement word, at the word',
        edited: 'main.s', at: 6, text: '        addd -1, r10',
        reported: 'main.s', line: 6, columns: [8, 12], message: 'Unknown instruction or directive ADDD',
        batch: 'main.s, line 7: Unknown instruction or directive ADDD',
    },
    {
        name: 'an unknown statement word after which UTF-16 and UTF-8 differ, at the word',
        edited: 'main.s', at: 6, text: '        add\u{1F600} -1, r10',
        reported: 'main.s', line: 6, columns: [8, 13], message: 'Unknown instruction or directive ADD\u{1F600}',
        batch: 'main.s, line 7: Unknown instruction or directive ADD\u{1F600}',
    },
    {
        name: 'a message about a line of the included file',
        edited: 'lib.inc', at: 3, text: '        movea LIMIT, r0, r66',
        reported: 'lib.inc', line: 3, message: 'Expected a register',
        batch: 'lib.inc, line 4: Expected a register',
    },
    {
        name: 'a duplicate of a name of the included file, with the first definition',
        edited: 'lib.inc', at: 5, text: 'START:',
        reported: 'main.s', line: 3, columns: [0, 5], message: 'Duplicate identifier',
        related: [{ file: 'lib.inc', line: 5 }],
        batch: 'main.s, line 4: Duplicate identifier',
    },
    {
        name: 'a forward reference that the end of the run does not find, at the line that made it',
        edited: 'main.s', at: 8, text: '        jal FARAWAY',
        reported: 'main.s', line: 8, columns: [12, 19], message: 'At PC = 700000Ch: Unknown identifier FARAWAY',
        batch: 'At PC = 700000Ch: Unknown identifier FARAWAY',
    },
];

for (const edit of MESSAGES) {
    test(`diagnostics: ${edit.name}`, LIMITS, async () => {
        const original = session.text(edit.edited);
        const reported = session.nextDiagnostics(edit.reported);
        session.change(edit.edited, replaceLine(original, edit.at, edit.text));
        let cleared;
        try {
            const diagnostics = await reported;
            assert.equal(diagnostics.length, 1, JSON.stringify(diagnostics));
            const [diagnostic] = diagnostics;
            assert.equal(diagnostic.message, edit.message);
            assert.equal(diagnostic.source, 'quendrix');
            assert.equal(diagnostic.severity, ERROR);
            assert.equal(diagnostic.range.start.line, edit.line);
            assert.equal(diagnostic.range.end.line, edit.line);
            if (edit.columns)
                assert.deepEqual([diagnostic.range.start.character, diagnostic.range.end.character], edit.columns);
            assert.deepEqual(batchRun(edit.edited, replaceLine(original, edit.at, edit.text)), [edit.batch]);
            assert.ok(edit.batch.endsWith(diagnostic.message), 'the message of the command line');
            for (const fact of edit.related || []) {
                const found = (diagnostic.relatedInformation || []).find((info) =>
                    info.location.uri === session.uri(fact.file) && info.location.range.start.line === fact.line
                    && (!fact.mentions || info.message.includes(fact.mentions)));
                assert.ok(found, `related information at ${fact.file}:${fact.line}: ` +
                    JSON.stringify(diagnostic.relatedInformation));
            }
        } finally {
            // The original line back, also after a failure, so that the next tests start clean.
            cleared = session.nextDiagnostics(edit.reported);
            session.change(edit.edited, original);
        }
        assert.deepEqual(await cleared, []);
    });
}

// Hover over an identifier gives its value in hex and decimal and where it was defined;
// over the statement word of an instruction line, the line's address and bytes.
const hex = (digits) => new RegExp(`\\b(0x)?0*${digits}h?\\b`, 'i'); // 0x7000000, 7000000h, ...
// Where a name was defined: the file and its line as people count them (from 1).
const definedAt = (file, line) => new RegExp(`${file.replace('.', '\\.')}\\W+(line\\s+)?${line}\\b`);
const HOVERS = [
    { name: 'a label of the included file', file: 'main.s', at: { line: 8, character: 14 },
        shows: [hex('7000000'), /\b117440512\b/, definedAt('lib.inc', 3)] },
    { name: 'a constant', file: 'lib.inc', at: { line: 3, character: 16 },
        shows: [hex('12C'), /\b300\b/, definedAt('lib.inc', 2)] },
    { name: 'a local label', file: 'main.s', at: { line: 7, character: 14 },
        shows: [hex('7000008'), /\b117440520\b/, definedAt('main.s', 6)] },
    { name: 'a jump', file: 'main.s', at: { line: 8, character: 9 },
        shows: [hex('700000C'), /\bFF AF F4 FF\b/i] },
    { name: 'an instruction of the included file', file: 'lib.inc', at: { line: 3, character: 10 },
        shows: [hex('7000000'), /\bC0 A0 2C 01\b/i] },
];

for (const hover of HOVERS) {
    test(`hover: ${hover.name}`, LIMITS, async () => {
        const result = await session.request('textDocument/hover', hover.file, hover.at);
        assert.ok(result, 'no hover');
        const text = hoverText(result);
        for (const pattern of hover.shows) assert.match(text, pattern);
    });
}

// Go to definition: where each name was defined, across the inclusion.
const DEFINITIONS = [
    { name: 'a label in the included file', file: 'main.s', at: { line: 8, character: 14 },
        target: 'lib.inc', start: { line: 2, character: 0 }, end: { line: 2, character: 6 } },
    { name: 'a constant', file: 'lib.inc', at: { line: 3, character: 15 },
        target: 'lib.inc', start: { line: 1, character: 7 }, end: { line: 1, character: 12 } },
    { name: 'a local label', file: 'main.s', at: { line: 7, character: 13 },
        target: 'main.s', start: { line: 5, character: 0 } },
    { name: 'a label used before the line', file: 'main.s', at: { line: 9, character: 11 },
        target: 'main.s', start: { line: 3, character: 0 }, end: { line: 3, character: 5 } },
];

for (const definition of DEFINITIONS) {
    test(`definition: ${definition.name}`, LIMITS, async () => {
        const result = await session.request('textDocument/definition', definition.file, definition.at);
        const locations = (Array.isArray(result) ? result : [result]).map((location) => ({
            uri: location.targetUri || location.uri,
            range: location.targetSelectionRange || location.range,
        }));
        assert.equal(locations.length, 1, JSON.stringify(result));
        assert.equal(locations[0].uri, session.uri(definition.target));
        assert.deepEqual(locations[0].range.start, definition.start);
        if (definition.end) assert.deepEqual(locations[0].range.end, definition.end);
    });
}

test('references: a label across the inclusion, with its definition', LIMITS, async () => {
    const result = await session.request('textDocument/references', 'lib.inc', { line: 2, character: 3 },
        { context: { includeDeclaration: true } });
    const found = result.map((location) =>
        `${path.basename(location.uri)}:${location.range.start.line}:${location.range.start.character}`).sort();
    assert.deepEqual(found, ['lib.inc:2:0', 'main.s:8:12']);
});

// Rename: the edits, applied to the files, give the sources with the new name.
const RENAMES = [
    { name: 'a label across the inclusion', file: 'main.s', at: { line: 8, character: 15 }, newName: 'ROUTINE',
        range: { start: { line: 8, character: 12 }, end: { line: 8, character: 18 } },
        changed: { 'main.s': [[8, '        jal ROUTINE']], 'lib.inc': [[2, 'ROUTINE:']] } },
    { name: 'a local label within its scope', file: 'main.s', at: { line: 5, character: 2 }, newName: '.again',
        range: { start: { line: 5, character: 0 }, end: { line: 5, character: 5 } },
        changed: { 'main.s': [[5, '.again:'], [7, '        bne .again']] } },
    { name: 'a constant', file: 'lib.inc', at: { line: 1, character: 9 }, newName: 'COUNT',
        range: { start: { line: 1, character: 7 }, end: { line: 1, character: 12 } },
        changed: { 'lib.inc': [[1, '!CONST COUNT, 300'], [3, '        movea COUNT, r0, r6']] } },
];

for (const rename of RENAMES) {
    test(`rename: ${rename.name}`, LIMITS, async () => {
        const prepared = await session.request('textDocument/prepareRename', rename.file, rename.at);
        assert.deepEqual(prepared.range || prepared, rename.range);
        const result = await session.request('textDocument/rename', rename.file, rename.at,
            { newName: rename.newName });
        const edits = editsByFile(result);
        assert.deepEqual(Object.keys(edits).sort(), Object.keys(rename.changed).sort());
        for (const [file, lines] of Object.entries(rename.changed)) {
            const expected = lines.reduce((text, [line, value]) => replaceLine(text, line, value), session.text(file));
            assert.equal(applyEdits(session.text(file), edits[file]), expected, file);
        }
    });
}

test('rename: a local label, not the one of the same name under another label', LIMITS, async () => {
    const original = session.text('main.s');
    const changed = `${original}OTHER:\n.loop:\n        br .loop\n`;
    session.change('main.s', changed);
    try {
        const result = await session.request('textDocument/rename', 'main.s', { line: 7, character: 14 },
            { newName: '.again' });
        const edits = editsByFile(result);
        assert.deepEqual(Object.keys(edits), ['main.s']);
        const expected = replaceLine(replaceLine(changed, 5, '.again:'), 7, '        bne .again');
        assert.equal(applyEdits(changed, edits['main.s']), expected);
    } finally {
        session.change('main.s', original);
    }
});

// Names that statements make, written in place of line 4 of main.s: where the use on line
// 5 is defined, and the text after a rename.
const STATEMENT_NAMES = [
    { name: 'an alias', lines: ['        !ALIAS R10, COUNTER', '        mov 5, COUNTER'],
        use: { line: 5, character: 17 }, defined: [4, 20, 27],
        newName: 'TALLY', renamed: ['        !ALIAS R10, TALLY', '        mov 5, TALLY'] },
    { name: 'a reservation name', lines: ['        !RW BUFFER, 4', '        mov BUFFER, r10'],
        use: { line: 5, character: 14 }, defined: [4, 12, 18],
        newName: 'STORE', renamed: ['        !RW STORE, 4', '        mov STORE, r10'] },
];

for (const named of STATEMENT_NAMES) {
    test(`definition and rename: ${named.name}`, LIMITS, async () => {
        const original = session.text('main.s');
        const changed = replaceLine(original, 4, named.lines.join('\n'));
        session.change('main.s', changed);
        try {
            const result = await session.request('textDocument/definition', 'main.s', named.use);
            const [location] = Array.isArray(result) ? result : [result];
            assert.equal(location.targetUri || location.uri, session.uri('main.s'));
            const [line, start, end] = named.defined;
            assert.deepEqual(location.targetSelectionRange || location.range,
                { start: { line, character: start }, end: { line, character: end } });
            const edit = await session.request('textDocument/rename', 'main.s', named.use, { newName: named.newName });
            assert.equal(applyEdits(changed, editsByFile(edit)['main.s']),
                replaceLine(original, 4, named.renamed.join('\n')));
        } finally {
            session.change('main.s', original);
        }
    });
}

test('rename: an instruction cannot be renamed', LIMITS, async () => {
    let prepared;
    try {
        prepared = await session.request('textDocument/prepareRename', 'main.s', { line: 4, character: 9 });
    } catch (error) {
        prepared = null; // refused with an error answer: as good as no range
    }
    assert.equal(prepared, null);
});

// Completion offers, where a statement word goes, the statement words and instructions
// (the Virtual Boy ones with /V); where an operand goes, the registers, aliases, system
// registers and the names defined at that point of the pass.
function labels(result) {
    return new Set((Array.isArray(result) ? result : result.items).map((item) => item.label.toUpperCase()));
}
const complete = async (file, line, character) =>
    labels(await session.request('textDocument/completion', file, { line, character }));

test('completion: the statement words and instructions', LIMITS, async () => {
    const words = await complete('main.s', 4, 8);
    for (const word of ['MOV', 'MOVEA', 'JAL', 'BNE', 'JMP', 'LDSR', '!INCLUDE', '!CONST', '!IF', '?MOV', '?PUSH', '?DW',
        '?BNE', '?STRING'])
        assert.ok(words.has(word), word);
    assert.ok(!words.has('CLI'), 'a Virtual Boy instruction without /V');
});

test('completion: the registers and the names defined so far', LIMITS, async () => {
    const operands = await complete('main.s', 4, 15);
    for (const word of ['R0', 'R10', 'R31', 'SP', 'LP', 'PSW', 'CHCW', 'LIMIT', 'HELPER', 'START'])
        assert.ok(operands.has(word), word);
    assert.ok(!operands.has('MOV'), 'an instruction among the operands');
    // In the included file, before main.s defines START.
    const inLib = await complete('lib.inc', 3, 14);
    assert.ok(inLib.has('LIMIT') && inLib.has('HELPER'));
    assert.ok(!inLib.has('START'), 'START is defined later in the pass');
});

test('completion: the options of the settings bring the Virtual Boy instructions', LIMITS, async () => {
    const settings = (values) => ({ settings: { quendrix: settingsOf(values) } });
    session.connection.sendNotification('workspace/didChangeConfiguration', settings({ options: ['/V'] }));
    const withV = await complete('main.s', 4, 8);
    for (const word of ['CLI', 'SEI', 'XB', 'MPYHW']) assert.ok(withV.has(word), word);
    session.connection.sendNotification('workspace/didChangeConfiguration', settings({ options: [] }));
    assert.ok(!(await complete('main.s', 4, 8)).has('CLI'));
});

test('document symbols: the labels and constants, local labels under their label', LIMITS, async () => {
    const tree = (symbols) => symbols.map((symbol) =>
        [symbol.name.toUpperCase(), symbol.selectionRange.start.line, tree(symbol.children || [])]);
    const inMain = await session.connection.sendRequest('textDocument/documentSymbol',
        { textDocument: { uri: session.uri('main.s') } });
    assert.deepEqual(tree(inMain), [['START', 3, [['.LOOP', 5, []]]]]);
    const inLib = await session.connection.sendRequest('textDocument/documentSymbol',
        { textDocument: { uri: session.uri('lib.inc') } });
    assert.deepEqual(tree(inLib).map(([name, line]) => [name, line]), [['LIMIT', 1], ['HELPER', 2]]);
});

test('workspace symbols: a name of the included file, found by its start', LIMITS, async () => {
    const found = await session.connection.sendRequest('workspace/symbol', { query: 'HELP' });
    const helper = found.find((symbol) => symbol.name.toUpperCase() === 'HELPER');
    assert.ok(helper, JSON.stringify(found));
    assert.equal(helper.location.uri, session.uri('lib.inc'));
    assert.equal(helper.location.range.start.line, 2);
});

test('folding: an !IF block', LIMITS, async () => {
    const original = session.text('main.s');
    // The server takes the messages in order: the request sees the changed text.
    session.change('main.s', replaceLine(original, 4, '        !IF 1\n        mov 5, r10\n        !ENDIF'));
    const ranges = await session.connection.sendRequest('textDocument/foldingRange',
        { textDocument: { uri: session.uri('main.s') } });
    assert.equal(ranges.length, 1, JSON.stringify(ranges));
    assert.equal(ranges[0].startLine, 4);
    // From the !IF line to the line before its !ENDIF, or to the !ENDIF itself.
    assert.ok([5, 6].includes(ranges[0].endLine), JSON.stringify(ranges));
    session.change('main.s', original);
});

test('signature help: the operand forms of the row, at the operand being typed', LIMITS, async () => {
    for (const [character, active] of [[14, 0], [22, 1], [26, 2]]) {
        const help = await session.request('textDocument/signatureHelp', 'lib.inc', { line: 3, character });
        const signature = help.signatures[help.activeSignature || 0];
        assert.match(signature.label, /^MOVEA\b/i);
        assert.equal(signature.parameters.length, 3);
        assert.equal(signature.activeParameter ?? help.activeParameter, active, `character ${character}`);
    }
});

// Positions and files that do not exist: an answer (empty or an error), and the server
// goes on answering.
test('robustness: positions past the end and files that do not exist', LIMITS, async () => {
    const odd = [
        ['textDocument/hover', 'main.s', { line: 99, character: 0 }],
        ['textDocument/hover', 'main.s', { line: 4, character: 300 }],
        ['textDocument/definition', 'main.s', { line: 99, character: 5 }],
        ['textDocument/completion', 'lib.inc', { line: 4, character: 999 }],
        ['textDocument/references', 'nothere.s', { line: 0, character: 0 }, { context: { includeDeclaration: true } }],
        ['textDocument/rename', 'main.s', { line: -1, character: 0 }, { newName: 'X' }],
        ['textDocument/signatureHelp', 'nothere.s', { line: 3, character: 3 }],
    ];
    for (const [method, file, position, extra] of odd) {
        await session.request(method, file, position, extra).catch((error) => {
            assert.ok(error.code, `${method}: ${error.message}`);
        });
        const hover = await session.request('textDocument/hover', 'main.s', { line: 8, character: 14 });
        assert.match(hoverText(hover), /\b117440512\b/, `after ${method} at ${JSON.stringify(position)}`);
    }
});

// A file that is not open is read from the disk, again when it changes there; a file that
// leaves the run has its diagnostics cleared.
test('diagnostics: a file changed on disk, then no longer included', LIMITS, async () => {
    // The server has asked to hear of every file of the workspace (VS Code's client relies
    // on that); the test sends the notification as the client would.
    const watching = session.registrations.filter((r) => r.method === 'workspace/didChangeWatchedFiles');
    assert.deepEqual(watching.flatMap((r) => r.registerOptions.watchers.map((w) => w.globPattern)), ['**/*']);
    const lib = path.join(session.folder, 'lib.inc');
    const original = fs.readFileSync(lib, 'utf8');
    session.close('lib.inc');
    fs.writeFileSync(lib, replaceLine(original, 4, '        jmp [r32]'));
    const damaged = session.nextDiagnostics('lib.inc');
    session.connection.sendNotification('workspace/didChangeWatchedFiles',
        { changes: [{ uri: session.uri('lib.inc'), type: 2 }] });
    const diagnostics = await damaged;
    assert.deepEqual(diagnostics.map((d) => [d.range.start.line, d.message]),
        [[4, 'Expected "JMP register" or "JMP [register]"']]);

    const main = session.text('main.s');
    const cleared = session.nextDiagnostics('lib.inc');
    session.change('main.s', replaceLine(main, 2, '; no inclusion'));
    assert.deepEqual(await cleared, []);

    fs.writeFileSync(lib, original);
    const restored = session.nextDiagnostics('main.s');
    session.change('main.s', main);
    assert.deepEqual(await restored, []);
    session.open('lib.inc');
});

// An included file that vanishes from the disk: the inclusion's message at the name in the
// !INCLUDE line, and the forward reference it left unresolved (the jump, 6 bytes further
// up without the 6 bytes of lib.inc); back again, all is clean.
test('diagnostics: an included file that vanishes from the disk, then comes back', LIMITS, async () => {
    const lib = path.join(session.folder, 'lib.inc');
    const original = fs.readFileSync(lib, 'utf8');
    session.close('lib.inc');
    fs.rmSync(lib);
    const missing = session.nextDiagnostics('main.s');
    session.connection.sendNotification('workspace/didChangeWatchedFiles',
        { changes: [{ uri: session.uri('lib.inc'), type: 3 }] });
    const where = (d) => [d.range.start.line, d.range.start.character, d.range.end.character, d.message];
    assert.deepEqual((await missing).map(where).sort(), [
        [2, 18, 25, "Can't open lib.inc for inclusion"],
        [8, 12, 18, 'At PC = 7000006h: Unknown identifier HELPER'],
    ]);

    fs.writeFileSync(lib, original);
    const back = session.nextDiagnostics('main.s');
    session.connection.sendNotification('workspace/didChangeWatchedFiles',
        { changes: [{ uri: session.uri('lib.inc'), type: 1 }] });
    assert.deepEqual(await back, []);
    session.open('lib.inc');
});

// The settings, each in a session of its own: which file is the main one, where included
// files are found, the options. `check` runs once the opened files are assembled.
const SETTINGS = [
    {
        name: 'no main file: the included file opened alone is a main file',
        values: {}, open: 'lib.inc',
        async check(server) {
            const text = hoverText(await server.request('textDocument/hover', 'lib.inc', { line: 3, character: 10 }));
            assert.match(text, /\bC0 A0 2C 01\b/i);
            assert.doesNotMatch(text, hex('7000000'), 'assembled from 0, without the !ORG of main.s');
        },
    },
    {
        name: 'the main file, which includes the file opened alone',
        values: { mainFile: 'main.s' }, open: 'lib.inc',
        async check(server) {
            const text = hoverText(await server.request('textDocument/hover', 'lib.inc', { line: 3, character: 10 }));
            assert.match(text, hex('7000000'));
        },
    },
    {
        name: 'the folder from which included files are found',
        values: { includeFolder: 'include' }, places: { 'lib.inc': 'include/lib.inc' }, open: 'main.s',
        diagnostics: [],
        async check(server) {
            const result = await server.request('textDocument/definition', 'main.s', { line: 8, character: 14 });
            const [location] = Array.isArray(result) ? result : [result];
            assert.equal(location.targetUri || location.uri, server.uri('include/lib.inc'));
        },
    },
    {
        name: 'the options, /V for a Virtual Boy instruction',
        values: { options: ['/V'] }, open: 'main.s', edit: [4, '        cli'], diagnostics: [],
    },
    {
        name: 'no options: a Virtual Boy instruction is refused',
        values: {}, open: 'main.s', edit: [4, '        cli'],
        diagnostics: [[4, 'Virtual Boy instruction and no V option']],
    },
];

for (const setting of SETTINGS) {
    test(`settings: ${setting.name}`, LIMITS, async () => {
        const server = new Session(copyWorkspace('settings', setting.places));
        try {
            await server.initialize(settingsOf(setting.values));
            let text = server.text(setting.open);
            if (setting.edit) text = replaceLine(text, ...setting.edit);
            const published = server.nextDiagnostics(setting.open);
            server.open(setting.open, text);
            const diagnostics = await published;
            if (setting.diagnostics)
                assert.deepEqual(diagnostics.map((d) => [d.range.start.line, d.message]), setting.diagnostics);
            if (setting.check) await setting.check(server);
        } finally {
            await server.end();
        }
    });
}

// Damaged input, written to the server as raw bytes: each gets an error answer (a
// notification none), and the server goes on to answer the well-formed request that
// follows it.
function frame(body, header = `Content-Length: ${Buffer.byteLength(body)}`) {
    return `${header}\r\n\r\n${body}`;
}
const request = (id, method, params = {}) => JSON.stringify({ jsonrpc: '2.0', id, method, params });
const INITIALIZE = request(1, 'initialize', { processId: null, rootUri: null, capabilities: {} });
const INITIALIZED = JSON.stringify({ jsonrpc: '2.0', method: 'initialized', params: {} });
const SYMBOLS = request(99, 'workspace/symbol', { query: '' });

const DAMAGED = [
    { name: 'malformed JSON', before: [INITIALIZE, INITIALIZED],
        bytes: frame('{"jsonrpc":"2.0","id":5,"method":'), answer: { id: null, code: -32700 } },
    { name: 'a body that is no JSON-RPC message', before: [INITIALIZE, INITIALIZED],
        bytes: frame('"hello"'), answer: { id: null } },
    { name: 'an unknown method', before: [INITIALIZE, INITIALIZED],
        bytes: frame(request(5, 'quendrix/noSuchMethod')), answer: { id: 5, code: -32601 } },
    { name: 'an unknown notification, which has no answer', before: [INITIALIZE, INITIALIZED],
        bytes: frame(JSON.stringify({ jsonrpc: '2.0', method: 'quendrix/noSuchNotice', params: {} })), answer: null },
    { name: 'a Content-Length that is no number', before: [INITIALIZE, INITIALIZED],
        bytes: frame('{}', 'Content-Length: two'), answer: { id: null } },
    { name: 'no Content-Length', before: [INITIALIZE, INITIALIZED],
        bytes: frame('{}', 'Content-Type: application/vscode-jsonrpc; charset=utf-8'), answer: { id: null } },
    { name: 'a Content-Length shorter than the body', before: [INITIALIZE, INITIALIZED],
        bytes: frame(request(5, 'shutdown'), 'Content-Length: 10'), answer: { id: null, code: -32700 } },
    { name: 'a request before initialize', before: [],
        bytes: frame(request(5, 'workspace/symbol', { query: '' })), answer: { id: 5, code: -32002 },
        after: [INITIALIZE, INITIALIZED] },
];

for (const damaged of DAMAGED) {
    test(`robustness: ${damaged.name}`, LIMITS, async () => {
        const raw = new Session(copyWorkspace('raw'), { raw: true });
        const answers = [];
        const arrived = new Promise((resolve) => raw.reader.listen((message) => {
            if ('id' in message && !('method' in message)) answers.push(message);
            if (message.id === 99) resolve();
        }));
        const write = (text) => raw.child.stdin.write(text);
        for (const message of damaged.before) write(frame(message));
        write(damaged.bytes);
        for (const message of damaged.after || []) write(frame(message));
        write(frame(SYMBOLS));
        try {
            await within(arrived, 'the answer to the request after the damage');
        } catch (error) {
            raw.kill();
            throw error;
        }

        const errors = answers.filter((answer) => answer.error);
        assert.equal(errors.length, damaged.answer ? 1 : 0, JSON.stringify(answers));
        if (damaged.answer) {
            assert.equal(errors[0].id, damaged.answer.id);
            if (damaged.answer.code) assert.equal(errors[0].error.code, damaged.answer.code);
        }
        const symbols = answers.find((answer) => answer.id === 99);
        assert.ok(Array.isArray(symbols.result), JSON.stringify(symbols));

        write(frame(request(100, 'shutdown')));
        write(frame(JSON.stringify({ jsonrpc: '2.0', method: 'exit' })));
        const status = await within(raw.exited, 'the end after exit').finally(() => raw.kill());
        assert.deepEqual(status, { code: 0, signal: null });
    });
}
