// app.js -- the playground page: the project's files in an editor, the
// printed pages beside them, redrawn after each change.
//
// Served from a web server, the formatter runs in a worker (worker.js): the
// page only edits and draws, a run that goes on too long is stopped (a
// button, and a time limit) and the worker replaced, and a change made
// during a run is formatted when the run ends, only the last state of the
// text.  Opened as a file, where a browser starts no worker, the module runs
// on the page itself (engine.js either way).  Every change is kept in the
// browser's storage, one slot per example, one for the own document and one
// per share link opened.
import { EditorView, basicSetup } from "codemirror";
import { EditorState } from "@codemirror/state";
import { strToU8 } from "fflate";
import { tavixLanguage, tavixHelp, lintMarks, placesOfLint } from "./language.js";
import { decodeCp437, showCp437 } from "./cp437.js";
import { info, prepare, runJob, lintJob } from "./engine.js";
import {
  validPath, fileBytes, saveProject, loadProject, forgetProject, getSetting, setSetting,
  shareFragment, projectOfFragment, fragmentSlot, zipProject,
} from "./project.js";

const FAST_MS = 100;              // a run faster than this is followed at once by the next
const DEBOUNCE_MS = 150;          // quiet time after a change when runs are slow
const STOP_BUTTON_MS = 1000;      // a run this long can be stopped by hand
const DEFAULT_LIMIT_S = 5;        // a run this long is stopped by itself
const OWN_NAME = "document.txt";  // the own document's first file
const DRAWN_SHEETS = 100;         // sheets drawn at most; the HTML download and the PDF have more
const PRINTED_SHEETS = 5000;      // sheets printed at most (a runaway's million would stall the browser)
const SAVE_MS = 300;              // quiet time before a change is stored
const LINT_MS = 250;              // quiet time before the --lint run of the marks
const LINT_RUNS_MS = 1000;        // the marks are made for documents formatted faster

const $ = (id) => document.getElementById(id);
const examples = window.TAVIX_EXAMPLES || {};
const fromFile = location.protocol === "file:";

// What the page shows and the test reads (window.tavixPlayground).
const page = {
  ready: false,
  runs: 0,
  where: false,      // the formatter prefixes messages with FILE:LINE
  version: "",
  loadMs: 0,
  mode: fromFile ? "page" : "worker",
  last: null,        // the last run drawn: args, status, messages, bytes, html, ms
  lastRunMs: 0,      // how long the last run took in the formatter
  files: [],         // {name, encoding, state}
  current: 0,
  slot: "",          // where the project is stored: example:NAME, own, link:HASH
  view: null,
  module: null,      // the module on the page (opened as a file)
  timer: 0,
  saveTimer: 0,
  pending: false,    // a change waits for the run going on
  changedAt: null,   // the time of the first change not yet formatted
  stopped: 0,        // runs stopped
  lint: [],          // the places of the last --where --lint run
  goTo: (file, line) => goTo(file, line),
  showMessages: (text, status, notes) => showMessages(text, status, notes),
  preparePrint: () => preparePrint(),
  project: () => project(),
  // Nothing waits to be formatted and no run goes on.
  idle: () => !runner.busy && !page.pending && !page.timer,
};
window.tavixPlayground = page;

// ---- the formatter: a worker, or the module on the page

const runner = {
  worker: null,
  module: null,      // the compiled WebAssembly module, handed to each new worker
  ready: false,
  busy: false,
  id: 0,
  job: null,         // the run going on: {job, changedAt, started}
  warnTimer: 0,
  stopTimer: 0,
  onReady: null,
};

function wasmBinary() {
  // A page opened as a file can fetch nothing: the module's bytes come in
  // a script of their own.
  return new Promise((resolve, reject) => {
    const s = document.createElement("script");
    s.src = "tavix-wasm.js";
    s.onload = () => {
      const text = atob(window.TAVIX_WASM);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      resolve(bytes);
    };
    s.onerror = () => reject(new Error("tavix-wasm.js could not be loaded"));
    document.head.appendChild(s);
  });
}

