// cp437.js -- the printer's code page 437 for files of DOS bytes: bytes 0 to
// 127 are ASCII, 128 to 255 the characters of the formatter's own table
// (src/platform/cp437.h, put here by build.mjs), so that such a file shows as
// text in the editor and keeps its bytes when saved.
/* global TAVIX_CP437 */
const UPPER = typeof TAVIX_CP437 !== "undefined" ? TAVIX_CP437 : [];
const BYTE_OF = new Map(UPPER.map((c, i) => [c, 128 + i]));

export function decodeCp437(bytes) {
  let s = "";
  for (const b of bytes) s += String.fromCodePoint(b < 128 ? b : UPPER[b - 128]);
  return s;
}

// The bytes of text in code page 437; a character the code page lacks
// becomes "?".
export function encodeCp437(text) {
  const out = [];
  for (const ch of text) {
    const c = ch.codePointAt(0);
    out.push(c < 128 ? c : BYTE_OF.get(c) ?? 0x3f);
  }
  return new Uint8Array(out);
}

// Standard error as the page shows it: the formatter writes text read as
// UTF-8 in its printer bytes.
export function showCp437(latin1Text) {
  return latin1Text.replace(/[\x80-\xff]/g, (ch) => String.fromCodePoint(UPPER[ch.charCodeAt(0) - 128]));
}
