// playground_check.mjs -- the playground page in headless Chromium: it builds
// the page (make web), serves it on 127.0.0.1, drives the browser over the
// DevTools protocol (puppeteer-core, pointed at the system's Chromium) and
// checks what a user sees, the bytes offered for download against the native
// program's, and the time a run takes.
//
//   node tests/web/playground_check.mjs --source DIR --build DIR
//
// --build is the native build folder: its tavix and tavix-view are the
// reference, the page goes to BUILD/web, the screenshot to
// BUILD/playground.png.  Exit status 77 (skipped) where emscripten, node's
// packages or Chromium are missing, except under CI=true, where that fails.
import { execFileSync, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const SKIPPED = 77;
const LIMITS = { reportMs: 50, longMs: 200, loadMs: 1000 };

function option(name) {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) {
    console.error(`playground_check: ${name} DIR is needed`);
    process.exit(2);
  }
  return path.resolve(process.argv[i + 1]);
}
const source = option("--source");
const build = option("--build");
const webDir = path.join(build, "web");
const examplesDir = path.join(source, "examples");

function skip(why) {
  if (process.env.CI === "true") {
    console.error(`FAIL: ${why} (CI=true: the playground test must run)`);
    process.exit(1);
  }
  console.log(`skipped: ${why}`);
  process.exit(SKIPPED);
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures++;
}

function which(cmd) {
  const r = spawnSync("sh", ["-c", `command -v ${cmd}`], { encoding: "utf8" });
  return r.status === 0 ? r.stdout.trim() : null;
}

// ---- what the test needs

if (!which("emcmake")) skip("emscripten not found (apt-get install emscripten)");
const chromium = ["chromium", "chromium-browser"].map(which).find(Boolean);
if (!chromium) skip("Chromium not found (apt-get install chromium)");
let puppeteer;
try {
  const require = createRequire(path.join(source, "web", "package.json"));
  puppeteer = require("puppeteer-core");
} catch {
  skip("puppeteer-core not installed (npm ci --prefix web)");
}

// ---- the build

{
  const t0 = Date.now();
  const r = spawnSync("make", ["-C", source, "web", `WEB=${webDir}`, "JOBS=4"],
                      { encoding: "utf8" });
  if (r.status !== 0) {
    console.error(r.stdout + r.stderr);
    console.error("FAIL: make web");
    process.exit(1);
  }
  console.log(`make web: ${((Date.now() - t0) / 1000).toFixed(1)} s`);
}

// ---- the native program, the reference

function native(files, args, stdin = "") {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavix-playground-"));
  try {
    for (const f of files) fs.writeFileSync(path.join(dir, f.name), f.text);
    const r = spawnSync(path.join(build, "tavix"), args, { cwd: dir, input: stdin });
    return { prn: r.stdout, messages: r.stderr.toString("latin1"), status: r.status };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function nativeHtml(prn, lines, title) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavix-playground-"));
  try {
    fs.writeFileSync(path.join(dir, title), prn);
    spawnSync(path.join(build, "tavix-view"), ["--lines", String(lines), "--html", "page.html", title],
              { cwd: dir });
    return fs.readFileSync(path.join(dir, "page.html"), "utf8");
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// ---- a static server on 127.0.0.1

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
                ".wasm": "application/wasm", ".txt": "text/plain" };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
  const file = path.join(webDir, path.normalize(name === "/" ? "/index.html" : name));
  if (!file.startsWith(webDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

// ---- the browser

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tavix-playground-profile-"));
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "tavix-playground-downloads-"));
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync",
              `--user-data-dir=${profile}`, "--window-size=1400,900"];
// Chromium's sandbox refuses to run as root.
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                         userDataDir: profile, defaultViewport: null });

const tab = await browser.newPage();
const errors = [];
tab.on("pageerror", (e) => errors.push(String(e)));
const cdp = await tab.createCDPSession();
await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });

const state = () => tab.evaluate(() => {
  const p = window.tavixPlayground;
  return { runs: p.runs, ready: p.ready, where: p.where, last: p.last && {
    status: p.last.status, messages: p.last.messages, notes: p.last.notes, sheets: p.last.sheets,
    args: p.last.args, lines: p.last.lines, ms: p.last.ms, html: p.last.html,
    files: p.last.files, stdin: p.last.stdin, prn: Array.from(p.last.prn) } };
});
const sheets = () => tab.evaluate(() =>
  Array.from(document.querySelector("#pages").shadowRoot.querySelectorAll(".sheet"),
             (s) => s.textContent));
const messages = () => tab.evaluate(() => document.querySelector("#messages").innerText);

// Waits for the run after the one counted in `before`.
async function nextRun(before) {
  await tab.waitForFunction((n) => window.tavixPlayground.runs > n, { timeout: 10000 }, before);
  return state();
}
const runs = () => tab.evaluate(() => window.tavixPlayground.runs);
// Replaces the text of the file in the editor, as one edit.
async function setText(text) {
  const before = await runs();
  await tab.evaluate((t) => {
    const v = window.tavixPlayground.view;
    v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: t } });
  }, text);
  return nextRun(before);
}
async function setField(id, value) {
  const before = await runs();
  await tab.$eval(id, (el, v) => { el.value = v; el.dispatchEvent(new Event("input")); }, value);
  return nextRun(before);
}
async function chooseExample(name) {
  const before = await runs();
  await tab.select("#example", name);
  return nextRun(before);
}

