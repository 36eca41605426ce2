// bench/wasm.mjs -- the formatter in WebAssembly (the playground's module,
// make web) against the native program, on bench/run's two documents.
//
//   node bench/wasm.mjs [--quick] [--runs N] [--module DIR] [--bin PATH]
//
// Generates the plain and the macro document with bench/gen-plain and
// bench/gen-macro (full size: 11 MB and 9 MB; --quick: a tenth), then, in
// rounds that alternate the two, formats each with the module's
// tavix_web_format (the document in its memory file system, as the page
// runs it) and with the native binary (output to a pipe), and prints the
// median wall time of each, the ratio (target: the module within 1.6 times
// the native time, met/MISSED) and whether both gave the same bytes.
// DIR (default build-web/out) holds tavix.js and tavix.wasm.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { performance } from "node:perf_hooks";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.dirname(here);
const MAX_WASM_VS_NATIVE = 1.6;

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const quick = process.argv.includes("--quick");
const runs = Number(option("--runs", "5"));
const moduleDir = path.resolve(option("--module", path.join(root, "build-web", "out")));
const native = path.resolve(option("--bin", path.join(root, "build", "tavix")));
for (const f of [path.join(moduleDir, "tavix.js"), path.join(moduleDir, "tavix.wasm"), native]) {
  if (!fs.existsSync(f)) {
    console.error(`bench/wasm.mjs: ${f} is missing (make, make web)`);
    process.exit(2);
  }
}

const scale = quick ? 10 : 1;
const docs = { plain: ["gen-plain", 11_000_000 / scale], macro: ["gen-macro", 9_000_000 / scale] };
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "tavix-wasm-"));
const text = {};
for (const [name, [gen, size]] of Object.entries(docs)) {
  text[name] = execFileSync("python3", [path.join(here, gen), String(size)], {
    maxBuffer: 1 << 30,
  });
  fs.writeFileSync(path.join(tmp, name + ".txt"), text[name]);
}

const require = createRequire(import.meta.url);
const factory = require(path.join(moduleDir, "tavix.js"));
const M = await factory({
  wasmBinary: fs.readFileSync(path.join(moduleDir, "tavix.wasm")),
  print: () => {},
  printErr: () => {},
});
for (const dir of ["/doc", "/run"]) {
  try { M.FS.mkdir(dir); } catch { /* there already */ }
}

// One run in the module: the document's file in /doc, as the page puts it.
function wasmRun(name) {
  M.FS.writeFile("/doc/" + name + ".txt", text[name]);
  M.FS.writeFile("/run/stdin", "");
  const start = performance.now();
  const status = M.ccall("tavix_web_format", "number", ["string"], [name + ".txt"]);
  const ms = performance.now() - start;
  if (status !== 0) throw new Error(`the module ended with status ${status} on ${name}`);
  return ms;
}
function wasmOutput() {
  return Buffer.from(M.FS.readFile("/run/out.prn"));
}
function nativeRun(name) {
  const start = performance.now();
  const r = spawnSync(native, [name + ".txt"], { cwd: tmp, maxBuffer: 1 << 30 });
  const ms = performance.now() - start;
  if (r.status !== 0) throw new Error(`${native} ended with status ${r.status} on ${name}`);
  return [ms, r.stdout];
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};
const times = { plain: { wasm: [], native: [] }, macro: { wasm: [], native: [] } };
const same = {};
for (let round = 0; round < runs; round++) {
  for (const name of Object.keys(docs)) {
    times[name].wasm.push(wasmRun(name));
    const [ms, out] = nativeRun(name);
    times[name].native.push(ms);
    if (round === 0) same[name] = Buffer.compare(wasmOutput(), out) === 0;
  }
}
fs.rmSync(tmp, { recursive: true, force: true });

console.log(`documents: plain ${text.plain.length} bytes, macro ${text.macro.length} bytes` +
            `${quick ? " (--quick)" : ""}; ${runs} runs each, alternating`);
console.log("doc     wasm ms  native ms  wasm/native  output");
let ok = true;
for (const name of Object.keys(docs)) {
  const w = median(times[name].wasm), n = median(times[name].native);
  const ratio = w / n;
  const met = ratio <= MAX_WASM_VS_NATIVE && same[name];
  ok = ok && met;
  console.log(`${name.padEnd(6)} ${w.toFixed(1).padStart(8)} ${n.toFixed(1).padStart(10)}` +
              ` ${ratio.toFixed(2).padStart(12)}  ${same[name] ? "identical" : "DIFFERENT"}` +
              `  (target <= ${MAX_WASM_VS_NATIVE})  ${met ? "met" : "MISSED"}`);
}
process.exit(ok ? 0 : 1);
