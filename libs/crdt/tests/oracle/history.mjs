// Seeded random edit histories made with the reference engine, for the
// oracle tests of the CRDT engine.
//
//   node history.mjs changes FIRST_SEED COUNT
//       one JSON line per history: {"seed", "changes": [hex...], "hashes": [hex...]}
//   node history.mjs scripts FIRST_SEED COUNT
//       one JSON line per script: {"seed", "actors", "steps": [{"actor", "ops",
//       "time", "message", "hash"} or {"merge": [into, from]}]}
//   node history.mjs docs FIRST_SEED COUNT DIR
//       per history DIR/<seed>.full (full save of the merged document) and
//       DIR/<seed>.inc.<i> (incremental saves, one per commit of actor A after
//       the first save), plus DIR/<seed>.json (the inspect output)
//
// Each history has three actors editing concurrently (maps, lists, texts
// with non-ASCII and astral text, counters, every scalar kind with 64-bit
// extremes, deletes of conflicted keys) and merging now and then.
import { rng } from "./rng.mjs";
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";
import { inspectDoc } from "./inspect_lib.mjs";

const A = await import(process.env.AUTOMERGE_ENTRY);

const ACTORS = ["a1".repeat(16), "b2".repeat(16), "c3".repeat(8)];
const KEYS = ["k", "name", "é", "z", "a", "émoji😀", "nested", "list", "text", "count"];
const SNIPPETS = ["x", "hé", "😀", "ab", "\u{1F1EC}\u{1F1E7}", "e\u0301", "日本", " "];

function scalar(r) {
  const k = Math.floor(r() * 16);
  switch (k) {
    case 0: return ["str", SNIPPETS[Math.floor(r() * SNIPPETS.length)] + "s"];
    case 1: return ["int", -9223372036854775808n];
    case 2: return ["int", 9223372036854775807n];
    case 3: return ["int", Math.floor(r() * 2000) - 1000];
    case 4: return ["uint", 18446744073709551615n];
    case 5: return ["uint", Math.floor(r() * 300)];
    case 6: return ["f64", r() < 0.5 ? 3.14159267 : -1e300];
    case 7: return ["boolean", r() < 0.5];
    case 8: return ["null", null];
    case 9: return ["timestamp", new Date(-905182979000 + Math.floor(r() * 1e6))];
    case 10: return ["bytes", new Uint8Array([0x85, 0x6f, Math.floor(r() * 256)])];
    case 11: return ["counter", Math.floor(r() * 10)];
    case 12: return ["str", ""];
    case 13: return ["int", -1];
    case 14: return ["timestamp", new Date(0)];
    default: return ["str", "plain"];
  }
}

// Every object of the document: [id, type].
function objects(be) {
  const out = [["_root", "map"]];
  const walk = (id, type) => {
    if (type === "text") return;
    const props = type === "list" ? [...Array(be.length(id)).keys()] : be.keys(id);
    for (const p of props) {
      for (const v of be.getAll(id, p)) {
        if (["map", "list", "text", "table"].includes(v[0])) {
          out.push([v[1], v[0]]);
          walk(v[1], v[0]);
        }
      }
    }
  };
  walk("_root", "map");
  return out;
}

// UTF-16 offsets of the code point boundaries of `s`.
function boundaries(s) {
  const out = [0];
  let i = 0;
  for (const ch of s) {
    i += ch.length;
    out.push(i);
  }
  return out;
}

function edit(be, r) {
  const objs = objects(be);
  const pick = (type) => {
    const xs = objs.filter((o) => (Array.isArray(type) ? type.includes(o[1]) : o[1] === type));
    return xs.length ? xs[Math.floor(r() * xs.length)][0] : null;
  };
  const k = Math.floor(r() * 10);
  if (k <= 2) {
    const m = pick("map");
    const [t, v] = scalar(r);
    be.put(m, KEYS[Math.floor(r() * KEYS.length)], v, t);
  } else if (k === 3) {
    const m = pick("map");
    const kind = ["map", "list", "text"][Math.floor(r() * 3)];
    const init = kind === "map" ? {} : kind === "list" ? [] : "";
    if (objs.length < 12) be.putObject(m, KEYS[Math.floor(r() * KEYS.length)], init);
  } else if (k === 4) {
    const l = pick("list");
    if (!l) return;
    const at = Math.floor(r() * (be.length(l) + 1));
    if (r() < 0.2 && objs.length < 12) be.insertObject(l, at, {});
    else {
      const [t, v] = scalar(r);
      be.insert(l, at, v, t);
    }
  } else if (k === 5) {
    const l = pick("list");
    if (!l || be.length(l) === 0) return;
    be.delete(l, Math.floor(r() * be.length(l)));
  } else if (k <= 7) {
    const t = pick("text");
    if (!t) return;
    const b = boundaries(be.text(t));
    const i = Math.floor(r() * b.length);
    const j = Math.min(b.length - 1, i + Math.floor(r() * 3));
    const ins = r() < 0.8 ? SNIPPETS[Math.floor(r() * SNIPPETS.length)] : "";
    be.splice(t, b[i], b[j] - b[i], ins);
  } else if (k === 8) {
    const m = pick("map");
    const props = be.keys(m);
    if (!props.length) return;
    const p = props[Math.floor(r() * props.length)];
    const w = be.getWithType(m, p);
    if (w && w[0] === "counter") be.increment(m, p, Math.floor(r() * 21) - 10);
    else be.delete(m, p);  // often a conflicted key after merges
  } else {
    const m = pick("map");
    const props = be.keys(m);
    if (props.length) be.delete(m, props[Math.floor(r() * props.length)]);
  }
}

