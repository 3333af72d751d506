'use strict';
// The language server quendrix-lsp, started through vscode-languageclient for the QUENDRIX
// documents of the window. It assembles the open buffers on every change; the extension
// hands it the settings quendrix.mainFile, quendrix.options and quendrix.includeFolder
// when it starts and again whenever they change, and restarts it when the program's path
// (quendrix.languageServer.path) changes.

const SECTION = 'quendrix';
const PATH_SETTING = 'languageServer.path';

// The settings object that the server reads: the main file, the options in the command
// line's own form ("/V /E DEBUG") and the folder of the included files. Empty texts leave
// the server's defaults: every open file that nothing includes, no options, the workspace
// folder. An option that is empty or holds a blank is quoted, as a shell would need it.
function serverSettings(configuration) {
    const options = configuration.get('options');
    const word = (option) => (option === '' || /\s/.test(option) ? `"${option}"` : option);
    return {
        mainFile: configuration.get('mainFile') || '',
        options: Array.isArray(options) ? options.map(word).join(' ') : options || '',
        includeFolder: configuration.get('includeFolder') || '',
    };
}

// The program to start: the setting, else quendrix-lsp on the PATH.
function serverProgram(configuration) {
    return configuration.get(PATH_SETTING) || 'quendrix-lsp';
}

// Starts the server, and restarts it or passes the new settings on when the configuration
// changes. The returned object stops the server when the extension is deactivated, and
// gives the client of the moment (the extension's API, for tests and other extensions).
// `languageClient` is the module vscode-languageclient/node (another one in the tests).
function startLanguageServer(vscode, context, languageClient = require('vscode-languageclient/node')) {
    const { LanguageClient, TransportKind } = languageClient;
    let client;

    const start = async () => {
        const configuration = vscode.workspace.getConfiguration(SECTION);
        const program = serverProgram(configuration);
        client = new LanguageClient('quendrix', 'QUENDRIX language server',
            { command: program, transport: TransportKind.stdio },
            {
                // Files only: the server assembles files of a folder, found by their paths.
                documentSelector: [{ scheme: 'file', language: 'quendrix' }],
                initializationOptions: serverSettings(configuration),
                // Files changed on disk: the server registers the watcher it needs itself.
            });
        try {
            await client.start();
        } catch (error) {
            // The client has shown its own message, whose "Go to output" leads here: the
            // output channel says which program it was and which setting names it.
            client.error(`Cannot start the QUENDRIX language server "${program}" ` +
                `(setting quendrix.${PATH_SETTING}): ${error.message}`, undefined, false);
        }
    };
    const stop = async () => {
        const running = client;
        client = undefined;
        if (running && running.isRunning()) await running.stop();
    };

    context.subscriptions.push(vscode.workspace.onDidChangeConfiguration(async (event) => {
        if (!event.affectsConfiguration(SECTION)) return;
        if (event.affectsConfiguration(`${SECTION}.${PATH_SETTING}`)) {
            await stop();
            await start();
        } else if (client && client.isRunning()) {
            const settings = serverSettings(vscode.workspace.getConfiguration(SECTION));
            client.sendNotification('workspace/didChangeConfiguration',
                { settings: { [SECTION]: settings } });
        }
    }));
    const started = start();
    return { dispose: stop, stop, started, client: () => client };
}

module.exports = { serverSettings, serverProgram, startLanguageServer };
