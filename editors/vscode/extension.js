// extension.js -- the TAVIX extension: starts tavix-lsp for TAVIX documents
// and hands it the settings tavix.options, tavix.path and tavix.main.
const vscode = require("vscode");
const { LanguageClient, TransportKind } = require("vscode-languageclient/node");

let client;

function settings() {
  const config = vscode.workspace.getConfiguration("tavix");
  return { options: config.get("options"), path: config.get("path"), main: config.get("main") };
}

function activate(context) {
  const command = vscode.workspace.getConfiguration("tavix").get("server") || "tavix-lsp";
  const serverOptions = { command, transport: TransportKind.stdio };
  const clientOptions = {
    documentSelector: [{ scheme: "file", language: "tavix" }],
    initializationOptions: settings(),
    synchronize: { configurationSection: "tavix" },
  };
  client = new LanguageClient("tavix", "TAVIX", serverOptions, clientOptions);
  client.start();
  context.subscriptions.push({ dispose: () => client && client.stop() });
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