async function loadOnPage() {
  const M = await window.TavixModule({ wasmBinary: await wasmBinary() });
  prepare(M);
  return M;
}

function startWorker() {
  runner.ready = false;
  runner.worker = new Worker("worker.js");
  runner.worker.onmessage = workerMessage;
  runner.worker.onerror = (e) => {
    $("messages").textContent = "the formatter's worker failed: " + (e.message || e);
  };
  const script = new URL("tavix.js", location.href).href;
  runner.worker.postMessage({ type: "init", module: runner.module, script });
}

function workerMessage(e) {
  const msg = e.data;
  if (msg.type === "ready") {
    runner.ready = true;
    if (runner.onReady) runner.onReady(msg.info);
    runner.onReady = null;
    if (page.pending) run();
  } else if (msg.type === "done" && runner.job && msg.id === runner.id) {
    const { job, changedAt } = runner.job;
    endRun();
    // The next run starts before this one is drawn: only the last state
    // of the text is formatted, and as soon as possible.
    if (page.pending) run();
    finish(job, msg.result, changedAt);
  } else if (msg.type === "lint" && runner.job && msg.id === runner.id) {
    endRun();
    if (page.pending) run();
    else showLint(msg.messages);
  }
}

function endRun() {
  clearTimeout(runner.warnTimer);
  clearTimeout(runner.stopTimer);
  runner.busy = false;
  runner.job = null;
  $("stop").hidden = true;
}

// Ends the run going on with its worker; a new worker takes over.
function stopRun(why) {
  if (!runner.busy) return;
  const seconds = (performance.now() - runner.job.started) / 1000;
  const what = runner.job.lint ? "the --lint run for the marks" : "the run";
  runner.worker.terminate();
  endRun();
  page.stopped++;
  const div = document.createElement("div");
  div.className = "fault";
  div.textContent = `${what} was stopped ${why} after ${seconds.toFixed(1)} s; ` +
    "the pages shown are those of the run before";
  $("messages").appendChild(div);
  $("status").textContent = `stopped after ${seconds.toFixed(1)} s`;
  startWorker();
}

function limitMs() {
  const s = Number($("limit").value);
  return (s > 0 ? s : DEFAULT_LIMIT_S) * 1000;
}

// ---- the files and the editor

function createState(text) {
  return EditorState.create({
    doc: text,
    extensions: [
      basicSetup,
      tavixLanguage,
      tavixHelp(),
      EditorView.updateListener.of((u) => {
        if (u.docChanged) schedule();
        if (u.selectionSet || u.docChanged) cursorMoved(u.state);
      }),
    ],
  });
}

function fileText(i) {
  return i === page.current ? page.view.state.doc.toString() : page.files[i].state.doc.toString();
}

function project() {
  return {
    files: page.files.map((f, i) => ({ name: f.name, text: fileText(i), encoding: f.encoding })),
    args: $("args").value,
    stdin: $("stdin").value,
    current: page.current,
  };
}

function showFiles() {
  const bar = $("file-list");
  bar.textContent = "";
  page.files.forEach((f, i) => {
    const tab = document.createElement("button");
    tab.className = "tab" + (i === page.current ? " current" : "");
    tab.dataset.file = String(i);
    tab.textContent = f.name;
    tab.title = f.encoding === "cp437" ? "code page 437" : "UTF-8";
    tab.addEventListener("click", () => selectFile(i));
    bar.appendChild(tab);
  });
  $("remove-file").disabled = page.files.length < 2;
  $("filename").value = page.files[page.current].name;
  $("encoding").value = page.files[page.current].encoding;
}

function selectFile(i) {
  if (i === page.current || i >= page.files.length) return;
  page.files[page.current].state = page.view.state;
  page.current = i;
  page.view.setState(page.files[i].state);
  showFiles();
  showLint(null);
}

function setProject(p) {
  page.files = p.files.map((f) => ({
    name: f.name, encoding: f.encoding === "cp437" ? "cp437" : "utf8", state: createState(f.text),
  }));
  page.current = Math.min(Math.max(Number(p.current) || 0, 0), page.files.length - 1);
  page.view.setState(page.files[page.current].state);
  $("args").value = p.args ?? "";
  $("stdin").value = p.stdin ?? "";
  showFiles();
}

