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
// BUILD/playground-WIDTH.png.  Exit status 77 (skipped) where emscripten, node's
// packages or Chromium are missing, except under CI=true, where that fails.
import { execFileSync, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const SKIPPED = 77;
// Keystroke to redrawn pages, the page loaded, a key answered during a run.
const LIMITS = { reportMs: 60, longMs: 150, loadMs: 1000, keyMs: 100 };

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

// The run also writes its line map (--map), outside the documents' folder.
function native(files, args, stdin = "") {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavix-playground-"));
  const mapFile = dir + ".map";
  try {
    for (const f of files) {
      fs.mkdirSync(path.dirname(path.join(dir, f.name)), { recursive: true });
      fs.writeFileSync(path.join(dir, f.name), f.text);
    }
    const r = spawnSync(path.join(build, "tavix"), ["--map", mapFile, ...args], { cwd: dir, input: stdin });
    const map = fs.existsSync(mapFile) ? fs.readFileSync(mapFile) : Buffer.alloc(0);
    return { prn: r.stdout, messages: r.stderr.toString("latin1"), status: r.status, map };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
    fs.rmSync(mapFile, { force: true });
  }
}

// The viewer's HTML form, with the rows' places from the map.
function nativeHtml(prn, lines, title, map) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavix-playground-"));
  try {
    fs.writeFileSync(path.join(dir, title), prn);
    fs.writeFileSync(path.join(dir, "map.txt"), map);
    spawnSync(path.join(build, "tavix-view"), ["--lines", String(lines), "--map", "map.txt",
                                               "--html", "page.html", title], { cwd: dir });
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

const state = (t = tab) => t.evaluate(() => {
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

// Waits for the run after the one counted in `before`, and for the runs of
// any changes made meanwhile.
async function nextRun(before, t = tab) {
  await t.waitForFunction((n) => window.tavixPlayground.runs > n && window.tavixPlayground.idle(),
                          { timeout: 20000 }, before);
  return state(t);
}
const runs = (t = tab) => t.evaluate(() => window.tavixPlayground.runs);
const editorText = (t = tab) => t.evaluate(() => window.tavixPlayground.view.state.doc.toString());
const cursorLine = () => tab.evaluate(() => {
  const v = window.tavixPlayground.view;
  return v.state.doc.lineAt(v.state.selection.main.head).number;
});
const ready = (t) => t.waitForFunction(() => window.tavixPlayground && window.tavixPlayground.ready,
                                       { timeout: 15000 });
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// The time of each of `count` runs after one key, keystroke to redrawn pages.
async function keyTimes(key, count) {
  const times = [];
  for (let i = 0; i < count; i++) {
    const before = await runs();
    await tab.keyboard.type(key);
    times.push((await nextRun(before)).last.ms);
    // The page quiet again, as between a user's keys.
    await new Promise((r) => setTimeout(r, 30));
  }
  return times;
}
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
  await ready(tab);
  // On a loaded machine one load may be slow: the better of two loads counts.
  const loads = [await tab.evaluate(() => window.tavixPlayground.loadMs)];
  if (loads[0] >= LIMITS.loadMs) {
    await tab.reload();
    await ready(tab);
    loads.push(await tab.evaluate(() => window.tavixPlayground.loadMs));
  }
  const loadMs = Math.min(...loads);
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
  await tab.keyboard.type("\nA line typed into the playground.\n");
  // Each key may start a run: wait for the one of the last.
  await tab.waitForFunction(() => {
    const p = window.tavixPlayground;
    return p.last && p.last.html.includes("A line typed into the playground.") && p.idle();
  }, { timeout: 20000 });
  const typed = await sheets();
  check(typed[5] !== lastBefore && typed.join("\n").includes("A line typed into the playground."),
        "typing a line changes the page");

  // Keystroke to redrawn pages: the report, and a document of 5,000 lines.
  // A median over the limit is measured once more, the better of the two
  // counting: on a machine others share, one series may be slowed down.
  const figure = async (key, count, limit) => {
    let times = await keyTimes(key, count);
    if (median(times) >= limit) {
      const again = await keyTimes(key, count);
      if (median(again) < median(times)) times = again;
    }
    return times;
  };
  const reportTimes = await figure("x", 9, LIMITS.reportMs);
  const reportMs = median(reportTimes);
  const paragraph = "This sentence is one of many in a long document made for the timing. ";
  const long = [".he 'Long document''Page #'", ".fo ''- # -''"];
  while (long.length < 5000) {
    long.push(long.length % 10 === 0 ? ".sp" : long.length % 7 === 0 ? `^B${paragraph}^b` : paragraph);
  }
  s = await setText(long.join("\n") + "\n");
  await tab.evaluate(() => window.tavixPlayground.view.dispatch({
    selection: { anchor: window.tavixPlayground.view.state.doc.length } }));
  const longTimes = await figure("y", 5, LIMITS.longMs);
  const longMs = median(longTimes);
  console.log(`time: page loaded and first run drawn ${loads.map((t) => t.toFixed(0)).join(" then ")} ms (limit ${LIMITS.loadMs})`);
  console.log(`time: report, keystroke to redrawn pages ${reportMs.toFixed(1)} ms (median of 9: ${reportTimes.map((t) => t.toFixed(0)).join(" ")}; limit ${LIMITS.reportMs})`);
  console.log(`time: 5000-line document, ${s.last.sheets} pages, keystroke to redrawn pages ${longMs.toFixed(1)} ms (median of 5: ${longTimes.map((t) => t.toFixed(0)).join(" ")}; limit ${LIMITS.longMs})`);
  check(loadMs < LIMITS.loadMs, "the page loads in time");
  check(reportMs < LIMITS.reportMs, "the report is redrawn in time after a key");
  check(longMs < LIMITS.longMs, "the 5000-line document is redrawn in time after a key");

  // Text is read as UTF-8 without any option.
  await setField("#args", "report.txt");
  s = await setText("Gr\u00fc\u00dfe aus K\u00f6ln.\n");
  check((await sheets()).join("").includes("Gr\u00fc\u00dfe aus K\u00f6ln.") &&
        !/weird/i.test(s.last.messages), "umlauts print right without options");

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
  await setField("#stdin", "Z\u00fcrich\n.xyzzy\n");
  s = await setText("");
  const keyRef = native(s.last.files, s.last.args, s.last.stdin);
  check(s.last.messages === keyRef.messages &&
          /(line 2:|keyboard:2:)/.test(keyRef.messages),
        "keyboard input in a later run names its lines from 1, as the native program does");
  await setField("#stdin", "");

  // A project of four files in two folders: .so finds them by their path,
  // and beside the file that sources them, as the program does.
  await setField("#args", "report.txt");
  const addFile = async (name, text) => {
    await tab.click("#add-file");
    await tab.$eval("#filename", (el, n) => { el.value = n; el.dispatchEvent(new Event("change")); }, name);
    return setText(text);
  };
  await addFile("chapters/one.txt", "Chapter one.\n.so two.txt\n");
  await addFile("chapters/two.txt", "Chapter two.\n");
  await addFile("parts/end.txt", "The end.\n");
  await tab.click("#file-list .tab[data-file='0']");
  s = await setText("The start.\n.so chapters/one.txt\n.so parts/end.txt\n");
  const four = (await sheets()).join("\n");
  check(["The start.", "Chapter one.", "Chapter two.", "The end."].every((w) => four.includes(w)),
        "four files in two folders are read with .so");
  const fourRef = native(s.last.files, s.last.args);
  check(Buffer.from(s.last.prn).equals(fourRef.prn) && s.last.messages === fourRef.messages,
        "the four files' bytes and messages are the native program's");
  // Downloaded as a zip, folders kept.
  for (const f of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, f));
  await tab.click("#download-zip");
  const zipFile = path.join(downloads, "report.zip");
  for (let i = 0; i < 100 && !fs.existsSync(zipFile); i++) await new Promise((r) => setTimeout(r, 50));
  let zipped = [];
  if (fs.existsSync(zipFile)) {
    const { unzipSync, strFromU8 } = createRequire(path.join(source, "web", "package.json"))("fflate");
    const entries = unzipSync(new Uint8Array(fs.readFileSync(zipFile)));
    zipped = Object.keys(entries).sort();
    check(strFromU8(entries["chapters/two.txt"]) === "Chapter two.\n", "the zip holds the files' text");
  }
  check(zipped.join(" ") === "chapters/one.txt chapters/two.txt parts/end.txt report.txt",
        `the project downloads as a zip with its folders (${zipped.join(" ")})`);

  // A share link holds the whole project; in a fresh profile it opens the
  // same project.
  await setField("#stdin", "an answer\n");
  const before4 = await tab.evaluate(() => window.tavixPlayground.project());
  await tab.click("#share-button");
  await tab.waitForFunction(() => document.querySelector("#share-link").value !== "");
  const link = await tab.$eval("#share-link", (el) => el.value);
  const fresh = await browser.createBrowserContext();
  const other = await fresh.newPage();
  other.on("pageerror", (e) => errors.push(String(e)));
  await other.goto(link);
  await ready(other);
  const after4 = await other.evaluate(() => window.tavixPlayground.project());
  const sharedSheets = await other.evaluate(() =>
    Array.from(document.querySelector("#pages").shadowRoot.querySelectorAll(".sheet"), (x) => x.textContent));
  check(JSON.stringify({ ...after4, current: 0 }) === JSON.stringify({ ...before4, current: 0 }) &&
        sharedSheets.join("\n").includes("Chapter two."),
        `a share link (${link.length} characters) opens the same project in a fresh profile`);
  await fresh.close();

  // Every change is kept: a reload shows the same project.
  await tab.reload();
  await ready(tab);
  const reloaded = await tab.evaluate(() => window.tavixPlayground.project());
  check(JSON.stringify(reloaded.files) === JSON.stringify(before4.files) && reloaded.args === before4.args &&
        reloaded.stdin === before4.stdin, "a reload restores the files, arguments and answers");
  await setField("#stdin", "");
  for (let i = 3; i >= 1; i--) {
    await tab.click(`#file-list .tab[data-file='${i}']`);
    await tab.click("#remove-file");
  }
  check((await tab.evaluate(() => window.tavixPlayground.files.length)) === 1, "files are deleted");

  // A document that ends fatally leaves the page working.
  s = await setText("Text before the end.\n.ab\n");
  check(s.last.status === 1 && (await messages()).includes("***USER ABORT***"),
        "a fatal end shows its message and exit status 1");
  const fatalRef = native(s.last.files, s.last.args);
  check(Buffer.from(s.last.prn).equals(fatalRef.prn) && s.last.messages === fatalRef.messages &&
        fatalRef.status === 1, "the fatal run's bytes and messages are the native program's");

  // A runaway document that prints ten thousand pages before its end: the
  // first hundred are drawn.
  await tab.$eval("#limit", (el) => { el.value = "60"; el.dispatchEvent(new Event("change")); });
  s = await setText(".de P\ntext\n.bp\n.P\n.;;\n.P\n");
  const runaway = await tab.evaluate(() =>
    document.querySelector("#pages").shadowRoot.querySelectorAll(".sheet").length);
  console.log(`time: runaway document, ${s.last.sheets} pages, ${s.last.ms.toFixed(0)} ms`);
  check(s.last.status === 1 && s.last.sheets > 1000 && runaway === 100 &&
        (await messages()).includes("the first 100 of"),
        `a runaway document's first 100 pages are drawn (${runaway} of ${s.last.sheets})`);

  // A macro that calls itself: the page answers keys while it runs, the run
  // is stopped by the button or at the time limit, and typing goes on.
  await tab.$eval("#limit", (el) => { el.value = "2"; el.dispatchEvent(new Event("change")); });
  const loop = ".de LOOP\nmore text\n.LOOP\n.;;\n.LOOP\n";
  let before = await runs();
  await tab.evaluate((t) => {
    const v = window.tavixPlayground.view;
    v.dispatch({ changes: { from: 0, to: v.state.doc.length, insert: t },
                 selection: { anchor: t.length } });
    v.focus();
  }, loop);
  await new Promise((r) => setTimeout(r, 300));
  const keyStart = Date.now();
  await tab.keyboard.type("Q");
  await tab.waitForFunction(() => window.tavixPlayground.view.state.doc.toString().endsWith("Q"),
                            { timeout: 5000 });
  const keyMs = Date.now() - keyStart;
  console.log(`time: a key typed during a runaway run shows in ${keyMs} ms (limit ${LIMITS.keyMs})`);
  check(keyMs < LIMITS.keyMs, "a key typed during a run shows at once");
  await tab.waitForFunction(() => !document.querySelector("#stop").hidden, { timeout: 5000 });
  check(true, "a run longer than a second shows the stop button");
  await tab.waitForFunction(() => window.tavixPlayground.stopped >= 1, { timeout: 10000 });
  check((await messages()).includes("stopped at the time limit"), "a runaway is stopped at the time limit");
  // The text typed during the run (still a runaway) runs next; the button stops it.
  await tab.waitForFunction(() => !document.querySelector("#stop").hidden, { timeout: 5000 });
  await tab.click("#stop");
  check((await tab.evaluate(() => window.tavixPlayground.stopped)) === 2 &&
        (await messages()).includes("stopped by the stop button"), "the stop button stops a run");
  before = await runs();
  s = await setText("Typing goes on after the stop.\n");
  check((await sheets()).join("").includes("Typing goes on after the stop."),
        "after a stopped run the next change is formatted by a new worker");
  await tab.$eval("#limit", (el) => { el.value = "5"; el.dispatchEvent(new Event("change")); });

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
    check(s.last.html === nativeHtml(ref.prn, s.last.lines, `${name}.prn`, ref.map),
          `${name}: the pages are tavix-view's HTML form with the rows' places (--lines ${s.last.lines} --map)`);
  }
  check(s.last.files.map((f) => f.name).join(" ") === "sample.txt printer.txt",
        "the sample comes with its printer.txt as a second file");

  // Revert brings an example back to its start.
  tab.on("dialog", (d) => d.accept());
  s = await chooseExample("report");
  before = await runs();
  await tab.click("#revert");
  s = await nextRun(before);
  check((await editorText()) === fs.readFileSync(path.join(examplesDir, "report.txt"), "utf8"),
        "Revert brings the example back");

  // The PDF: the sheets printed one to a page of the sheet's own size (the
  // report: 36 lines of 12 points, 80 columns of 7.2 points).
  const printed = await tab.evaluate(() => window.tavixPlayground.preparePrint());
  const pdf = Buffer.from(await tab.pdf({ preferCSSPageSize: true, printBackground: true }));
  const pdfText = pdf.toString("latin1");
  const pdfPages = (pdfText.match(/\/Type\s*\/Page[^s]/g) || []).length;
  const box = /\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/.exec(pdfText);
  const size = box ? [Number(box[1]), Number(box[2])] : [0, 0];
  check(printed === 6 && pdfPages === 6, `the PDF has one page per sheet (${pdfPages} of ${printed})`);
  check(Math.abs(size[0] - 576) < 1 && Math.abs(size[1] - 432) < 1,
        `the PDF's pages are the sheet's size (${size.join(" x ")} points)`);

  // Page and source linked: a click on a printed line puts the cursor on its
  // source line; the cursor on a line scrolls the pages to where it prints
  // and marks it.
  const clickedRow = await tab.evaluate(() => {
    const root = document.querySelector("#pages").shadowRoot;
    const row = Array.from(root.querySelectorAll(".sheet")[2].querySelectorAll("div[data-src]"))
      .find((r) => r.textContent.includes("The year") || r.textContent.trim().length > 40);
    if (!row) return null;
    row.querySelector("span").click();
    return row.dataset.src;
  });
  const wantLine = clickedRow ? Number(clickedRow.split(":").pop()) : -1;
  check(clickedRow && clickedRow.startsWith("report.txt:") && (await cursorLine()) === wantLine,
        `a click on a printed line puts the cursor on its source line (${clickedRow}, cursor on ${await cursorLine()})`);
  const scrolled = await tab.evaluate(async () => {
    const p = window.tavixPlayground;
    const host = document.querySelector("#pages");
    const rows = Array.from(host.shadowRoot.querySelectorAll(".sheet"))[5].querySelectorAll("div[data-src]");
    const target = rows[Math.floor(rows.length / 2)];
    const line = Number(target.dataset.src.split(":").pop());
    host.scrollTop = 0;
    const before = host.scrollTop;
    p.view.dispatch({ selection: { anchor: p.view.state.doc.line(line).from } });
    await new Promise((r) => setTimeout(r, 100));
    const marked = host.shadowRoot.querySelector(".sheet div.mark");
    const box = marked ? marked.getBoundingClientRect() : null;
    const view = host.getBoundingClientRect();
    return { line, before, after: host.scrollTop, marked: !!marked,
             visible: !!box && box.top >= view.top && box.bottom <= view.bottom };
  });
  check(scrolled.after > scrolled.before && scrolled.marked && scrolled.visible,
        `the cursor on a line scrolls the pages to where it prints and marks it (${JSON.stringify(scrolled)})`);

  // The editor knows the language: an unknown command is marked in the
  // gutter of its line, a command's description shows on hover.
  await setField("#args", "report.txt");
  s = await setText("Some text.\n.xyzzy\n.sp 2\nMore.\n");
  await tab.waitForFunction(() => document.querySelector(".cm-lint-marker"), { timeout: 5000 }).catch(() => {});
  const marked = await tab.evaluate(() => {
    const v = window.tavixPlayground.view;
    const marker = document.querySelector(".cm-gutter-lint .cm-gutterElement .cm-lint-marker");
    if (!marker) return null;
    const pos = v.posAtCoords(marker.getBoundingClientRect()) ?? v.lineBlockAtHeight(
      marker.getBoundingClientRect().top - v.documentTop).from;
    return v.state.doc.lineAt(pos).number;
  });
  check(marked === 2, `an unknown command's line has a mark in the gutter (line ${marked})`);
  const spAt = await tab.evaluate(() => {
    const v = window.tavixPlayground.view;
    const r = v.coordsAtPos(v.state.doc.line(3).from + 1);
    return { x: r.left + 2, y: (r.top + r.bottom) / 2 };
  });
  await tab.mouse.move(spAt.x, spAt.y);
  const help = await tab.waitForFunction(() => document.querySelector(".tx-help")?.textContent,
                                         { timeout: 5000 }).then((h) => h.jsonValue()).catch(() => "");
  check(/^\.sp /.test(help) && help.includes("lines of space"), `hover on .sp shows its description (${help.split("\n")[0]})`);
  // Completion: the commands after a period, the document's own macros too;
  // its strings and registers in an escape.
  await setText(".de PARA\n.sp\n.;;\n.ds co Meridian\n.nr sec 1\n");
  const completions = async (typed) => {
    await tab.evaluate(() => {
      const v = window.tavixPlayground.view;
      v.dispatch({ selection: { anchor: v.state.doc.length } });
      v.focus();
    });
    await tab.keyboard.type(typed);
    await tab.keyboard.down("Control");
    await tab.keyboard.press("Space");
    await tab.keyboard.up("Control");
    const labels = await tab.waitForFunction(() => {
      const items = document.querySelectorAll(".cm-tooltip-autocomplete li .cm-completionLabel");
      return items.length && Array.from(items, (i) => i.textContent);
    }, { timeout: 5000 }).then((h) => h.jsonValue()).catch(() => []);
    await tab.keyboard.press("Escape");
    return labels;
  };
  const commands = await completions(".P");
  check(commands.includes(".PARA") && commands.includes(".pl"),
        `completion after a period offers commands and the document's macros (${commands.slice(0, 6).join(" ")})`);
  await tab.keyboard.type("\n");
  const names = await completions("\\s");
  check(names.includes("sec"), `completion in an escape offers the document's registers (${names.slice(0, 6).join(" ")})`);

  // An example name that is no example (not even an inherited property):
  // the page says so and opens the first example.
  for (const name of ["constructor", "__proto__", "toString"]) {
    await tab.goto(base + `index.html?example=${name}`);
    await ready(tab);
    const text = await messages();
    check(text.includes(`there is no example "${name}"`) &&
          (await tab.$eval("#example", (e) => e.value)) === "first", `?example=${name} opens the first example`);
  }

  // The layout at 1,400, 800 and 400 pixels: no panel cut off, the sheet
  // scaled to its panel.
  await tab.goto(base + "index.html?example=report");
  await ready(tab);
  for (const width of [1400, 800, 400]) {
    await tab.setViewport({ width, height: 900 });
    await new Promise((r) => setTimeout(r, 200));
    const shot = path.join(build, `playground-${width}.png`);
    await tab.screenshot({ path: shot, fullPage: true });
    const clipped = await tab.evaluate(() => {
      const bad = [];
      const right = document.documentElement.clientWidth;
      for (const id of ["editor", "args", "stdin", "pages", "messages", "file-list", "example"]) {
        const r = document.getElementById(id).getBoundingClientRect();
        if (r.width < 20 || r.height < 10 || r.left < 0 || r.right > right + 0.5) bad.push(id);
      }
      const pages = document.getElementById("pages");
      const sheet = pages.shadowRoot.querySelector(".sheet").getBoundingClientRect();
      const host = pages.getBoundingClientRect();
      if (sheet.left < host.left || sheet.right > host.right) bad.push("sheet");
      if (document.documentElement.scrollWidth > right + 0.5) bad.push("page width");
      return bad;
    });
    console.log(`screenshot: ${shot}`);
    check(clipped.length === 0, `at ${width} px nothing is cut off (${clipped.join(", ")})`);
  }
  await tab.setViewport(null);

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
