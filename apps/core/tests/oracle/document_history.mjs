// Loads a document stored by the documents layer (its full save followed by
// its chunks, concatenated) with the reference engine and prints every
// string value that any change of its history holds, one change per line.
import { readFileSync } from "node:fs";

const Automerge = await import(process.env.AUTOMERGE_ENTRY);
const doc = Automerge.load(new Uint8Array(readFileSync(process.argv[2])));
for (const change of Automerge.getAllChanges(doc)) {
  const values = Automerge.decodeChange(change)
    .ops.map((op) => op.value)
    .filter((value) => typeof value === "string");
  process.stdout.write(JSON.stringify(values) + "\n");
}