function freeName(base) {
  const dot = base.lastIndexOf(".");
  const [stem, ext] = dot > 0 ? [base.slice(0, dot), base.slice(dot)] : [base, ""];
  for (let n = 1; ; n++) {
    const name = n === 1 ? base : `${stem}${n}${ext}`;
    if (nameFree(name, -1)) return name;
  }
}

// A name may be used when no other file has it and no file is a folder of
// it or it a folder of one.
function nameFree(name, except) {
  const low = name.toLowerCase();
  return page.files.every((f, i) => {
    if (i === except) return true;
    const other = f.name.toLowerCase();
    return other !== low && !other.startsWith(low + "/") && !low.startsWith(other + "/");
  });
}

function addFile(name, text, encoding) {
  page.files.push({ name, encoding, state: createState(text) });
  selectFile(page.files.length - 1);
  showFiles();
  schedule();
}

function renameFile(i, name) {
  const old = page.files[i].name;
  if (name === old) return true;
  if (!validPath(name) || !nameFree(name, i)) return false;
  page.files[i].name = name;
  // The file's name on the command line follows it.
  const words = $("args").value.split(/\s+/).map((w) => (w === old ? name : w));
  $("args").value = words.join(" ").trim();
  showFiles();
  schedule();
  return true;
}

function removeFile(i) {
  if (page.files.length < 2) return;
  page.files[page.current].state = page.view.state;
  page.files.splice(i, 1);
  page.current = Math.min(page.current >= i && page.current > 0 ? page.current - 1 : page.current,
                          page.files.length - 1);
  page.view.setState(page.files[page.current].state);
  showFiles();
  schedule();
}

// A file read from the user's disk: UTF-8 when its bytes are, otherwise DOS
// bytes in code page 437, kept as they are.
async function uploadFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  let text, encoding = "utf8";
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    text = decodeCp437(bytes);
    encoding = "cp437";
  }
  const i = page.files.findIndex((f) => f.name === file.name);
  if (i >= 0) {
    page.files[i].encoding = encoding;
    page.files[i].state = createState(text);
    if (i === page.current) page.view.setState(page.files[i].state);
    showFiles();
    schedule();
  } else {
    addFile(validPath(file.name) ? freeName(file.name) : freeName("upload.txt"), text, encoding);
  }
}

// The index of the file that a message's place names: the name as the
// command line or .so gave it, a sourced file's upper-cased; a file found
// beside the one that sourced it is named without its folder.
function fileIndex(name) {
  const low = name.toLowerCase();
  const exact = page.files.findIndex((f) => f.name.toLowerCase() === low);
  if (exact >= 0) return exact;
  return page.files.findIndex((f) => f.name.toLowerCase().endsWith("/" + low));
}

// Moves the editor to a line of one of the files.
function goTo(file, line, focus = true) {
  const i = fileIndex(file);
  if (i < 0) return false;
  selectFile(i);
  const doc = page.view.state.doc;
  const at = doc.line(Math.min(Math.max(line, 1), doc.lines));
  page.view.dispatch({ selection: { anchor: at.from }, scrollIntoView: true });
  if (focus) page.view.focus();
  return true;
}

// ---- the examples and the storage

function exampleProject(name) {
  const e = examples[name];
  return { files: e.files.map((f) => ({ ...f, encoding: "utf8" })), args: e.args, stdin: "" };
}

function ownProject() {
  return { files: [{ name: OWN_NAME, text: "", encoding: "utf8" }], args: OWN_NAME, stdin: "" };
}

function hasExample(name) {
  return typeof name === "string" && Object.prototype.hasOwnProperty.call(examples, name);
}

// Opens a slot: its stored state, or else what it starts from.
function openSlot(slot, start) {
  saveNow();
  page.slot = slot;
  setProject(loadProject(slot) || start);
  setSetting("slot", slot);
  const example = slot.startsWith("example:") ? slot.slice(8) : "";
  $("example").value = slot.startsWith("link:") ? "(link)" : example;
  $("link-option").hidden = !slot.startsWith("link:");
}

