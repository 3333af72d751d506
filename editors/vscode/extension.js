'use strict';
// The task "quendrix: assemble the open file": runs the assembler on the file of the active
// editor, in that file's folder (where "!INCLUDE" and "!INCRAW" names are looked up), into
// a .bin file of the same name beside it.
//
// The terminal shows the assembler's output as it prints it, with one change: a message
// that names no file and line (an "At PC = ...h:" message at the end of the run, or one
// about the options, the files or an inclusion) is shown after the name of the assembled
// file. The problem matcher $quendrix reads the messages about a line, $quendrix-run the
// others, and places them on the assembled file.
//
// Activation also starts the language server (language-server.js), which shows the
// messages as you type; the task stays for the batch run.

const childProcess = require('child_process');
const path = require('path');
const { startLanguageServer } = require('./language-server');

const TASK_TYPE = 'quendrix';
const TASK_NAME = 'assemble the open file';
const PROBLEM_MATCHERS = ['$quendrix', '$quendrix-run'];
const LOCATED = /^.*?, line \d+: /;

// A line of the assembler's standard error as the terminal shows it.
function taskLine(line, sourceName) {
    return LOCATED.test(line) ? line : `${sourceName}: ${line}`;
}

// The output file of a source file: its name with ".bin" for its extension.
function outputName(sourceName) {
    const extension = path.extname(sourceName);
    return sourceName.slice(0, sourceName.length - extension.length) + '.bin';
}

// Cuts a stream's text into lines, also when a line arrives in pieces.
class LineReader {
    constructor(onLine) {
        this.onLine = onLine;
        this.rest = '';
    }
    push(chunk) {
        const lines = (this.rest + chunk).split('\n');
        this.rest = lines.pop();
        for (const line of lines) this.onLine(line.replace(/\r$/, ''));
    }
    end() {
        if (this.rest !== '') this.onLine(this.rest.replace(/\r$/, ''));
        this.rest = '';
    }
}

// The task's terminal: one run of the assembler. `run` holds the program, the source
// file's full path (none when no file is open) and the options.
class AssembleTerminal {
    constructor(vscode, run) {
        this.run = run;
        this.writeEmitter = new vscode.EventEmitter();
        this.closeEmitter = new vscode.EventEmitter();
        this.onDidWrite = this.writeEmitter.event;
        this.onDidClose = this.closeEmitter.event;
        this.child = undefined;
        this.closed = false;
    }

    open() {
        const { program, sourcePath, options } = this.run;
        if (!sourcePath) {
            this.writeLine('No source file is open in the editor to assemble.');
            this.finish(1);
            return;
        }
        const sourceName = path.basename(sourcePath);
        const args = [sourceName, outputName(sourceName), ...options];
        this.writeLine(`> ${[program, ...args].join(' ')}`);
        const stdout = new LineReader((line) => this.writeLine(line));
        const stderr = new LineReader((line) => this.writeLine(taskLine(line, sourceName)));
        this.child = childProcess.spawn(program, args, { cwd: path.dirname(sourcePath) });
        this.child.stdout.on('data', (chunk) => stdout.push(chunk.toString()));
        this.child.stderr.on('data', (chunk) => stderr.push(chunk.toString()));
        this.child.on('error', (error) => {
            this.writeLine(taskLine(`Cannot run ${program}: ${error.message}`, sourceName));
            this.finish(1);
        });
        this.child.on('close', (status) => {
            stdout.end();
            stderr.end();
            this.finish(status === null ? 1 : status);
        });
    }

    close() {
        if (this.child && this.child.exitCode === null) this.child.kill();
    }

    writeLine(text) {
        this.writeEmitter.fire(`${text}\r\n`);
    }

    finish(status) {
        if (this.closed) return;
        this.closed = true;
        this.closeEmitter.fire(status);
    }
}

function assembleTask(vscode, definition) {
    const execution = new vscode.CustomExecution(async () => {
        const settings = vscode.workspace.getConfiguration('quendrix');
        const editor = vscode.window.activeTextEditor;
        const document = editor ? editor.document : undefined;
        let sourcePath;
        if (document && document.uri.scheme === 'file') {
            if (document.isDirty) await document.save();
            sourcePath = document.uri.fsPath;
        }
        return new AssembleTerminal(vscode, {
            program: settings.get('program') || 'quendrix',
            sourcePath,
            options: definition.assemblerOptions || settings.get('options') || [],
        });
    });
    const task = new vscode.Task(definition, vscode.TaskScope.Workspace, TASK_NAME, TASK_TYPE,
        execution, PROBLEM_MATCHERS);
    task.group = vscode.TaskGroup.Build;
    return task;
}

let languageServer;

function activate(context) {
    const vscode = require('vscode');
    context.subscriptions.push(vscode.tasks.registerTaskProvider(TASK_TYPE, {
        provideTasks: () => [assembleTask(vscode, { type: TASK_TYPE })],
        resolveTask: (task) =>
            task.definition.type === TASK_TYPE ? assembleTask(vscode, task.definition) : undefined,
    }));
    languageServer = startLanguageServer(vscode, context);
    return languageServer;
}

function deactivate() {
    return languageServer ? languageServer.stop() : undefined;
}

module.exports = { activate, deactivate, assembleTask, AssembleTerminal, taskLine, outputName };
