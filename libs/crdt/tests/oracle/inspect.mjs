// node inspect.mjs FILE [CHUNK...]: loads a full save and applies the other
// files as incremental saves, then prints heads, changes and the typed tree
// as JSON. Exits 3 when the reference refuses the input.
import fs from "node:fs";
import { inspectDoc } from "./inspect_lib.mjs";

const A = await import(process.env.AUTOMERGE_ENTRY);
const files = process.argv.slice(2);
let doc;
try {
  doc = A.load(fs.readFileSync(files[0]));
  for (const f of files.slice(1)) doc = A.loadIncremental(doc, fs.readFileSync(f));
} catch (e) {
  console.error(String(e));
  process.exit(3);
}
console.log(JSON.stringify(inspectDoc(A, A.getBackend(doc))));