function openExample(name) {
  openSlot("example:" + name, exampleProject(name));
}

function saveNow() {
  clearTimeout(page.saveTimer);
  page.saveTimer = 0;
  if (page.slot && page.files.length) saveProject(page.slot, project());
}

function saveSoon() {
  clearTimeout(page.saveTimer);
  page.saveTimer = setTimeout(saveNow, SAVE_MS);
}

// Goes back to what the slot started from.
function revert() {
  const slot = page.slot;
  forgetProject(slot);
  const start = slot.startsWith("example:") ? exampleProject(slot.slice(8))
    : slot.startsWith("link:") ? projectOfFragment(location.hash) || ownProject()
      : ownProject();
  setProject(start);
  schedule();
}

// ---- a run and its drawing

function currentJob() {
  const files = project().files;
  const words = $("args").value.split(/\s+/).filter((w) => w !== "");
  // Text in a browser is Unicode: it is read as UTF-8 unless the arguments
  // choose.  A file of DOS bytes is shown as its code page 437 characters,
  // which read as UTF-8 give the same printer bytes; with --cp437 it is
  // given its own bytes.
  const chosen = words.includes("--utf8") || words.includes("--cp437");
  const cp437 = words.includes("--cp437");
  const args = [...(page.where ? ["--where"] : []), ...(chosen ? [] : ["--utf8"]), ...words];
  return {
    files: files.map((f) => ({ name: f.name, bytes: cp437 ? fileBytes(f) : strToU8(f.text) })),
    texts: files,
    args,
    stdin: $("stdin").value,
    title: baseName() + ".prn",
    limit: DRAWN_SHEETS,
    lint: page.where,
  };
}

function baseName() {
  const first = page.files[0].name;
  return first.slice(first.lastIndexOf("/") + 1).replace(/\.[^.]*$/, "") || "document";
}

const PLACE = /^([^\s:][^:]*):(\d+): /;

function showMessages(text, status, notes) {
  const box = $("messages");
  box.textContent = "";
  if (page.notice) {
    const div = document.createElement("div");
    div.className = "fault";
    div.textContent = page.notice;
    box.appendChild(div);
  }
  for (const line of showCp437(text).replace(/\x07/g, "").split("\n")) {
    if (line === "") continue;
    const div = document.createElement("div");
    const m = PLACE.exec(line);
    if (m && fileIndex(m[1]) >= 0) {
      const a = document.createElement("span");
      a.className = "place";
      a.textContent = m[0].trimEnd();
      a.dataset.file = m[1];
      a.dataset.line = m[2];
      // The editor goes to the line and the pages to where it prints.
      a.addEventListener("click", () => { goTo(m[1], Number(m[2])); showSource(true); });
      div.append(a, " " + line.slice(m[0].length));
    } else {
      div.textContent = line;
    }
    box.appendChild(div);
  }
  for (const line of notes.split("\n")) {
    if (line === "") continue;
    const div = document.createElement("div");
    div.className = "fault";
    div.textContent = line;
    box.appendChild(div);
  }
  const end = document.createElement("div");
  end.className = "status";
  end.textContent = "exit status " + status;
  box.appendChild(end);
}

const SHEET_STYLE =
  ":host{display:block;padding:12pt;--scale:1}.zoom{zoom:var(--scale)}" +
  ".sheet{content-visibility:auto}.sheet div[data-src]{cursor:pointer}" +
  ".sheet div.mark{right:0;background:#fff3a8;outline:1px solid #e0b000}" +
  "@media print{:host{padding:0}.zoom{zoom:1}.sheet{content-visibility:visible}.sheet div.mark{background:none;outline:none}}";

function drawPages(html) {
  const host = $("pages");
  const root = host.shadowRoot || host.attachShadow({ mode: "open" });
  // The viewer's own form, its body's padding given to the host; sheets out
  // of sight are laid out only when scrolled to.
  root.innerHTML = `<style>${SHEET_STYLE}</style><div class="zoom">${html}</div>`;
  fitSheets();
}

