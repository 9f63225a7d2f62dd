// Seeded batches of changes applied by the reference engine, for the oracle
// test of the order in which a batch goes into the history.
//
//   node batches.mjs FIRST_SEED COUNT
//       one JSON line per scenario: {"seed", "changes": [hex...],
//       "batches": [{"via": "apply" | "incremental", "changes": [index...],
//       "history": [hash...], "missing": [hash...]}]}
//       where each batch lists indices into "changes" (some repeated), and
//       "history" and "missing" are the reference's full history order and
//       missing dependencies after applying it.
//
// Each scenario has two to four actors editing concurrently and merging now
// and then; all its changes are shuffled, a few repeated, and cut into one
// to four batches, each applied with applyChanges or loadIncremental.
import { rng } from "./rng.mjs";
const A = await import(process.env.AUTOMERGE_ENTRY);

const hex = (b) => Buffer.from(b).toString("hex");
const [first, count] = process.argv.slice(2).map(Number);

function concat(parts) {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let o = 0;
  for (const p of parts) {
    out.set(p, o);
    o += p.length;
  }
  return out;
}

for (let seed = first; seed < first + count; seed++) {
  const r = rng(seed);
  const actors = ["aa", "bb", "cc", "dd"].slice(0, 2 + Math.floor(r() * 3));
  const docs = actors.map((a) => A.init({ actor: a.repeat(16) }));
  const changes = [];
  const steps = 4 + Math.floor(r() * 25);
  for (let s = 0; s < steps; s++) {
    const i = Math.floor(r() * docs.length);
    if (r() < 0.3) {
      const j = Math.floor(r() * docs.length);
      if (j !== i) docs[i] = A.merge(docs[i], docs[j]);
    }
    docs[i] = A.change(docs[i], { time: s }, (d) => {
      d["k" + s] = s;
    });
    changes.push(A.getLastLocalChange(docs[i]));
  }
  const order = changes.map((_, i) => i);
  for (let i = order.length - 1; i > 0; i--) {
    const j = Math.floor(r() * (i + 1));
    [order[i], order[j]] = [order[j], order[i]];
  }
  const repeats = Math.floor(r() * 3);
  for (let k = 0; k < repeats; k++) {
    order.splice(Math.floor(r() * order.length), 0, order[Math.floor(r() * order.length)]);
  }
  const cuts = [...Array(Math.floor(r() * 4))]
    .map(() => Math.floor(r() * order.length))
    .sort((a, b) => a - b);
  const slices = [];
  let prev = 0;
  for (const c of cuts.concat([order.length])) {
    slices.push(order.slice(prev, c));
    prev = c;
  }
  let doc = A.init({ actor: "ff".repeat(16) });
  const batches = [];
  for (const slice of slices) {
    const via = r() < 0.5 ? "apply" : "incremental";
    const bytes = slice.map((i) => changes[i]);
    if (via === "apply") [doc] = A.applyChanges(doc, bytes);
    else if (bytes.length) doc = A.loadIncremental(doc, concat(bytes));
    batches.push({
      via,
      changes: slice,
      history: A.getAllChanges(doc).map((c) => A.decodeChange(c).hash),
      missing: A.getMissingDeps(doc, []),
    });
  }
  console.log(JSON.stringify({ seed, changes: changes.map(hex), batches }));
}
