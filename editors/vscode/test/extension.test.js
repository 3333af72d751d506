'use strict';
// The extension as VS Code activates it, with its real language client
// (vscode-languageclient) and the real quendrix-lsp: VS Code itself is a stand-in that
// answers every call with another stand-in, with the settings of each test and the
// workspace folder of editors/tests/lsp_workspace. The settings reach the server when it
// starts and when they change; deactivation stops it; a program that cannot be started
// gives one error message, and the extension goes on.

const assert = require('node:assert/strict');
const Module = require('module');
const { pathToFileURL } = require('url');
const path = require('path');
const { test } = require('node:test');
const { copyWorkspace, within } = require('./lsp_session');
const { changeSettings, required } = require('./shared');

// A stand-in for anything: a property is another stand-in, a call or `new` gives one.
function anything() {
    return new Proxy(function stand() {}, {
        get(target, key) {
            if (key === 'then' || typeof key === 'symbol') return undefined; // not a promise
            if (!(key in target)) target[key] = anything();
            return target[key];
        },
        apply: () => anything(),
        construct: () => anything(),
    });
}

// VS Code with the settings `values` (keys below "quendrix.") on a workspace folder.
function fakeVscode(folder, values) {
    const vscode = anything();
    const listeners = [];
    const errors = [];
    const uri = { scheme: 'file', fsPath: folder, path: folder, toString: () => pathToFileURL(folder).href };
    Object.assign(vscode, { version: '1.90.0' });
    Object.assign(vscode.workspace, {
        workspaceFolders: [{ uri, name: 'workspace', index: 0 }],
        textDocuments: [],
        getConfiguration: () => ({ get: (key) => values[key] }),
        onDidChangeConfiguration: (listener) => {
            listeners.push(listener);
            return { dispose() {} };
        },
    });
    vscode.window.showErrorMessage = (message) => {
        errors.push(message);
        return Promise.resolve(undefined); // no button chosen
    };
    return {
        vscode, errors,
        change: (changed) => changeSettings(values, changed, listeners),
    };
}

// The module "vscode" for the extension and its client: the stand-in of the test.
let vscodeModule;
const load = Module._load;
Module._load = function (request, ...rest) {
    return request === 'vscode' ? vscodeModule : load.call(this, request, ...rest);
};

// The extension's module with its language client, loaded afresh for `vscode`.
function loadExtension(vscode) {
    vscodeModule = vscode;
    for (const key of Object.keys(require.cache))
        if (key.includes('vscode-languageclient') || [path.join(__dirname, '..', 'extension.js'),
            path.join(__dirname, '..', 'language-server.js')].includes(key))
            delete require.cache[key];
    return require('../extension');
}

async function completions(client, folder) {
    const uri = pathToFileURL(path.join(folder, 'main.s')).href;
    const result = await client.sendRequest('textDocument/completion',
        { textDocument: { uri }, position: { line: 4, character: 8 } });
    return new Set((Array.isArray(result) ? result : result.items).map((item) => item.label.toUpperCase()));
}

test('the activated extension starts the server with its settings, passes changes on, stops it', async () => {
    const folder = copyWorkspace('extension');
    const fake = fakeVscode(folder, { 'languageServer.path': required('QUENDRIX_LSP'), options: ['/V'] });
    const extension = loadExtension(fake.vscode);
    const api = extension.activate({ subscriptions: [] });
    await within(api.started, 'the start of the server');
    const client = api.client();
    assert.ok(client.isRunning(), fake.errors.join('\n'));

    const text = require('fs').readFileSync(path.join(folder, 'main.s'), 'utf8');
    client.sendNotification('textDocument/didOpen', { textDocument:
        { uri: pathToFileURL(path.join(folder, 'main.s')).href, languageId: 'quendrix', version: 1, text } });
    assert.ok((await completions(client, folder)).has('CLI'), '/V of the settings at the start');
    await fake.change({ options: [] });
    assert.ok(!(await completions(client, folder)).has('CLI'), 'no /V after the change');

    await within(extension.deactivate(), 'the end of the server');
    assert.ok(!client.isRunning());
});

test('a program that cannot be started: one error message, and the extension goes on', async () => {
    const fake = fakeVscode(copyWorkspace('extension'), { 'languageServer.path': '/nonexistent/quendrix-lsp' });
    const extension = loadExtension(fake.vscode);
    const api = extension.activate({ subscriptions: [] });
    await within(api.started, 'the failed start');
    assert.equal(fake.errors.length, 1, JSON.stringify(fake.errors));
    assert.ok(!api.client().isRunning());
    await within(extension.deactivate(), 'the deactivation');
});