// Scales the sheets down to the width of their panel, never up.
function fitSheets() {
  const host = $("pages");
  const sheet = host.shadowRoot && host.shadowRoot.querySelector(".sheet");
  if (!sheet) return;
  const room = host.clientWidth - 2 * 16 - 4;  // the host's padding, a little air
  const scale = Math.min(1, room / sheet.offsetWidth);
  host.style.setProperty("--scale", String(Math.max(scale, 0.2).toFixed(3)));
}

function run() {
  clearTimeout(page.timer);
  page.timer = 0;
  page.pending = false;
  if (page.mode === "page") {
    if (!page.module) return;
    const job = currentJob();
    const changedAt = page.changedAt ?? performance.now();
    page.changedAt = null;
    const result = runJob(page.module, job);
    finish(job, result, changedAt);
    return;
  }
  if (!runner.ready || runner.busy) {
    page.pending = true;
    return;
  }
  const job = currentJob();
  const changedAt = page.changedAt ?? performance.now();
  page.changedAt = null;
  runner.busy = true;
  runner.id++;
  runner.job = { job, changedAt, started: performance.now() };
  runner.worker.postMessage({ type: "run", id: runner.id, job: { ...job, texts: undefined } });
  runner.warnTimer = setTimeout(() => {
    $("stop").hidden = false;
    $("status").textContent = "formatting…";
  }, STOP_BUTTON_MS);
  runner.stopTimer = setTimeout(() => stopRun("at the time limit"), limitMs());
}

function finish(job, result, changedAt) {
  page.lastRunMs = result.formatMs;
  drawPages(result.html);
  showMessages(result.messages, result.status, result.notes);
  if (result.sheets > DRAWN_SHEETS) {
    const div = document.createElement("div");
    div.className = "status";
    div.textContent = `the first ${DRAWN_SHEETS} of ${result.sheets} pages are shown; the HTML download and the PDF have them all`;
    $("messages").appendChild(div);
  }
  void $("pages").offsetHeight;  // the layout is part of the drawing
  const ms = performance.now() - changedAt;
  page.runs++;
  page.last = { args: job.args, files: job.texts, stdin: job.stdin, ...result, ms };
  const where = page.mode === "page" ? " · on the page (opened as a file: no worker, no stop)" : "";
  $("status").textContent =
    `${result.sheets} page${result.sheets === 1 ? "" : "s"} · ${ms.toFixed(0)} ms · exit ${result.status}${where}`;
  showSource(false);
  if (job.lint && result.formatMs < LINT_RUNS_MS) lintSoon();
  if (!page.ready) {
    page.loadMs = performance.now();
    page.ready = true;
  }
}

function schedule() {
  page.notice = "";
  clearTimeout(page.lintTimer);
  if (page.changedAt === null) page.changedAt = performance.now();
  saveSoon();
  clearTimeout(page.timer);
  if (runner.busy) {
    page.pending = true;
  } else if (page.mode === "worker" && page.lastRunMs < FAST_MS) {
    run();
  } else {
    page.timer = setTimeout(run, DEBOUNCE_MS);
  }
}

// ---- the marks of a --where --lint run: made when the text has been left
// alone for a moment, so that typing waits for no run of them

function lintSoon() {
  clearTimeout(page.lintTimer);
  page.lintTimer = setTimeout(lintNow, LINT_MS);
}

function lintNow() {
  if (page.pending || page.timer || runner.busy) return;  // the next run asks again
  const job = { ...currentJob(), texts: undefined };
  if (page.mode === "page") {
    showLint(lintJob(page.module, job));
    return;
  }
  if (!runner.ready) return;
  runner.busy = true;
  runner.id++;
  runner.job = { job, changedAt: performance.now(), started: performance.now(), lint: true };
  runner.worker.postMessage({ type: "lint", id: runner.id, job });
  runner.stopTimer = setTimeout(() => stopRun("at the time limit"), limitMs());
}

