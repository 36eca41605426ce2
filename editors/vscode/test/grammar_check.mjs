// grammar_check.mjs -- the TextMate grammar gives each character of the
// classes fixture (tests/editors/classes.tvx) its expected class, as Visual
// Studio Code's own tokenizer reads it (vscode-textmate, vscode-oniguruma),
// and the extension bundles (esbuild) with its client library.
//
//   node test/grammar_check.mjs CLASSES.tvx CLASSES.expected
import { readFileSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { tmpdir } from "node:os";

const here = dirname(dirname(fileURLToPath(import.meta.url)));
const require = createRequire(join(here, "package.json"));
const vsctm = require("vscode-textmate");
const oniguruma = require("vscode-oniguruma");
const esbuild = require("esbuild");

const [fixture, expected] = process.argv.slice(2);
const wasm = readFileSync(join(dirname(require.resolve("vscode-oniguruma")), "onig.wasm"));
await oniguruma.loadWASM(wasm.buffer);
const registry = new vsctm.Registry({
  onigLib: Promise.resolve({
    createOnigScanner: (p) => new oniguruma.OnigScanner(p),
    createOnigString: (s) => new oniguruma.OnigString(s),
  }),
  loadGrammar: async () =>
    vsctm.parseRawGrammar(readFileSync(join(here, "syntaxes/tavix.tmLanguage.json"), "utf8"), "tavix.tmLanguage.json"),
});
const grammar = await registry.loadGrammar("source.tavix");

const CLASSES = [
  ["keyword.control.command", "command"],
  ["comment.line", "comment"],
  ["variable.other.escape", "escape"],
  ["constant.character.code", "code"],
  ["string.quoted.title", "title"],
];
const lines = readFileSync(fixture, "utf8").split("\n");
const classes = [];
let state = vsctm.INITIAL;
for (const line of lines) {
  const r = grammar.tokenizeLine(line, state);
  state = r.ruleStack;
  const cls = [];
  for (const t of r.tokens) {
    // The innermost scope that is one of the classes.
    let c = "text";
    for (const s of t.scopes) for (const [scope, name] of CLASSES) if (s.startsWith(scope)) c = name;
    for (let k = t.startIndex; k < t.endIndex; k++) cls[k] = c;
  }
  classes.push(cls);
}
let failed = 0;
for (const row of readFileSync(expected, "utf8").split("\n")) {
  if (!row.trim() || row.startsWith("#")) continue;
  const [l, c, want] = row.split(/\s+/);
  const got = classes[Number(l) - 1][Number(c) - 1] || "text";
  if (got !== want) {
    console.log(`FAIL: line ${l} column ${c}: ${want} expected, the grammar gives ${got}`);
    failed++;
  }
}
console.log(failed ? `grammar: ${failed} characters of the wrong class` : "grammar: every class right");

// The extension bundles, its client library and all.
const out = join(mkdtempSync(join(tmpdir(), "tavix-vscode-")), "extension.js");
await esbuild.build({
  entryPoints: [join(here, "extension.js")], bundle: true, platform: "node", format: "cjs",
  external: ["vscode"], outfile: out, logLevel: "error",
});
rmSync(dirname(out), { recursive: true, force: true });
console.log("extension: bundled with its client library");
process.exit(failed ? 1 : 0);
