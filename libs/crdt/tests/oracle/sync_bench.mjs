// Times the reference engine on the sync benchmark's scenarios and prints
// the medians of 5 runs in milliseconds as JSON:
//   pull: an empty peer pulling a document of 100,000 operations;
//   concurrent: one concurrent change on each side of that document, to
//   convergence.
const A = await import(process.env.AUTOMERGE_ENTRY);

function build() {
  let doc = A.init({ actor: "aa".repeat(16) });
  for (let c = 0; c < 1000; ++c) {
    doc = A.change(doc, { time: c }, (d) => { for (let i = 0; i < 100; ++i) d["k" + ((c * 100 + i) % 5000)] = c * 100 + i; });
  }
  return doc;
}

function toQuiet(p, q) {
  let sp = A.initSyncState(), sq = A.initSyncState();
  for (let r = 0; r < 100; ++r) {
    let mp, mq;
    [sp, mp] = A.generateSyncMessage(p, sp);
    [sq, mq] = A.generateSyncMessage(q, sq);
    if (!mp && !mq) return [p, q];
    if (mp) [q, sq] = A.receiveSyncMessage(q, sq, mp);
    if (mq) [p, sp] = A.receiveSyncMessage(p, sp, mq);
  }
  throw new Error("no convergence");
}

const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const save = A.save(build());
const pull = [], concurrent = [];
for (let run = 0; run < 5; ++run) {
  const full = A.load(save, { actor: "aa".repeat(16) });
  const t0 = performance.now();
  toQuiet(full, A.init({ actor: "bb".repeat(16) }));
  pull.push(performance.now() - t0);

  let p = A.load(save, { actor: "aa".repeat(16) }), q = A.load(save, { actor: "bb".repeat(16) });
  p = A.change(p, { time: 1 }, (d) => { d.p = run; });
  q = A.change(q, { time: 1 }, (d) => { d.q = run; });
  const t1 = performance.now();
  toQuiet(p, q);
  concurrent.push(performance.now() - t1);
}
console.log(JSON.stringify({ pull: median(pull), concurrent: median(concurrent) }));