function showLint(messages) {
  if (messages !== null) page.lint = placesOfLint(showCp437(messages));
  const name = page.files[page.current].name;
  lintMarks(page.view, page.lint.filter((m) => fileIndex(m.file) === page.current), name);
}

// ---- page and source linked: the rows of the sheets carry data-src="FILE:LINE"

function rowsOf(file, line) {
  const root = $("pages").shadowRoot;
  if (!root) return [];
  return Array.from(root.querySelectorAll(".sheet div[data-src]")).filter((row) => {
    const m = /^(.*):(\d+)$/.exec(row.dataset.src);
    return m && Number(m[2]) === line && fileIndex(m[1]) === fileIndex(file);
  });
}

// Marks the rows printed from the editor's line and, when asked, scrolls
// the pages to the first of them.
function showSource(scroll) {
  const root = $("pages").shadowRoot;
  if (!root || !page.view) return;
  for (const row of root.querySelectorAll(".sheet div.mark")) row.classList.remove("mark");
  const state = page.view.state;
  const line = state.doc.lineAt(state.selection.main.head).number;
  const rows = rowsOf(page.files[page.current].name, line);
  for (const row of rows) row.classList.add("mark");
  page.marked = rows.length;
  if (scroll && rows.length) rows[0].scrollIntoView({ block: "center" });
}

let cursorLine = 0;
function cursorMoved(state) {
  const line = state.doc.lineAt(state.selection.main.head).number;
  // A click on the pages moves the cursor but leaves the pages where they are.
  const scroll = !page.fromPages;
  page.fromPages = false;
  if (line === cursorLine && scroll) return;
  cursorLine = line;
  queueMicrotask(() => showSource(scroll));
}

function wirePages() {
  $("pages").addEventListener("click", (e) => {
    const row = e.composedPath().find((el) => el.dataset && el.dataset.src);
    if (!row) return;
    const m = /^(.*):(\d+)$/.exec(row.dataset.src);
    if (!m) return;
    page.fromPages = true;
    if (!goTo(m[1], Number(m[2]))) page.fromPages = false;
  });
  new ResizeObserver(fitSheets).observe($("pages"));
}

// ---- downloads, the share link, the PDF

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// The whole form of the last run's bytes, drawn again from them (the pages
// shown stop at DRAWN_SHEETS).
async function wholeHtml(limit = 0) {
  if (page.last.sheets <= DRAWN_SHEETS) return page.last.html;
  const job = currentJob();
  job.limit = limit;
  if (page.mode === "page") return runJob(page.module, job).html;
  return new Promise((resolve) => {
    const w = new Worker("worker.js");
    w.onmessage = (e) => {
      if (e.data.type === "ready") w.postMessage({ type: "run", id: 0, job: { ...job, texts: undefined, lint: false } });
      else if (e.data.type === "done") { w.terminate(); resolve(e.data.result.html); }
    };
    w.postMessage({ type: "init", module: runner.module, script: new URL("tavix.js", location.href).href });
  });
}

// The sheets printed one to a page of their own size: every sheet drawn,
// and the page size of the print styles set from the first sheet's.
async function preparePrint() {
  if (!page.last) return 0;
  drawPages(await wholeHtml(PRINTED_SHEETS));
  showSource(false);
  const sheet = $("pages").shadowRoot.querySelector(".sheet");
  const size = sheet ? `${sheet.style.width} ${sheet.style.height}` : "auto";
  $("page-size").textContent = `@page{size:${size};margin:0}`;
  return $("pages").shadowRoot.querySelectorAll(".sheet").length;
}

async function shareLink() {
  saveNow();
  const url = new URL(location.href);
  url.search = "";
  url.hash = shareFragment(project());
  $("share-link").value = url.href;
  $("share").hidden = false;
  $("share-link").select();
  try { await navigator.clipboard.writeText(url.href); } catch { /* shown in the field */ }
  return url.href;
}

