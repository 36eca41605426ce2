// app.js -- the playground page: the source in an editor, the printed pages
// beside it, redrawn shortly after each change.
//
// Each run writes the files, the keyboard answers and the arguments into the
// WebAssembly module (tavix.js, web/playground.cpp), runs the formatter's own
// tavix_main on them and draws the printer bytes with the viewer's HTML form.
// A fatal end of a document returns to the page like any other run.
import { EditorView, basicSetup } from "codemirror";
import { EditorState } from "@codemirror/state";
import { tavixLanguage } from "./language.js";

const DEBOUNCE_MS = 150;          // quiet time after a change before a run
const OWN_NAME = "document.txt";  // a document not taken from the examples
const SECOND_NAME = "second.txt";
const DRAWN_SHEETS = 100;         // sheets drawn at most; the HTML download has all

const $ = (id) => document.getElementById(id);
const examples = window.TAVIX_EXAMPLES || {};

// What the page shows and the test reads (window.tavixPlayground).
const page = {
  ready: false,
  runs: 0,
  where: false,      // the formatter prefixes messages with FILE:LINE
  version: "",
  loadMs: 0,
  last: null,        // the last run: args, status, messages, bytes, html, ms
  files: [],         // {name, state}: the main file, then a second one
  current: 0,
  view: null,
  module: null,
  timer: 0,
  goTo: (file, line) => goTo(file, line),
  showMessages: (text, status, notes) => showMessages(text, status, notes),
};
window.tavixPlayground = page;

// ---- the module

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

async function loadModule() {
  const options = {};
  if (location.protocol === "file:") options.wasmBinary = await wasmBinary();
  const M = await window.TavixModule(options);
  for (const dir of ["/doc", "/run"]) {
    try { M.FS.mkdir(dir); } catch { /* already there */ }
  }
  return M;
}

function clearDocs(M) {
  for (const name of M.FS.readdir("/doc"))
    if (name !== "." && name !== "..") M.FS.unlink("/doc/" + name);
}

const latin1 = new TextDecoder("latin1");

// One run of the formatter: returns what it wrote.
function format(M, args, files, stdin) {
  clearDocs(M);
  for (const f of files) M.FS.writeFile("/doc/" + f.name, f.text);
  M.FS.writeFile("/run/stdin", stdin);
  const status = M.ccall("tavix_web_format", "number", ["string"], [args.join("\n")]);
  return {
    status,
    prn: M.FS.readFile("/run/out.prn"),
    messages: latin1.decode(M.FS.readFile("/run/err.txt")),
  };
}

// ---- the files and the editor

function createState(text) {
  return EditorState.create({
    doc: text,
    extensions: [
      basicSetup,
      tavixLanguage,
      EditorView.updateListener.of((u) => { if (u.docChanged) schedule(); }),
    ],
  });
}

function fileText(i) {
  return i === page.current ? page.view.state.doc.toString() : page.files[i].state.doc.toString();
}

function validName(name) {
  return name !== "" && name !== "." && name !== ".." && !/[\s/]/.test(name);
}

function showTabs() {
  document.querySelectorAll("#tabs .tab").forEach((tab) => {
    const i = Number(tab.dataset.file);
    tab.hidden = i >= page.files.length;
    if (!tab.hidden) tab.textContent = page.files[i].name;
    tab.classList.toggle("current", i === page.current);
  });
  $("add-file").hidden = page.files.length > 1;
  $("remove-file").hidden = page.current === 0;
  $("filename").value = page.files[page.current].name;
}

function selectFile(i) {
  if (i === page.current || i >= page.files.length) return;
  page.files[page.current].state = page.view.state;
  page.current = i;
  page.view.setState(page.files[i].state);
  showTabs();
}

function setFiles(list) {
  page.files = list.map((f) => ({ name: f.name, state: createState(f.text) }));
  page.current = 0;
  page.view.setState(page.files[0].state);
  showTabs();
}

function renameFile(i, name) {
  const old = page.files[i].name;
  if (!validName(name) || name === old) return;
  page.files[i].name = name;
  // The main file's name on the command line follows it.
  if (i === 0) {
    const words = $("args").value.split(/\s+/).map((w) => (w === old ? name : w));
    $("args").value = words.join(" ").trim();
  }
  showTabs();
  schedule();
}

function loadExample(name) {
  const e = examples[name];
  if (!e) return false;
  setFiles(e.files);
  $("args").value = e.args;
  $("stdin").value = "";
  $("example").value = name;
  return true;
}

// Moves the editor to a line of one of the files, named as messages name it
// (a sourced file's name is given in upper case).
function goTo(file, line) {
  const i = page.files.findIndex((f) => f.name.toLowerCase() === file.toLowerCase());
  if (i < 0) return false;
  selectFile(i);
  const doc = page.view.state.doc;
  const at = doc.line(Math.min(Math.max(line, 1), doc.lines));
  page.view.dispatch({ selection: { anchor: at.from }, scrollIntoView: true });
  page.view.focus();
  return true;
}

// ---- a run and its drawing

function argumentList() {
  const words = $("args").value.split(/\s+/).filter((w) => w !== "");
  return page.where ? ["--where", ...words] : words;
}

function baseName() {
  return page.files[0].name.replace(/\.[^.]*$/, "") || "document";
}

const PLACE = /^([^\s:][^:]*):(\d+): /;

