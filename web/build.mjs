// build.mjs -- puts the playground page together in one folder:
//
//   node build.mjs --module DIR --out DIR
//
// DIR of --module holds the emscripten output (tavix.js, tavix.wasm).  The
// folder written holds index.html, style.css, playground.js (the page's
// script with the editor, bundled by esbuild), worker.js (the formatter's
// thread), tavix.js and tavix.wasm, and
// two scripts that make the page work when opened as a file, where a browser
// fetches nothing: examples.js (the example documents) and tavix-wasm.js (the
// module's bytes, read only when the page is opened from file://).  The manual
// goes beside them as manual.txt.
import { build } from "esbuild";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.dirname(here);

function option(name) {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) {
    console.error(`build.mjs: ${name} DIR is needed`);
    process.exit(2);
  }
  return path.resolve(process.argv[i + 1]);
}

const moduleDir = option("--module");
const out = option("--out");
fs.mkdirSync(out, { recursive: true });

// The examples the page's menu offers, with the files each one reads.
const EXAMPLES = {
  first: { files: ["first.txt"], args: "first.txt" },
  letter: { files: ["letter.txt"], args: "letter.txt" },
  report: { files: ["report.txt"], args: "report.txt" },
  sample: { files: ["sample.txt", "printer.txt"], args: "sample.txt" },
  brief: { files: ["brief.txt"], args: "brief.txt" },
};
const examples = {};
for (const [name, e] of Object.entries(EXAMPLES)) {
  examples[name] = {
    args: e.args,
    files: e.files.map((f) => ({
      name: f,
      text: fs.readFileSync(path.join(root, "examples", f), "utf8"),
    })),
  };
}
fs.writeFileSync(path.join(out, "examples.js"),
  "// The example documents of the playground's menu (made by build.mjs).\n" +
  "window.TAVIX_EXAMPLES = " + JSON.stringify(examples, null, 1) + ";\n");

const wasm = fs.readFileSync(path.join(moduleDir, "tavix.wasm"));
fs.copyFileSync(path.join(moduleDir, "tavix.wasm"), path.join(out, "tavix.wasm"));
fs.copyFileSync(path.join(moduleDir, "tavix.js"), path.join(out, "tavix.js"));
fs.writeFileSync(path.join(out, "tavix-wasm.js"),
  "// tavix.wasm for a page opened as a file (made by build.mjs).\n" +
  "window.TAVIX_WASM = \"" + wasm.toString("base64") + "\";\n");

for (const f of ["index.html", "style.css"])
  fs.copyFileSync(path.join(here, f), path.join(out, f));
fs.copyFileSync(path.join(root, "doc", "manual.md"), path.join(out, "manual.txt"));

// The printer's code page 437, from the formatter's own table.
const cp437 = [...fs.readFileSync(path.join(root, "src", "platform", "cp437.h"), "utf8")
  .matchAll(/0x([0-9A-Fa-f]{4})/g)].map((m) => parseInt(m[1], 16));
if (cp437.length !== 128) throw new Error(`build.mjs: cp437.h gave ${cp437.length} characters, not 128`);

// The command reference of the editor's help and completion: the language
// server's table where it is there, otherwise read from the manual's tables
// in the same shape.
function cells(row) {
  return row.trim().replace(/^\|/, "").replace(/\|$/, "").split(/(?<!\\)\|/).map((c) => c.trim());
}
function referenceOfManual(text) {
  const ref = { commands: [], escapes: [], names: [], codes: [] };
  let header = null;
  for (const line of text.split("\n")) {
    if (!line.startsWith("|")) { header = null; continue; }
    if (/^\|[-| ]+\|$/.test(line)) continue;
    const row = cells(line);
    if (!header) { header = row.map((h) => h.toLowerCase()); continue; }
    const get = (name) => row[header.indexOf(name)] ?? "";
    const first = row[0];
    if (header[0] === "command") {
      for (const m of first.matchAll(/`(\.[^`]+)`/g))
        ref.commands.push({ name: m[1], arguments: get("arguments"), default: get("without argument"),
                            breaks: get("breaks"), effect: get("effect"), example: get("example") });
    } else if (header[0] === "name" && header[1] === "value") {
      const m = /^`([^`]+)`/.exec(first);
      if (m) ref.names.push({ name: m[1], value: get("value") });
    } else if (header[0] === "written" && header[1] === "meaning") {
      ref.escapes.push({ form: first, meaning: get("meaning") });
    } else if (header[0] === "code" && header[1] === "meaning") {
      const codes = [...first.matchAll(/`\^(.)`/g)].map((m) => m[1]);
      if (codes.length) ref.codes.push({ codes, written: first, meaning: get("meaning"), width: get("width") });
    }
  }
  return ref;
}
const referenceFile = path.join(root, "doc", "reference.json");
const reference = fs.existsSync(referenceFile)
  ? JSON.parse(fs.readFileSync(referenceFile, "utf8"))
  : referenceOfManual(fs.readFileSync(path.join(root, "doc", "manual.md"), "utf8"));
const { commands, escapes, names, codes } = reference;

for (const [entry, outfile] of [["app.js", "playground.js"], ["worker.js", "worker.js"]]) {
  await build({
    entryPoints: [path.join(here, "src", entry)],
    bundle: true,
    minify: true,
    format: "iife",
    target: ["chrome100", "firefox100", "safari15"],
    outfile: path.join(out, outfile),
    define: {
      TAVIX_CP437: JSON.stringify(cp437),
      TAVIX_REFERENCE: JSON.stringify({ commands, escapes, names, codes }),
    },
    logLevel: "warning",
  });
}
console.log(`build.mjs: wrote ${out}`);
