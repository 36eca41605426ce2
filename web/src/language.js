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
import { tags } from "@lezer/highlight";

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
        stream.match(/^[^\s\\]*/);
        state.command = true;
        return "keyword";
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
]);

export const tavixLanguage = [StreamLanguage.define(tavixStream), syntaxHighlighting(tavixHighlight)];