export function history(seed) {
  const r = rng(seed);
  const docs = ACTORS.map((a) => A.getBackend(A.init({ actor: a })));
  const steps = 6 + Math.floor(r() * 10);
  let time = 1700000000000 + seed;
  for (let s = 0; s < steps; s++) {
    const d = docs[Math.floor(r() * 3)];
    const n = 1 + Math.floor(r() * 4);
    for (let i = 0; i < n; i++) edit(d, r);
    d.commit(r() < 0.3 ? `step ${s} ✓` : null, (time += 1000));
    if (r() < 0.35) {
      const [x, y] = [Math.floor(r() * 3), Math.floor(r() * 3)];
      if (x !== y) docs[x].merge(docs[y]);
    }
  }
  docs[0].merge(docs[1]);
  docs[0].merge(docs[2]);
  return docs;
}

// Records the edits made through it, as a script another engine can
// replay: text positions in code points, 64-bit values as strings, bytes as
// hex, timestamps in milliseconds.
function recorder(be, log) {
  const cp = (text, utf16) => [...text.slice(0, utf16)].length;
  const val = (v, t) => {
    if (typeof v === "bigint") return String(v);
    if (t === "bytes") return Buffer.from(v).toString("hex");
    if (t === "timestamp") return v.getTime();
    return v;
  };
  const kindOf = (init) => (typeof init === "string" ? "text" : Array.isArray(init) ? "list" : "map");
  return {
    keys: (o) => be.keys(o), length: (o) => be.length(o), getAll: (o, p) => be.getAll(o, p),
    text: (o) => be.text(o), getWithType: (o, p) => be.getWithType(o, p),
    put(o, k, v, t) { log.push({ op: "put", obj: o, key: k, type: t, value: val(v, t) }); be.put(o, k, v, t); },
    putObject(o, k, init) {
      const id = be.putObject(o, k, init);
      log.push({ op: "putObject", obj: o, key: k, kind: kindOf(init), id });
      return id;
    },
    insert(o, i, v, t) { log.push({ op: "insert", obj: o, index: i, type: t, value: val(v, t) }); be.insert(o, i, v, t); },
    insertObject(o, i, init) {
      const id = be.insertObject(o, i, init);
      log.push({ op: "insertObject", obj: o, index: i, kind: kindOf(init), id });
      return id;
    },
    delete(o, p) { log.push({ op: "delete", obj: o, [typeof p === "number" ? "index" : "key"]: p }); be.delete(o, p); },
    increment(o, k, by) { log.push({ op: "increment", obj: o, key: k, by }); be.increment(o, k, by); },
    splice(o, at, del, ins) {
      const t = be.text(o);
      log.push({ op: "splice", obj: o, pos: cp(t, at), del: cp(t, at + del) - cp(t, at), text: ins });
      be.splice(o, at, del, ins);
    },
  };
}

// A three-actor edit script and, per commit, the reference's change hash.
export function script(seed) {
  const r = rng(seed);
  const docs = ACTORS.map((a) => A.getBackend(A.init({ actor: a })));
  const steps = [];
  let time = 1700000000000 + seed;
  const n = 8 + Math.floor(r() * 12);
  for (let s = 0; s < n; s++) {
    const a = Math.floor(r() * 3);
    const ops = [];
    const rec = recorder(docs[a], ops);
    const k = 1 + Math.floor(r() * 4);
    for (let i = 0; i < k; i++) edit(rec, r);
    const message = r() < 0.3 ? `step ${s} ✓` : null;
    time += 1000;
    const hash = docs[a].commit(message, time);
    const bytes = hash ? Buffer.from(docs[a].getLastLocalChange()).toString("hex") : null;
    steps.push({ actor: a, ops, time, message, hash, bytes });
    if (r() < 0.4) {
      const [x, y] = [Math.floor(r() * 3), Math.floor(r() * 3)];
      if (x !== y) {
        docs[x].merge(docs[y]);
        steps.push({ merge: [x, y] });
      }
    }
  }
  return { actors: ACTORS, steps };
}

const hex = (b) => Buffer.from(b).toString("hex");
const [cmd, first, count, dir] = process.argv.slice(2);
if (cmd === "changes") {
  for (let seed = Number(first); seed < Number(first) + Number(count); seed++) {
    const [d] = history(seed);
    const changes = d.getChanges([]);
    const hashes = d.getChangesMeta([]).map((c) => c.hash);
    console.log(JSON.stringify({ seed, changes: changes.map(hex), hashes }));
  }
} else if (cmd === "scripts") {
  for (let seed = Number(first); seed < Number(first) + Number(count); seed++)
    console.log(JSON.stringify({ seed, ...script(seed) }));
} else if (cmd === "docs") {
  fs.mkdirSync(dir, { recursive: true });
  for (let seed = Number(first); seed < Number(first) + Number(count); seed++) {
    const r = rng(seed ^ 0x5eed);
    const docs = history(seed);
    const d = docs[0];
    fs.writeFileSync(path.join(dir, `${seed}.full`), d.save());
    const chunks = 1 + Math.floor(r() * 63);
    for (let i = 0; i < chunks; i++) {
      edit(d, r);
      d.commit(null, 1800000000000 + i);
      fs.writeFileSync(path.join(dir, `${seed}.inc.${i}`), d.saveIncremental());
    }
    fs.writeFileSync(path.join(dir, `${seed}.json`), JSON.stringify(inspectDoc(A, d)));
  }
}
