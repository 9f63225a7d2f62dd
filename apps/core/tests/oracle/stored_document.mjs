// Loads a document stored by the documents layer (its full save followed by
// its chunks, unsealed, concatenated in chunk order) with the reference
// engine and prints its content and heads as JSON.
import { readFileSync } from "node:fs";

const Automerge = await import(process.env.AUTOMERGE_ENTRY);
const doc = Automerge.load(new Uint8Array(readFileSync(process.argv[2])));
// Scalar strings may come back wrapped ({ val }); maps as plain objects.
const plain = (v) =>
  v === null || typeof v !== "object"
    ? v
    : Object.keys(v).length === 1 && "val" in v
      ? v.val
      : Object.fromEntries(Object.entries(v).map(([k, x]) => [k, plain(x)]));
const content = plain(doc);
process.stdout.write(JSON.stringify({ content, heads: Automerge.getHeads(doc).sort() }));
