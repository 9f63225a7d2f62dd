// The reference engine's peak resident memory on a full save (the file
// named by the argument), in a fresh process: above the start while loading
// it, then above the loaded state while saving it again, in kB, as JSON
// (the same measure bench/crdt_bench.cpp takes of ours).
import { readFileSync, writeFileSync } from "node:fs";

const A = await import(process.env.AUTOMERGE_ENTRY);

function statusKb(field) {
  const line = readFileSync("/proc/self/status", "utf8").split("\n").find((l) => l.startsWith(field + ":"));
  return Number(line.split(/\s+/)[1]);
}
const resetPeak = () => writeFileSync("/proc/self/clear_refs", "5");

const bytes = readFileSync(process.argv[2]);
A.getBackend(A.init()); // the engine's module is loaded before the measure
const start = statusKb("VmRSS");
resetPeak();
const doc = A.getBackend(A.load(bytes));
const loadKb = statusKb("VmHWM") - start;
const loaded = statusKb("VmRSS");
resetPeak();
const again = doc.save();
const saveKb = statusKb("VmHWM") - loaded;
console.log(JSON.stringify({ load_kb: loadKb, save_kb: saveKb, bytes: again.length }));
