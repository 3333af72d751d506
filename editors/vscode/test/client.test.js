'use strict';
// How the extension drives its language client (language-server.js), with stand-ins for
// VS Code and vscode-languageclient: the program and settings it starts the server with,
// what a change of the settings does, and a server that cannot be started.

const assert = require('node:assert/strict');
const { test } = require('node:test');
const { startLanguageServer } = require('../language-server');
const { changeSettings } = require('./shared');

// A VS Code whose settings are `values` (keys below "quendrix."); `change` announces a
// change of some of them, as onDidChangeConfiguration does.
function fakeVscode(values) {
    const listeners = [];
    const vscode = {
        errors: [],
        workspace: {
            getConfiguration: (section) => {
                assert.equal(section, 'quendrix');
                return { get: (key) => values[key] };
            },
            onDidChangeConfiguration: (listener) => {
                listeners.push(listener);
                return { dispose() {} };
            },
        },
        window: { showErrorMessage: (message) => vscode.errors.push(message) },
        change: (changed) => changeSettings(values, changed, listeners),
    };
    return vscode;
}

// vscode-languageclient/node: each client made, what it was made with and what it was told.
function fakeClientModule({ failing = false } = {}) {
    const clients = [];
    class LanguageClient {
        constructor(id, name, serverOptions, clientOptions) {
            Object.assign(this, { id, name, serverOptions, clientOptions, running: false, notifications: [],
                logged: [] });
            clients.push(this);
        }
        async start() {
            if (failing) throw new Error('spawn quendrix-lsp ENOENT');
            this.running = true;
        }
        async stop() { this.running = false; }
        isRunning() { return this.running; }
        sendNotification(method, params) { this.notifications.push({ method, params }); }
        error(message, data, showNotification) { this.logged.push({ message, showNotification }); }
    }
    return { clients, LanguageClient, TransportKind: { stdio: 0 } };
}

async function started(values, options) {
    const vscode = fakeVscode(values);
    const module = fakeClientModule(options);
    const context = { subscriptions: [] };
    const server = startLanguageServer(vscode, context, module);
    await server.started;
    return { vscode, clients: module.clients, server, context };
}

// The settings of VS Code and the settings object of the server, as initializationOptions.
const SETTINGS = [
    { name: 'none set', values: {},
        program: 'quendrix-lsp', sent: { mainFile: '', options: '', includeFolder: '' } },
    { name: 'all set', values: { 'languageServer.path': '/opt/q/quendrix-lsp', mainFile: 'src/main.s',
        options: ['/V', '/E', 'DEBUG', '/I', 'LEVEL', '5'], includeFolder: 'include' },
    program: '/opt/q/quendrix-lsp',
    sent: { mainFile: 'src/main.s', options: '/V /E DEBUG /I LEVEL 5', includeFolder: 'include' } },
    { name: 'options that hold blanks or nothing', values: { options: ['/I', 'TITLE', 'A B', '/E', ''] },
        program: 'quendrix-lsp', sent: { mainFile: '', options: '/I TITLE "A B" /E ""', includeFolder: '' } },
];

for (const setting of SETTINGS) {
    test(`the server starts with the settings: ${setting.name}`, async () => {
        const { clients } = await started({ ...setting.values });
        assert.equal(clients.length, 1);
        const [client] = clients;
        assert.ok(client.running);
        assert.equal(client.serverOptions.command, setting.program);
        assert.deepEqual(client.clientOptions.initializationOptions, setting.sent);
        assert.ok(client.clientOptions.documentSelector.some((selector) => selector.language === 'quendrix'));
    });
}

test('a change of the options or the main file reaches the running server', async () => {
    const { vscode, clients } = await started({ options: ['/V'] });
    await vscode.change({ options: ['/E', 'DEBUG'], mainFile: 'main.s' });
    assert.equal(clients.length, 1, 'no restart');
    assert.deepEqual(clients[0].notifications, [{ method: 'workspace/didChangeConfiguration',
        params: { settings: { quendrix: { mainFile: 'main.s', options: '/E DEBUG', includeFolder: '' } } } }]);
});

test('a change of the program restarts the server with it', async () => {
    const { vscode, clients, server } = await started({});
    await vscode.change({ 'languageServer.path': '/usr/local/bin/quendrix-lsp' });
    assert.equal(clients.length, 2);
    assert.ok(!clients[0].running);
    assert.ok(clients[1].running);
    assert.equal(clients[1].serverOptions.command, '/usr/local/bin/quendrix-lsp');
    assert.deepEqual(clients[0].notifications, []);
    await server.stop();
    assert.ok(!clients[1].running, 'deactivation stops the server');
});

test('a program that cannot be started is named, with its setting, in the output', async () => {
    const { vscode, clients } = await started({ 'languageServer.path': 'quendrix-lsp-missing' }, { failing: true });
    assert.deepEqual(vscode.errors, [], 'the client shows the one message itself');
    assert.equal(clients[0].logged.length, 1);
    assert.match(clients[0].logged[0].message, /"quendrix-lsp-missing".*quendrix\.languageServer\.path.*ENOENT/);
    assert.equal(clients[0].logged[0].showNotification, false);
});

test('every setting that the extension reads is declared in package.json', async () => {
    const manifest = require('../package.json');
    const declared = Object.keys(manifest.contributes.configuration.properties);
    const read = new Set();
    const values = new Proxy({}, { get: (target, key) => { read.add(key); return undefined; } });
    await started(values);
    assert.deepEqual([...read].map((key) => `quendrix.${key}`).sort(),
        ['quendrix.includeFolder', 'quendrix.languageServer.path', 'quendrix.mainFile', 'quendrix.options']);
    for (const key of read) assert.ok(declared.includes(`quendrix.${key}`), key);
});
