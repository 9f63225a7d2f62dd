// Times the reference engine on the workloads of bench/crdt_bench.cpp
// (medians of 5 runs), through its low-level API; prints one JSON object of
// milliseconds.
const A = await import(process.env.AUTOMERGE_ENTRY);

const ACTOR = "a1".repeat(16);
const CHANGES = 10000;

function median(fn, reps = 5) {
  const ms = [];
  let r;
  for (let i = 0; i < reps; i++) {
    const t = process.hrtime.bigint();
    r = fn(i);
    ms.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  ms.sort((x, y) => x - y);
  return [ms[Math.floor(reps / 2)], r];
}

// 10,000 commits of 10 puts into 1,000 record maps (100,000 puts, plus the
// 1,000 record maps).
function build() {
  const be = A.getBackend(A.init({ actor: ACTOR }));
  const recs = [];
  for (let c = 0; c < CHANGES; c++) {
    const r = c % 1000;
    if (recs[r] === undefined) recs[r] = be.putObject("_root", `rec-${r}`, {});
    for (let k = 0; k < 10; k++) be.put(recs[r], `field_${k}`, `v${c}-${k}`, "str");
    be.commit(null, 1700000000000 + c);
  }
  return be;
}

const out = {};
let doc;
[out.build, doc] = median(build);
let saved;
[out.save, saved] = median(() => doc.save());
[out.load] = median(() => A.getBackend(A.load(saved)));
const mm = A.getBackend(A.load(saved));
const rec = mm.getWithType("_root", "rec-1")[1];
let i = 0;
[out.commit_incremental_x1000] = median(() => {
  for (let n = 0; n < 1000; n++) {
    mm.put(rec, "field_0", `edit ${i++}`, "str");
    mm.commit(null, 1800000000000);
    mm.saveIncremental();
  }
});
const base = A.getBackend(A.load(saved));
base.saveIncremental();
const chunks = [];
for (let n = 0; n < 63; n++) {
  base.put(rec, "field_1", `chunk ${n}`, "str");
  base.commit(null, 1800000000000 + n);
  chunks.push(base.saveIncremental());
}
[out.load_with_63_chunks] = median(() => {
  const d = A.getBackend(A.load(saved));
  for (const c of chunks) d.loadIncremental(c);
  return d;
});
out.save_bytes = saved.length;
console.log(JSON.stringify(out));