function showMessages(text, status, notes) {
  const box = $("messages");
  box.textContent = "";
  for (const line of text.replace(/\x07/g, "").split("\n")) {
    if (line === "") continue;
    const div = document.createElement("div");
    const m = PLACE.exec(line);
    if (m && page.files.some((f) => f.name.toLowerCase() === m[1].toLowerCase())) {
      const a = document.createElement("span");
      a.className = "place";
      a.textContent = m[0].trimEnd();
      a.dataset.file = m[1];
      a.dataset.line = m[2];
      a.addEventListener("click", () => goTo(m[1], Number(m[2])));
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

function drawPages(html) {
  const host = $("pages");
  const root = host.shadowRoot || host.attachShadow({ mode: "open" });
  // The viewer's own form, its body's padding given to the host; sheets out
  // of sight are laid out only when scrolled to.
  root.innerHTML = "<style>:host{display:block;padding:12pt}.sheet{content-visibility:auto}</style>" + html;
}

function run() {
  clearTimeout(page.timer);
  page.timer = 0;
  const M = page.module;
  if (!M) return;
  const t0 = performance.now();
  const files = page.files.map((f, i) => ({ name: f.name, text: fileText(i) }));
  const args = argumentList();
  const result = format(M, args, files, $("stdin").value);
  const title = baseName() + ".prn";
  const sheets = view(M, title, DRAWN_SHEETS);
  const html = M.FS.readFile("/run/page.html", { encoding: "utf8" });
  const notes = latin1.decode(M.FS.readFile("/run/view.txt"));
  drawPages(html);
  showMessages(result.messages, result.status, notes);
  if (sheets > DRAWN_SHEETS) {
    const div = document.createElement("div");
    div.className = "status";
    div.textContent = `the first ${DRAWN_SHEETS} of ${sheets} pages are shown; the HTML download has them all`;
    $("messages").appendChild(div);
  }
  void $("pages").offsetHeight;  // the layout is part of the drawing
  const ms = performance.now() - t0;
  page.runs++;
  page.last = { args, files, stdin: $("stdin").value, ...result, html, notes, sheets,
                lines: M.ccall("tavix_web_page_length", "number", [], []), ms };
  $("status").textContent =
    `${sheets} page${sheets === 1 ? "" : "s"} · ${ms.toFixed(1)} ms · exit ${result.status}`;
}

// The viewer's HTML form of the last run's bytes, its first `limit` sheets
// (0: all); returns the number of sheets printed.
function view(M, title, limit) {
  return M.ccall("tavix_web_view", "number", ["number", "string", "number"], [0, title, limit]);
}

function schedule() {
  clearTimeout(page.timer);
  page.timer = setTimeout(run, DEBOUNCE_MS);
}

// ---- downloads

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

function wireControls() {
  $("example").addEventListener("change", (e) => {
    const name = e.target.value;
    if (!name) return;
    loadExample(name);
    const url = new URL(location.href);
    url.searchParams.set("example", name);
    history.replaceState(null, "", url);
    run();
  });
  document.querySelectorAll("#tabs .tab").forEach((tab) =>
    tab.addEventListener("click", () => selectFile(Number(tab.dataset.file))));
  $("add-file").addEventListener("click", () => {
    page.files.push({ name: SECOND_NAME, state: createState(`.. ${SECOND_NAME} -- read with .so ${SECOND_NAME}\n`) });
    selectFile(1);
    schedule();
  });
  $("remove-file").addEventListener("click", () => {
    selectFile(0);
    page.files.length = 1;
    showTabs();
    schedule();
  });
  $("filename").addEventListener("change", (e) => {
    renameFile(page.current, e.target.value.trim());
    e.target.value = page.files[page.current].name;
  });
  $("args").addEventListener("input", schedule);
  $("stdin").addEventListener("input", schedule);
  $("download-prn").addEventListener("click", () => {
    if (page.last) download(baseName() + ".prn", page.last.prn, "application/octet-stream");
  });
  $("download-html").addEventListener("click", () => {
    if (!page.last) return;
    let html = page.last.html;
    if (page.last.sheets > DRAWN_SHEETS) {
      // Drawn again whole from the bytes of the last run, still in /run.
      view(page.module, baseName() + ".prn", 0);
      html = page.module.FS.readFile("/run/page.html", { encoding: "utf8" });
    }
    download(baseName() + ".html", html, "text/html");
  });
  $("download-source").addEventListener("click", () => {
    download(page.files[page.current].name, fileText(page.current), "text/plain");
  });
}

async function start() {
  page.view = new EditorView({ parent: $("editor") });
  wireControls();
  const wanted = new URLSearchParams(location.search).get("example");
  if (!loadExample(wanted) && !loadExample("first")) {
    setFiles([{ name: OWN_NAME, text: "" }]);
    $("args").value = OWN_NAME;
  }
  try {
    page.module = await loadModule();
  } catch (e) {
    $("version").textContent = "the formatter could not be loaded";
    $("messages").textContent = String(e);
    return;
  }
  // The version line, and whether this formatter knows --where.
  page.version = format(page.module, ["--version"], [], "").prn;
  page.version = latin1.decode(page.version).trim();
  $("version").textContent = page.version;
  page.where = latin1.decode(format(page.module, ["--help"], [], "").prn).includes("--where");
  run();
  page.loadMs = performance.now();
  page.ready = true;
}

start();