function wireControls() {
  $("example").addEventListener("change", (e) => {
    const name = e.target.value;
    const url = new URL(location.href);
    url.hash = "";
    if (hasExample(name)) {
      openExample(name);
      url.searchParams.set("example", name);
    } else if (name === "") {
      openSlot("own", ownProject());
      url.searchParams.delete("example");
    } else {
      return;
    }
    history.replaceState(null, "", url);
    run();
  });
  $("revert").addEventListener("click", () => {
    if (confirm("Go back to the start of this document? Its changes are lost.")) revert();
  });
  $("add-file").addEventListener("click", () => {
    const name = freeName("new.txt");
    addFile(name, `.. ${name} -- read with .so ${name}\n`, "utf8");
  });
  $("remove-file").addEventListener("click", () => removeFile(page.current));
  $("filename").addEventListener("change", (e) => {
    const ok = renameFile(page.current, e.target.value.trim());
    e.target.classList.toggle("bad", !ok);
    if (ok) e.target.value = page.files[page.current].name;
  });
  $("encoding").addEventListener("change", (e) => {
    page.files[page.current].encoding = e.target.value;
    showFiles();
    schedule();
  });
  $("upload").addEventListener("change", async (e) => {
    for (const f of e.target.files) await uploadFile(f);
    e.target.value = "";
  });
  $("upload-button").addEventListener("click", () => $("upload").click());
  $("args").addEventListener("input", schedule);
  $("stdin").addEventListener("input", schedule);
  $("stop").addEventListener("click", () => stopRun("by the stop button"));
  $("limit").value = getSetting("limit", String(DEFAULT_LIMIT_S));
  $("limit").addEventListener("change", () => setSetting("limit", $("limit").value));
  $("download-prn").addEventListener("click", () => {
    if (page.last) download(baseName() + ".prn", page.last.prn, "application/octet-stream");
  });
  $("download-html").addEventListener("click", async () => {
    if (page.last) download(baseName() + ".html", await wholeHtml(), "text/html");
  });
  $("download-source").addEventListener("click", () => {
    const f = project().files[page.current];
    download(f.name.slice(f.name.lastIndexOf("/") + 1), fileBytes(f), "text/plain");
  });
  $("download-zip").addEventListener("click", () => {
    download(baseName() + ".zip", zipProject(project()), "application/zip");
  });
  $("pdf").addEventListener("click", async () => {
    await preparePrint();
    window.print();
  });
  window.addEventListener("afterprint", () => run());
  $("share-button").addEventListener("click", shareLink);
  $("share-close").addEventListener("click", () => { $("share").hidden = true; });
  window.addEventListener("pagehide", saveNow);
  window.addEventListener("hashchange", () => {
    if (projectOfFragment(location.hash)) location.reload();
  });
}

// The project the address asks for: a share link's, an example, or the one
// used last.
function openFirst() {
  const shared = projectOfFragment(location.hash);
  if (shared) {
    openSlot(fragmentSlot(location.hash), shared);
    return;
  }
  const wanted = new URLSearchParams(location.search).get("example");
  if (wanted !== null && !hasExample(wanted)) {
    page.notice = `there is no example "${wanted}"; the first one is shown`;
    openExample("first");
    return;
  }
  if (wanted !== null) {
    openExample(wanted);
    return;
  }
  const last = getSetting("slot", "");
  if (last === "own") openSlot("own", ownProject());
  else if (last.startsWith("example:") && hasExample(last.slice(8))) openExample(last.slice(8));
  else if (hasExample("first")) openExample("first");
  else openSlot("own", ownProject());
}

function started(facts) {
  page.version = facts.version;
  page.where = facts.where;
  $("version").textContent = page.version;
  run();
}

async function start() {
  page.view = new EditorView({ parent: $("editor") });
  wireControls();
  wirePages();
  openFirst();
  try {
    if (page.mode === "page") {
      page.module = await loadOnPage();
      started(info(page.module));
    } else {
      runner.module = await WebAssembly.compileStreaming(fetch("tavix.wasm"));
      await new Promise((resolve) => {
        runner.onReady = (facts) => { resolve(); started(facts); };
        startWorker();
      });
    }
  } catch (e) {
    $("version").textContent = "the formatter could not be loaded";
    $("messages").textContent = String(e);
  }
}

start();
