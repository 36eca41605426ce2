// language.js -- highlighting of TAVIX source in the editor: command lines,
// escapes, comments and the printer-code letters of output text.
//
// A line that begins with a period is a command; ".." begins a comment line.
// An escape is a name between two backslashes (\name\), or a backslash name
// at the end of a line; "\\" is a literal backslash and \" comments out the
// rest of the line.  "^" and the letter after it are a control function
// (^B bold, ^U underline, ^+ half a line up ...), "~" and the character after
// it a translated character.  The default characters are highlighted; a
// document that changes them with .ic, .cf or .tf is still formatted right.
import { StreamLanguage, HighlightStyle, syntaxHighlighting } from "@codemirror/language";
import { hoverTooltip } from "@codemirror/view";
import { autocompletion } from "@codemirror/autocomplete";
import { lintGutter, setDiagnostics } from "@codemirror/lint";
import { tags } from "@lezer/highlight";

/* global TAVIX_REFERENCE */
// The command reference: the same table as the language server's, made from
// the manual's tables (build.mjs).
const REFERENCE = typeof TAVIX_REFERENCE !== "undefined" ? TAVIX_REFERENCE
  : { commands: [], escapes: [], names: [], codes: [] };
const COMMANDS = new Map(REFERENCE.commands.map((c) => [c.name, c]));
const NAMES = new Map(REFERENCE.names.map((n) => [n.name, n]));
const CODES = new Map();
for (const c of REFERENCE.codes) for (const letter of c.codes || []) CODES.set(letter, c);

const tavixStream = {
  name: "tavix",
  startState: () => ({ command: false }),
  token(stream, state) {
    if (stream.sol()) {
      state.command = false;
      if (stream.match("..")) {
        stream.skipToEnd();
        return "comment";
      }
      if (stream.peek() === ".") {
        stream.next();
        const name = stream.match(/^[^\s\\]*/);
        state.command = true;
        // A name that is no command is a macro's call, or a mistake.
        return COMMANDS.size === 0 || COMMANDS.has("." + (name ? name[0] : "")) ? "keyword" : "macroName";
      }
    }
    const ch = stream.next();
    if (ch === "\\") {
      if (stream.eat('"')) {
        stream.skipToEnd();
        return "comment";
      }
      if (stream.eat("\\")) return "string";
      stream.match(/^[^\\\s]*\\?/);
      return "string";
    }
    if ((ch === "^" || ch === "~") && !stream.eol()) {
      stream.next();
      return "atom";
    }
    stream.match(/^[^\\^~]+/);
    return null;
  },
};

const tavixHighlight = HighlightStyle.define([
  { tag: tags.keyword, class: "tx-command" },
  { tag: tags.string, class: "tx-escape" },
  { tag: tags.comment, class: "tx-comment" },
  { tag: tags.atom, class: "tx-code" },
  { tag: tags.macroName, class: "tx-macro" },
]);

export const tavixLanguage = [StreamLanguage.define(tavixStream), syntaxHighlighting(tavixHighlight)];

// ---- help on what is under the pointer, completion, the lint marks

