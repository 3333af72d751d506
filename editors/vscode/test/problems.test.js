'use strict';
// The problem matchers of package.json on the messages of real runs of the assembler on
// damaged sources (editors/tests/damaged_runs.json): as the assembler prints them, and as
// the extension's task shows them.

const assert = require('node:assert/strict');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { test } = require('node:test');
const extension = require('../extension');
const { EDITORS, required } = require('./shared');

const MANIFEST = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'package.json'), 'utf8'));
const MATCHERS = MANIFEST.contributes.problemMatchers;
const RUNS = JSON.parse(fs.readFileSync(path.join(EDITORS, 'tests', 'damaged_runs.json'), 'utf8')).runs;

// The problems that VS Code makes of one line with the matchers, as it applies them: each
// matcher's pattern on its own, a file relative to the folder of the open file (the
// "autoDetect" location with ${fileDirname}), a message of kind "file" without a line.
function problemsOf(line, folder) {
    const problems = [];
    for (const matcher of MATCHERS) {
        assert.deepEqual(matcher.fileLocation, ['autoDetect', '${fileDirname}']);
        const { regexp, file, line: lineGroup, message, kind } = matcher.pattern;
        const match = new RegExp(regexp).exec(line);
        if (!match || !match[file] || !match[message]) continue;
        const name = match[file].trim();
        problems.push({
            matcher: matcher.name,
            file: path.isAbsolute(name) ? name : path.join(folder, name),
            line: kind === 'file' ? undefined : Number(match[lineGroup]),
            text: match[message],
        });
    }
    return problems;
}

// A fresh folder with the run's files and folders.
function prepare(run) {
    const folder = path.join(required('QUENDRIX_TEST_WORK'), 'vscode', run.name.replace(/\W+/g, '-'));
    fs.rmSync(folder, { recursive: true, force: true });
    for (const [name, lines] of Object.entries(run.files)) {
        fs.mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
        fs.writeFileSync(path.join(folder, name), lines.map((line) => `${line}\n`).join(''));
    }
    for (const name of run.folders || []) fs.mkdirSync(path.join(folder, name), { recursive: true });
    fs.mkdirSync(folder, { recursive: true });
    return folder;
}

// Runs the task's terminal as VS Code would: opens it and collects what it writes.
function runTerminal(run) {
    const vscode = { EventEmitter: FakeEmitter };
    const terminal = new extension.AssembleTerminal(vscode, run);
    let text = '';
    terminal.onDidWrite((data) => { text += data; });
    return new Promise((resolve) => {
        terminal.onDidClose((status) => resolve({ status, lines: text.split('\r\n').slice(0, -1) }));
        terminal.open();
    });
}

class FakeEmitter {
    constructor() {
        this.listeners = [];
        this.event = (listener) => { this.listeners.push(listener); };
    }
    fire(value) {
        for (const listener of this.listeners) listener(value);
    }
}

for (const run of RUNS) {
    test(`the assembler's own messages: ${run.name}`, () => {
        const folder = prepare(run);
        const result = childProcess.spawnSync(required('QUENDRIX'),
            [run.source, extension.outputName(run.source), ...run.options], { cwd: folder, encoding: 'utf8' });
        assert.equal(result.status, 1);
        const lines = result.stderr.replace(/\n$/, '').split('\n');
        assert.equal(lines.length, run.expect.length, result.stderr);
        lines.forEach((line, i) => {
            const expected = run.expect[i];
            // A message about a line is read by $quendrix; the others name no file and
            // make no problem of their own (the task shows them with the file's name).
            const wanted = expected.file === undefined ? [] : [{ matcher: 'quendrix',
                file: path.join(folder, expected.file), line: expected.line, text: expected.text }];
            assert.deepEqual(problemsOf(line, folder), wanted, line);
            if (expected.file === undefined) assert.equal(line, expected.text);
        });
        for (const line of result.stdout.split('\n')) assert.deepEqual(problemsOf(line, folder), [], line);
    });

    test(`the task's messages: ${run.name}`, async () => {
        const folder = prepare(run);
        const { status, lines } = await runTerminal({ program: required('QUENDRIX'),
            sourcePath: path.join(folder, run.source), options: run.options });
        assert.equal(status, 1);
        const problems = lines.flatMap((line) => problemsOf(line, folder));
        assert.deepEqual(problems, run.expect.map((expected) => ({
            matcher: expected.file === undefined ? 'quendrix-run' : 'quendrix',
            file: path.join(folder, expected.file === undefined ? run.source : expected.file),
            line: expected.line,
            text: expected.text,
        })));
        // The command line comes first, and every line makes one problem at most.
        assert.equal(lines[0], `> ${required('QUENDRIX')} ${run.source} ${extension.outputName(run.source)}` +
            run.options.map((option) => ` ${option}`).join(''));
        for (const line of lines) assert.ok(problemsOf(line, folder).length <= 1, line);
    });
}

