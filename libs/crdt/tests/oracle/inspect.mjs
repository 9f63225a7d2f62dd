// node inspect.mjs FILE [CHUNK...]: loads a full save and applies the other
// files as incremental saves, then prints heads, changes and the typed tree
// as JSON. Exits 3 when the reference refuses the input.
// node inspect.mjs --batch LIST.json: LIST holds file lists; prints one
// JSON array with, per list, the inspect output or {"error": text}.
import fs from "node:fs";
import { inspectDoc } from "./inspect_lib.mjs";

const A = await import(process.env.AUTOMERGE_ENTRY);

function inspectFiles(files) {
  let doc = A.load(fs.readFileSync(files[0]));
  for (const f of files.slice(1)) doc = A.loadIncremental(doc, fs.readFileSync(f));
  return inspectDoc(A, A.getBackend(doc));
}

const args = process.argv.slice(2);
if (args[0] === "--batch") {
  const lists = JSON.parse(fs.readFileSync(args[1], "utf8"));
  const out = lists.map((files) => {
    try {
      return inspectFiles(files);
    } catch (e) {
      return { error: String(e) };
    }
  });
  console.log(JSON.stringify(out));
} else {
  try {
    console.log(JSON.stringify(inspectFiles(args)));
  } catch (e) {
    console.error(String(e));
    process.exit(3);
  }
}