const plain = (text) => text.replace(/`/g, "");

function commandHelp(c) {
  let text = `${c.name}${c.arguments ? " " + plain(c.arguments) : ""}: ${plain(c.effect)}`;
  if (c.default) text += `\nWithout argument: ${plain(c.default)}`;
  if (c.breaks) text += `\nBreaks: ${plain(c.breaks)}`;
  if (c.example) text += `\nExample: ${plain(c.example)}`;
  return text;
}

// The document's own macros, strings and registers, with the line that
// defines each.
export function ownNames(doc) {
  const names = { macro: new Map(), string: new Map(), register: new Map() };
  for (let i = 1; i <= doc.lines; i++) {
    const m = /^\.(de|am|ds|nr)\s+(\S+)(?:\s+(.*))?/.exec(doc.line(i).text);
    if (!m) continue;
    const kind = m[1] === "ds" ? "string" : m[1] === "nr" ? "register" : "macro";
    if (!names[kind].has(m[2])) names[kind].set(m[2], { line: i, value: m[3] || "" });
  }
  return names;
}

// What stands at pos of the line: a command's name, an escape or a
// control-function code, with its span.
function wordAt(line, pos) {
  const text = line.text;
  const at = pos - line.from;
  if (text.startsWith(".") && !text.startsWith("..")) {
    const m = /^\.[^\s\\]*/.exec(text);
    if (at <= m[0].length) return { kind: "command", name: m[0], from: line.from, to: line.from + m[0].length };
  }
  const re = /\\\\|\\"|\\([^\\\s]+)\\?|\^(.)/g;
  for (let m; (m = re.exec(text));) {
    if (at < m.index || at > m.index + m[0].length) continue;
    const span = { from: line.from + m.index, to: line.from + m.index + m[0].length };
    if (m[1] !== undefined) return { kind: "escape", name: m[1], ...span };
    if (m[2] !== undefined) return { kind: "code", name: m[2], ...span };
    return { kind: "form", name: m[0], ...span };
  }
  return null;
}

function helpText(state, word) {
  if (word.kind === "command") {
    const c = COMMANDS.get(word.name);
    if (c) return commandHelp(c);
    const own = ownNames(state.doc).macro.get(word.name.slice(1));
    return own ? `${word.name}: the document's macro, defined on line ${own.line}` : null;
  }
  if (word.kind === "escape") {
    const n = NAMES.get(word.name);
    if (n) return `\\${word.name}\\: ${plain(n.value)}`;
    const own = ownNames(state.doc);
    const r = own.register.get(word.name);
    if (r) return `\\${word.name}\\: the register set on line ${r.line}${r.value ? " to " + r.value : ""}`;
    const s = own.string.get(word.name);
    if (s) return `\\${word.name}\\: the string defined on line ${s.line}${s.value ? ": " + s.value : ""}`;
    const form = REFERENCE.escapes.find((e) => e.form === "`\\name\\`");
    return form ? `\\${word.name}\\: ${plain(form.meaning)} (not defined in this file: asked for at the keyboard)` : null;
  }
  if (word.kind === "code") {
    const c = CODES.get(word.name);
    return c ? `^${word.name}: ${plain(c.meaning)}` : `^${word.name}: a printer code defined with .ot, sent at that place`;
  }
  const e = REFERENCE.escapes.find((x) => plain(x.form) === word.name);
  return e ? `${word.name}: ${plain(e.meaning)}` : null;
}

const hover = hoverTooltip((view, pos) => {
  const line = view.state.doc.lineAt(pos);
  const word = wordAt(line, pos);
  const text = word && helpText(view.state, word);
  if (!text) return null;
  return {
    pos: word.from,
    end: word.to,
    above: true,
    create() {
      const dom = document.createElement("div");
      dom.className = "tx-help";
      dom.textContent = text;
      return { dom };
    },
  };
});

function complete(context) {
  const line = context.state.doc.lineAt(context.pos);
  const before = line.text.slice(0, context.pos - line.from);
  const own = ownNames(context.state.doc);
  const command = /^\.[^\s\\]*$/.exec(before);
  if (command) {
    const options = REFERENCE.commands.filter((c) => c.name.length > 1)
      .map((c) => ({ label: c.name, type: "keyword", detail: plain(c.arguments), info: plain(c.effect) }));
    for (const [name, d] of own.macro)
      options.push({ label: "." + name, type: "function", detail: `macro, line ${d.line}` });
    return { from: line.from, options, validFor: /^\.[^\s\\]*$/ };
  }
  const escape = /\\([^\\\s]*)$/.exec(before);
  if (escape && !/\\\\$/.test(before.slice(0, -escape[0].length + 1))) {
    const options = REFERENCE.names.map((n) => ({ label: n.name, type: "constant", info: plain(n.value) }));
    for (const [name, d] of own.string) options.push({ label: name, type: "variable", detail: `string, line ${d.line}` });
    for (const [name, d] of own.register) options.push({ label: name, type: "variable", detail: `register, line ${d.line}` });
    return { from: context.pos - escape[1].length, options, validFor: /^[^\\\s]*$/ };
  }
  return null;
}

export function tavixHelp() {
  return [hover, autocompletion({ override: [complete] }), lintGutter()];
}

// The messages of a --where --lint run, each with its place; a line without
// a place goes on the message before it.
export function placesOfLint(text) {
  const out = [];
  for (const line of text.replace(/\x07/g, "").split("\n")) {
    const m = /^([^\s:][^:]*):(\d+): (.*)$/.exec(line);
    if (m) {
      const severity = /^[A-Z][A-Z0-9 ]{3,}/.test(m[3]) ? "error" : "warning";
      out.push({ file: m[1], line: Number(m[2]), text: m[3], severity });
    } else if (out.length && line.trim() !== "") {
      out[out.length - 1].text += "\n" + line;
    }
  }
  return out;
}

// Marks the messages of one file in the gutter and underlines their lines.
export function lintMarks(view, places) {
  const doc = view.state.doc;
  const diagnostics = places.filter((p) => p.line >= 1 && p.line <= doc.lines).map((p) => {
    const line = doc.line(p.line);
    return { from: line.from, to: Math.max(line.to, line.from), severity: p.severity, message: p.text, source: "tavix --lint" };
  });
  view.dispatch(setDiagnostics(view.state, diagnostics));
}
