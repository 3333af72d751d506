'use strict';
// A session with quendrix-lsp over its standard input and output, through the protocol
// library that the extension's language client is built on, on a fresh copy of the test
// workspace (editors/tests/lsp_workspace).

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const protocol = require('vscode-languageserver-protocol/node');
const { EDITORS, required } = require('./shared');

const WORKSPACE = path.join(EDITORS, 'tests', 'lsp_workspace');
const WAIT_MS = 10000;

// The promise's value, or an error after WAIT_MS that names what did not come.
function within(promise, what) {
    let timer;
    const late = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(`${what}: nothing within ${WAIT_MS} ms`)), WAIT_MS);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// A fresh copy of the workspace's sources, named after the test; `places` may put a file
// elsewhere in it (a name relative to the folder).
function copyWorkspace(name, places = {}) {
    const folder = path.join(required('QUENDRIX_TEST_WORK'), 'lsp', name);
    fs.rmSync(folder, { recursive: true, force: true });
    for (const file of ['main.s', 'lib.inc']) {
        const target = path.join(folder, places[file] || file);
        fs.mkdirSync(path.dirname(target), { recursive: true });
        fs.copyFileSync(path.join(WORKSPACE, file), target);
    }
    return folder;
}

// A text with its line number `line` (from 0) replaced; `text` undefined removes the line.
function replaceLine(source, line, text) {
    const lines = source.split('\n');
    if (text === undefined) lines.splice(line, 1);
    else lines[line] = text;
    return lines.join('\n');
}

// Applies the TextEdits of one file to its text (positions in UTF-16 units, as JavaScript
// strings count them), the last edit first.
function applyEdits(source, edits) {
    const offset = ({ line, character }) => {
        const lines = source.split('\n');
        return lines.slice(0, line).reduce((sum, text) => sum + text.length + 1, 0) + character;
    };
    const sorted = [...edits].sort((a, b) => offset(b.range.start) - offset(a.range.start));
    let result = source;
    for (const edit of sorted)
        result = result.slice(0, offset(edit.range.start)) + edit.newText + result.slice(offset(edit.range.end));
    return result;
}

// The TextEdits of a WorkspaceEdit by file name, from `changes` or `documentChanges`.
function editsByFile(workspaceEdit) {
    const byFile = {};
    const add = (uri, edits) => {
        const name = path.basename(new URL(uri).pathname);
        byFile[name] = (byFile[name] || []).concat(edits);
    };
    for (const [uri, edits] of Object.entries(workspaceEdit.changes || {})) add(uri, edits);
    for (const change of workspaceEdit.documentChanges || []) add(change.textDocument.uri, change.edits);
    return byFile;
}

// The text of a hover's contents, whichever of the protocol's forms it has.
function hoverText(hover) {
    const part = (content) => (typeof content === 'string' ? content : content.value);
    const { contents } = hover;
    return Array.isArray(contents) ? contents.map(part).join('\n') : part(contents);
}

// A running server. `raw`: no protocol connection, for a test that writes bytes of its own
// and reads the answers through `reader`.
class Session {
    constructor(folder, { raw = false } = {}) {
        this.folder = folder;
        this.versions = new Map();
        this.waiters = [];
        this.stderr = ''; // what the server wrote there, for the message of a failure
        this.child = childProcess.spawn(required('QUENDRIX_LSP'), [], { stdio: ['pipe', 'pipe', 'pipe'] });
        this.child.stderr.on('data', (chunk) => { this.stderr += chunk; });
        this.exited = new Promise((resolve) => {
            this.child.on('exit', (code, signal) => resolve({ code, signal }));
            this.child.on('error', (error) => resolve({ code: null, signal: null, error: error.message }));
        });
        if (raw) {
            this.reader = new protocol.StreamMessageReader(this.child.stdout);
            return;
        }
        this.connection = protocol.createProtocolConnection(
            new protocol.StreamMessageReader(this.child.stdout),
            new protocol.StreamMessageWriter(this.child.stdin));
        this.connection.onNotification('textDocument/publishDiagnostics', (params) => {
            const waiter = this.waiters.findIndex((w) => w.uri === params.uri);
            if (waiter < 0) return;
            const [{ resolve, timer }] = this.waiters.splice(waiter, 1);
            clearTimeout(timer);
            resolve(params.diagnostics);
        });
        // What the server asks of its client: the registrations are kept, the rest answered
        // with nothing.
        this.registrations = [];
        this.connection.onRequest('client/registerCapability', (params) => {
            this.registrations.push(...params.registrations);
            return null;
        });
        this.connection.onRequest(() => null);
        this.connection.listen();
    }

    uri(file) {
        return pathToFileURL(path.join(this.folder, file)).href;
    }

    text(file) {
        return fs.readFileSync(path.join(this.folder, file), 'utf8');
    }

    async initialize(settings = {}) {
        const root = pathToFileURL(this.folder).href;
        const result = await this.connection.sendRequest('initialize', {
            processId: process.pid,
            rootUri: root,
            workspaceFolders: [{ uri: root, name: 'workspace' }],
            capabilities: {
                textDocument: {
                    publishDiagnostics: { relatedInformation: true },
                    hover: { contentFormat: ['markdown', 'plaintext'] },
                    documentSymbol: { hierarchicalDocumentSymbolSupport: true },
                    rename: { prepareSupport: true },
                },
                workspace: { configuration: false, workspaceFolders: true,
                    didChangeWatchedFiles: { dynamicRegistration: true } },
                general: { positionEncodings: ['utf-16'] },
            },
            initializationOptions: settings,
        });
        this.connection.sendNotification('initialized', {});
        return result;
    }

    // The next diagnostics that the server publishes for the file, from now on.
    nextDiagnostics(file) {
        const uri = this.uri(file);
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.waiters = this.waiters.filter((w) => w.timer !== timer);
                reject(new Error(`no diagnostics for ${file} within ${WAIT_MS} ms` +
                    (this.stderr ? `; the server wrote: ${this.stderr}` : '')));
            }, WAIT_MS);
            this.waiters.push({ uri, resolve, timer });
        });
    }

    open(file, text = this.text(file)) {
        this.versions.set(file, 1);
        this.connection.sendNotification('textDocument/didOpen',
            { textDocument: { uri: this.uri(file), languageId: 'quendrix', version: 1, text } });
    }

    change(file, text) {
        const version = this.versions.get(file) + 1;
        this.versions.set(file, version);
        this.connection.sendNotification('textDocument/didChange',
            { textDocument: { uri: this.uri(file), version }, contentChanges: [{ text }] });
    }

    close(file) {
        this.versions.delete(file);
        this.connection.sendNotification('textDocument/didClose', { textDocument: { uri: this.uri(file) } });
    }

    request(method, file, position, extra = {}) {
        return this.connection.sendRequest(method, { textDocument: { uri: this.uri(file) }, position, ...extra });
    }

    // shutdown and exit, as a client ends a session: the server ends with status 0. A
    // server that does not end is killed.
    async end() {
        try {
            await within(this.connection.sendRequest('shutdown'), 'the answer to shutdown');
            this.connection.sendNotification('exit');
            return await within(this.exited, 'the end after exit');
        } finally {
            this.connection.dispose();
            this.kill();
        }
    }

    kill() {
        if (this.child.exitCode === null && this.child.signalCode === null) this.child.kill('SIGKILL');
    }
}

module.exports = { Session, applyEdits, copyWorkspace, editsByFile, hoverText, replaceLine, within };
