// worker.js -- the formatter's own thread: the page sends the module compiled
// once and then one job at a time; a run that takes too long ends with the
// worker, and the page starts a new one.
import { info, prepare, runJob, lintJob } from "./engine.js";

let M = null;

self.onmessage = async (e) => {
  const msg = e.data;
  if (msg.type === "init") {
    self.importScripts(msg.script);
    M = await self.TavixModule({
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(msg.module, imports).then((instance) => done(instance, msg.module));
        return {};
      },
    });
    prepare(M);
    self.postMessage({ type: "ready", info: info(M) });
  } else if (msg.type === "run") {
    const result = runJob(M, msg.job);
    self.postMessage({ type: "done", id: msg.id, result }, [result.prn.buffer]);
  } else if (msg.type === "lint") {
    self.postMessage({ type: "lint", id: msg.id, messages: lintJob(M, msg.job) });
  }
};