try {
  // The report: six pages with their running heads and page numbers.
  await tab.goto(base + "index.html?example=report");
  await tab.waitForFunction(() => window.tavixPlayground && window.tavixPlayground.ready,
                            { timeout: 15000 });
  const loadMs = await tab.evaluate(() => window.tavixPlayground.loadMs);
  let s = await state();
  const pages = await sheets();
  check(pages.length === 6, `report: six pages (${pages.length})`);
  check(/- ii -/.test(pages[1] || ""), "report: the contents page is numbered ii");
  for (let n = 1; n <= 4; n++) {
    const p = pages[n + 1] || "";
    check(p.includes("Paper in the Print Room") && p.includes("March 1990") &&
          p.includes(`- ${n} -`), `report: page ${n} has the running head and its number`);
  }
  check(s.last.status === 0, "report: exit status 0");
  const version = await tab.$eval("#version", (e) => e.textContent);
  check(version.startsWith("TAVIX v"), `the page states the version (${version})`);
  check(await tab.$eval("a[href='manual.txt']", (a) => !!a), "the page links the manual");

  // Typing a line changes the page.
  const lastBefore = pages[5];
  await tab.click(".cm-content");
  await tab.keyboard.down("Control");
  await tab.keyboard.press("End");
  await tab.keyboard.up("Control");
  let before = await runs();
  await tab.keyboard.type("\nA line typed into the playground.\n");
  s = await nextRun(before);
  const typed = await sheets();
  check(typed[5] !== lastBefore && typed.join("\n").includes("A line typed into the playground."),
        "typing a line changes the page");

  // The time of a run of the report after a change, and of a long document.
  const times = [];
  for (let i = 0; i < 7; i++) {
    before = await runs();
    await tab.keyboard.type("x");
    times.push((await nextRun(before)).last.ms);
  }
  times.sort((a, b) => a - b);
  const reportMs = times[3];
  const paragraph = "This sentence is one of many in a long document made for the timing. ";
  const long = [".he 'Long document''Page #'", ".fo ''- # -''"];
  while (long.length < 1500) {
    long.push(long.length % 10 === 0 ? ".sp" : long.length % 7 === 0 ? `^B${paragraph}^b` : paragraph);
  }
  s = await setText(long.join("\n") + "\n");
  const longTimes = [];
  for (let i = 0; i < 3; i++) {
    before = await runs();
    await tab.keyboard.type("y");
    longTimes.push((await nextRun(before)).last.ms);
  }
  longTimes.sort((a, b) => a - b);
  const longMs = longTimes[1];
  console.log(`time: page loaded and first run drawn ${loadMs.toFixed(0)} ms (limit ${LIMITS.loadMs})`);
  console.log(`time: report, format and draw after a change ${reportMs.toFixed(1)} ms (median of 7; limit ${LIMITS.reportMs})`);
  console.log(`time: 1500-line document, ${s.last.sheets} pages, ${longMs.toFixed(1)} ms (median of 3; limit ${LIMITS.longMs})`);
  check(loadMs < LIMITS.loadMs, "the page loads in time");
  check(reportMs < LIMITS.reportMs, "the report is formatted and drawn in time");
  check(longMs < LIMITS.longMs, "the long document is formatted and drawn in time");

  // An unknown command shows its message.
  await setField("#args", "report.txt");
  s = await setText("Some text.\n.zz what\nMore text.\n");
  check((await messages()).includes("UNKNOWN COMMAND: <.zz"), "an unknown command shows its message");

  // A message that names its place moves the editor to its line (once the
  // formatter writes places with --where).
  if (s.where) {
    const clicked = await tab.evaluate(() => {
      const place = Array.from(document.querySelectorAll("#messages .place"))
        .find((p) => p.parentElement.textContent.includes("UNKNOWN COMMAND"));
      if (!place) return null;
      place.click();
      const v = window.tavixPlayground.view;
      return { want: Number(place.dataset.line), got: v.state.doc.lineAt(v.state.selection.main.head).number };
    });
    check(clicked && clicked.want === 2 && clicked.got === 2,
          `a click on a message's place moves the editor to its line (${JSON.stringify(clicked)})`);
  } else {
    console.log("skip the click on a message's place: this formatter does not know --where yet");
  }
  // The page's half of it, with messages as --where writes them: a click on
  // a place moves the editor to its line (a sourced file's name is given in
  // upper case); a name that is no file of the page is no link.
  const moved = await tab.evaluate(() => {
    const p = window.tavixPlayground;
    p.showMessages("REPORT.TXT:3: a message\nelsewhere.txt:1: another\n", 0, "");
    const places = document.querySelectorAll("#messages .place");
    places[0].click();
    return { places: places.length, line: p.view.state.doc.lineAt(p.view.state.selection.main.head).number };
  });
  check(moved.places === 1 && moved.line === 3,
        `a place FILE:LINE in a message moves the editor to its line (${JSON.stringify(moved)})`);

  // Keyboard answers reach a form letter; options act in their place.
  await setField("#args", "-N7 report.txt -R");
  await setField("#stdin", "Ada Lovelace\n");
  s = await setText(".fo ''Page #''\nDear \\name\\,\n\nthank you for your letter.\n");
  const letter = (await sheets()).join("\n");
  check(letter.includes("Dear Ada Lovelace,"), "a keyboard answer reaches the form letter");
  check(letter.includes("Page 7"), "-N7 numbers the page 7");
  const ref = native(s.last.files, s.last.args, s.last.stdin);
  check(Buffer.from(s.last.prn).equals(ref.prn) && s.last.messages === ref.messages,
        "the form letter's bytes and messages are the native program's");
  // Keyboard input (-K): in every run its lines are counted from 1, as in a
  // new process.
  await setField("#args", "-K");
  await setField("#stdin", "first line\nZ\u00fcrich\n");
  s = await setText("");
  const keyRef = native(s.last.files, s.last.args, s.last.stdin);
  check(s.last.messages === keyRef.messages &&
          /(line 2:|keyboard:2:)/.test(keyRef.messages),
        "keyboard input in a later run names its lines from 1, as the native program does");
  await setField("#stdin", "");

  // A second file, read with .so.
  await setField("#args", "report.txt");
  await tab.click("#add-file");
  await tab.$eval("#filename", (el) => { el.value = "extra.txt"; el.dispatchEvent(new Event("change")); });
  await setText("Words from the second file.\n");
  await tab.click("#tabs .tab[data-file='0']");
  s = await setText("Words from the first file.\n.so extra.txt\n");
  const both = (await sheets()).join("\n");
  check(both.includes("Words from the first file.") && both.includes("Words from the second file."),
        "a second file is read with .so");
  await tab.click("#tabs .tab[data-file='1']");
  await tab.click("#remove-file");

  // A document that ends fatally leaves the page working.
  s = await setText("Text before the end.\n.ab\n");
  check(s.last.status === 1 && (await messages()).includes("***USER ABORT***"),
        "a fatal end shows its message and exit status 1");
  const fatalRef = native(s.last.files, s.last.args);
  check(Buffer.from(s.last.prn).equals(fatalRef.prn) && s.last.messages === fatalRef.messages &&
        fatalRef.status === 1, "the fatal run's bytes and messages are the native program's");

  // A runaway document that prints ten thousand pages before its end: the
  // first hundred are drawn.
  s = await setText(".de P\ntext\n.bp\n.P\n.;;\n.P\n");
  const runaway = await tab.evaluate(() =>
    document.querySelector("#pages").shadowRoot.querySelectorAll(".sheet").length);
  console.log(`time: runaway document, ${s.last.sheets} pages, ${s.last.ms.toFixed(0)} ms`);
  check(s.last.status === 1 && s.last.sheets > 1000 && runaway === 100 &&
        (await messages()).includes("the first 100 of"),
        `a runaway document's first 100 pages are drawn (${runaway} of ${s.last.sheets})`);

  // The downloaded printer bytes, messages, status and HTML are the native
  // program's, for four examples (the first after the fatal run); the UTF-8
  // letter is read with --utf8.
  for (const name of ["report", "letter", "brief", "sample"]) {
    s = await chooseExample(name);
    const ref = native(s.last.files, s.last.args);
    for (const f of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, f));
    await tab.click("#download-prn");
    const file = path.join(downloads, `${name}.prn`);
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
    const got = fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
    check(got.length > 0 && got.equals(ref.prn), `${name}: the downloaded .prn is the native program's (${got.length} bytes)`);
    check(s.last.messages === ref.messages && s.last.status === ref.status,
          `${name}: the messages and the exit status are the native program's`);
    check(s.last.html === nativeHtml(ref.prn, s.last.lines, `${name}.prn`),
          `${name}: the pages are tavix-view's HTML form (--lines ${s.last.lines})`);
  }
  check(s.last.files.map((f) => f.name).join(" ") === "sample.txt printer.txt",
        "the sample comes with its printer.txt as a second file");

  const shot = path.join(build, "playground.png");
  s = await chooseExample("report");
  await tab.screenshot({ path: shot });
  console.log(`screenshot: ${shot}`);

  // Opened as a file, the page works as well.
  const local = await browser.newPage();
  local.on("pageerror", (e) => errors.push(String(e)));
  await local.goto("file://" + path.join(webDir, "index.html") + "?example=first");
  await local.waitForFunction(() => window.tavixPlayground && window.tavixPlayground.ready,
                              { timeout: 15000 });
  const localSheets = await local.evaluate(() =>
    document.querySelector("#pages").shadowRoot.querySelectorAll(".sheet").length);
  check(localSheets === 1, "opened from file://, the first document shows its page");

  check(errors.length === 0, `no script errors (${errors.join("; ")})`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(downloads, { recursive: true, force: true });
}

if (failures) {
  console.error(`${failures} check(s) failed`);
  process.exit(1);
}
console.log("ok");
