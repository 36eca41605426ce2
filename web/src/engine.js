// engine.js -- one run of the formatter and the viewer inside the WebAssembly
// module (tavix.js, web/playground.cpp), in the worker or, for a page opened
// as a file, on the page itself.
//
// A job names the files of the project (paths below /doc, folders made as
// needed) with their bytes, the arguments, standard input, the title of the
// pages and how many sheets to draw; with `lint` the same files are run once
// more with --where --lint for the editor's marks.
const latin1 = new TextDecoder("latin1");

function removeTree(M, dir) {
  for (const name of M.FS.readdir(dir)) {
    if (name === "." || name === "..") continue;
    const p = dir + "/" + name;
    if (M.FS.isDir(M.FS.stat(p).mode)) {
      removeTree(M, p);
      M.FS.rmdir(p);
    } else {
      M.FS.unlink(p);
    }
  }
}

function writeFiles(M, files) {
  removeTree(M, "/doc");
  for (const f of files) {
    const parts = f.name.split("/");
    let dir = "/doc";
    for (const part of parts.slice(0, -1)) {
      dir += "/" + part;
      try { M.FS.mkdir(dir); } catch { /* made for an earlier file */ }
    }
    M.FS.writeFile("/doc/" + f.name, f.bytes);
  }
}

export function prepare(M) {
  for (const dir of ["/doc", "/run"]) {
    try { M.FS.mkdir(dir); } catch { /* already there */ }
  }
}

const MAP = "/run/map.txt";

// Runs the formatter once; returns its exit status, printer bytes and
// standard error (as bytes read one to one, "latin1").  With `map` the run
// also writes its line map (--map), which changes none of its bytes.
export function format(M, files, args, stdin, map = false) {
  writeFiles(M, files);
  M.FS.writeFile("/run/stdin", stdin);
  try { M.FS.unlink(MAP); } catch { /* none yet */ }
  const run = map ? ["--map", MAP, ...args] : args;
  const status = M.ccall("tavix_web_format", "number", ["string"], [run.join("\n")]);
  return {
    status,
    prn: M.FS.readFile("/run/out.prn"),
    messages: latin1.decode(M.FS.readFile("/run/err.txt")),
  };
}

// The viewer's HTML form of the last run's bytes, its first `limit` sheets
// (0: all), each row with the input line it prints where the run wrote its
// map.
export function view(M, title, limit) {
  const map = M.FS.analyzePath(MAP).exists ? MAP : "";
  const sheets = M.ccall("tavix_web_view", "number", ["number", "string", "number", "string"],
                         [0, title, limit, map]);
  return {
    sheets,
    html: M.FS.readFile("/run/page.html", { encoding: "utf8" }),
    notes: latin1.decode(M.FS.readFile("/run/view.txt")),
  };
}

export function runJob(M, job) {
  const t0 = performance.now();
  const result = format(M, job.files, job.args, job.stdin, true);
  const lines = M.ccall("tavix_web_page_length", "number", [], []);
  const drawn = view(M, job.title, job.limit);
  return { ...result, ...drawn, lines, formatMs: performance.now() - t0 };
}

// The messages of a --where --lint run of the same files.
export function lintJob(M, job) {
  return format(M, job.files, ["--where", "--lint", ...job.args], job.stdin).messages;
}

// The version line, and whether this formatter knows --where.
export function info(M) {
  const version = latin1.decode(format(M, [], ["--version"], "").prn).trim();
  const where = latin1.decode(format(M, [], ["--help"], "").prn).includes("--where");
  return { version, where };
}
