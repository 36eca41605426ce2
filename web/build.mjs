// build.mjs -- puts the playground page together in one folder:
//
//   node build.mjs --module DIR --out DIR
//
// DIR of --module holds the emscripten output (tavix.js, tavix.wasm).  The
// folder written holds index.html, style.css, playground.js (the page's
// script with the editor, bundled by esbuild), tavix.js and tavix.wasm, and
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
  brief: { files: ["brief.txt"], args: "--utf8 brief.txt" },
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

await build({
  entryPoints: [path.join(here, "src", "app.js")],
  bundle: true,
  minify: true,
  format: "iife",
  target: ["chrome100", "firefox100", "safari15"],
  outfile: path.join(out, "playground.js"),
  logLevel: "warning",
});
console.log(`build.mjs: wrote ${out}`);