test('a program that cannot be started is a problem on the open file', async () => {
    const folder = prepare({ name: 'no program', files: { 'main.s': ['        nop'] } });
    const { status, lines } = await runTerminal({ program: path.join(folder, 'no-such-program'),
        sourcePath: path.join(folder, 'main.s'), options: [] });
    assert.equal(status, 1);
    const problems = lines.flatMap((line) => problemsOf(line, folder));
    assert.equal(problems.length, 1);
    assert.equal(problems[0].file, path.join(folder, 'main.s'));
    assert.match(problems[0].text, /^Cannot run .*no-such-program: /);
});

test('a clean run makes no problem and ends with status 0', async () => {
    const folder = prepare({ name: 'clean', files: { 'main.s': ['        !CONST N, 2', '        nop'] } });
    const { status, lines } = await runTerminal({ program: required('QUENDRIX'),
        sourcePath: path.join(folder, 'main.s'), options: ['/L'] });
    assert.equal(status, 0);
    assert.deepEqual(lines.slice(1), ['N = 2h']);
    assert.deepEqual(fs.readFileSync(path.join(folder, 'main.bin')), Buffer.from([0x00, 0x9A]));
});

test('without an open file the task says so and fails', async () => {
    const { status, lines } = await runTerminal({ program: 'quendrix', sourcePath: undefined, options: [] });
    assert.equal(status, 1);
    assert.deepEqual(lines, ['No source file is open in the editor to assemble.']);
});

test('the task assembles the open file, saved first, with the options of its definition', async () => {
    const made = {};
    let saved = false;
    const settings = { program: '/opt/quendrix', options: ['/L'] };
    const vscode = {
        EventEmitter: FakeEmitter,
        CustomExecution: class { constructor(callback) { made.callback = callback; } },
        Task: class { constructor(...args) { made.task = args; } },
        TaskScope: { Workspace: 'workspace' },
        TaskGroup: { Build: 'build' },
        window: { activeTextEditor: { document: { uri: { scheme: 'file', fsPath: '/src/game.s' },
            isDirty: true, save: async () => { saved = true; } } } },
        workspace: { getConfiguration: (section) => ({ get: (key) => section === 'quendrix' ? settings[key] : undefined }) },
    };
    const task = extension.assembleTask(vscode, { type: 'quendrix', assemblerOptions: ['/V'] });
    const [definition, scope, name, source, , matchers] = made.task;
    assert.deepEqual([definition, scope, name, source, matchers], [{ type: 'quendrix', assemblerOptions: ['/V'] },
        'workspace', 'assemble the open file', 'quendrix', ['$quendrix', '$quendrix-run']]);
    assert.equal(task.group, 'build');
    for (const matcher of matchers) assert.ok(MATCHERS.some((m) => `$${m.name}` === matcher), matcher);
    const terminal = await made.callback();
    assert.ok(saved);
    assert.deepEqual(terminal.run, { program: '/opt/quendrix', sourcePath: '/src/game.s', options: ['/V'] });

    extension.assembleTask(vscode, { type: 'quendrix' });
    assert.deepEqual((await made.callback()).run.options, ['/L']);
});

test('the output file takes the name of the source with .bin', () => {
    assert.equal(extension.outputName('game.s'), 'game.bin');
    assert.equal(extension.outputName('my.game.inc'), 'my.game.bin');
    assert.equal(extension.outputName('README'), 'README.bin');
    assert.equal(extension.outputName('same.bin'), 'same.bin');
});
