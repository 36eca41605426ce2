// project.js -- a project of the playground: its files (paths with folders,
// each UTF-8 or code page 437), the arguments and the keyboard answers; how
// it is kept in the browser's storage, carried in a share link and packed
// as a zip.
import { deflateSync, inflateSync, strToU8, strFromU8, zipSync } from "fflate";
import { encodeCp437 } from "./cp437.js";

const STORE = "tavix-playground:";

// A file's path: names separated by "/", none empty, "." or "..", no blanks
// or backslashes.
export function validPath(name) {
  return name !== "" && !/[\s\\]/.test(name) &&
    name.split("/").every((part) => part !== "" && part !== "." && part !== "..");
}

// The bytes of a file as the program would read them from disk.
export function fileBytes(file) {
  return file.encoding === "cp437" ? encodeCp437(file.text) : strToU8(file.text);
}

// ---- the browser's storage: one slot per example, one for the own
// document, one per share link opened

export function slotKey(slot) {
  return STORE + slot;
}

export function saveProject(slot, project) {
  try {
    localStorage.setItem(slotKey(slot), JSON.stringify(project));
    return true;
  } catch {
    return false;  // storage full or refused: the page goes on without it
  }
}

export function loadProject(slot) {
  try {
    const p = JSON.parse(localStorage.getItem(slotKey(slot)) || "null");
    return p && Array.isArray(p.files) && p.files.length > 0 ? p : null;
  } catch {
    return null;
  }
}

export function forgetProject(slot) {
  try { localStorage.removeItem(slotKey(slot)); } catch { /* nothing kept */ }
}

export function getSetting(name, fallback) {
  try { return localStorage.getItem(STORE + "setting:" + name) ?? fallback; } catch { return fallback; }
}

export function setSetting(name, value) {
  try { localStorage.setItem(STORE + "setting:" + name, String(value)); } catch { /* not kept */ }
}

// ---- the share link: the project as JSON, deflated, in base64url after
// "#p=" in the address

function toBase64Url(bytes) {
  let s = "";
  for (let i = 0; i < bytes.length; i += 0x8000)
    s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

function fromBase64Url(text) {
  const s = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
  const bytes = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
  return bytes;
}

export function shareFragment(project) {
  const json = JSON.stringify({ files: project.files, args: project.args, stdin: project.stdin });
  return "p=" + toBase64Url(deflateSync(strToU8(json), { level: 9 }));
}

// The project of a fragment "p=...", or null when it holds none or is
// damaged.
export function projectOfFragment(fragment) {
  const m = /^#?p=([A-Za-z0-9_-]+)$/.exec(fragment);
  if (!m) return null;
  try {
    const p = JSON.parse(strFromU8(inflateSync(fromBase64Url(m[1]))));
    if (!Array.isArray(p.files) || p.files.length === 0) return null;
    const files = p.files.filter((f) => f && typeof f.text === "string" && validPath(String(f.name)))
      .map((f) => ({ name: String(f.name), text: f.text, encoding: f.encoding === "cp437" ? "cp437" : "utf8" }));
    if (files.length === 0) return null;
    return { files, args: String(p.args ?? ""), stdin: String(p.stdin ?? "") };
  } catch {
    return null;
  }
}

// A short name for a fragment, to keep the edits of a link's project apart.
export function fragmentSlot(fragment) {
  let h = 0x811c9dc5;
  for (let i = 0; i < fragment.length; i++) h = Math.imul(h ^ fragment.charCodeAt(i), 0x01000193);
  return "link:" + (h >>> 0).toString(16);
}

// ---- the zip of the project's files, folders kept

export function zipProject(project) {
  const entries = {};
  for (const f of project.files) entries[f.name] = fileBytes(f);
  return zipSync(entries, { level: 6 });
}
