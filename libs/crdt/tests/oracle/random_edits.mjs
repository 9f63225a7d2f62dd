// Seeded random edits on two replicas with the reference engine, recorded
// for replay in another engine, with what the reference says at each point.
//   node random_edits.mjs FIRST_SEED COUNT
// prints one JSON line per seed: {"seed", "actors", "steps"}, a step being
//   {"commit": replica, "ops", "time", "message", "hash", "bytes"}
//   {"sync": [[message of replica 0, of replica 1] (hex or null), ...],
//    "quiet"}
//       one entry per round: both generate, then both receive; "quiet" when
//       the rounds ended with neither replica having a message to send
//   {"check": [per replica {"inspect", "save", "incremental"}]}
//       the inspect output (heads, changes, typed tree), the full save and
//       the incremental save made just before it, both in hex
// Recorded ops name objects by id and text positions in code points.
//
// The edits: typing runs (one splice per code point, multi-byte UTF-8
// among them) at the end of a text or inside an earlier run, deletions
// within and across runs, overwrites of map keys and list elements, nested
// maps, lists and texts, counters and increments, deletes of keys and
// elements; both replicas edit concurrently, now and then at the same text
// position, map key or list element, and sync through sync messages.
import { rng } from "./rng.mjs";
import { createRequire } from "node:module";
import { inspectDoc } from "./inspect_lib.mjs";

const A = await import(process.env.AUTOMERGE_ENTRY);
// The sync states of the low-level interface come from the wasm module
// itself (the package's own initSyncState returns their exported form).
const W = createRequire(import.meta.url)(
  process.env.AUTOMERGE_ENTRY.replace(/entrypoints\/.*$/, "wasm_bindgen_output/nodejs/automerge_wasm.cjs"));

const MAX_ROUNDS = 60;
const ACTORS = ["5a".repeat(16), "c7".repeat(16)];
const KEYS = ["title", "note", "é", "n", "日付", "x"];
// Keystrokes: one code point each, of one to four UTF-8 bytes (a combining
// accent and half a flag among them).
const KEYSTROKES = ["a", "b", "e", " ", "\u0301", "é", "ß", "日", "本", "€", "😀", "\u{1F1EB}", "\n"];
const hex = (b) => Buffer.from(b).toString("hex");

// Every object of the document: [id, type].
function objects(be) {
  const out = [["_root", "map"]];
  const walk = (id, type) => {
    if (type === "text") return;
    const props = type === "list" ? [...Array(be.length(id)).keys()] : be.keys(id);
    for (const p of props) {
      for (const v of be.getAll(id, p)) {
        if (["map", "list", "text"].includes(v[0])) {
          out.push([v[1], v[0]]);
          walk(v[1], v[0]);
        }
      }
    }
  };
  walk("_root", "map");
  return out;
}

// UTF-16 offset of code point `cp` in `s`.
function utf16At(s, cp) {
  return [...s].slice(0, cp).join("").length;
}

function scalar(r) {
  switch (Math.floor(r() * 8)) {
    case 0: return ["str", KEYSTROKES[Math.floor(r() * KEYSTROKES.length)] + "s"];
    case 1: return ["int", Math.floor(r() * 2000) - 1000];
    case 2: return ["uint", Math.floor(r() * 300)];
    case 3: return ["f64", r() < 0.5 ? 0.5 : -1e300];
    case 4: return ["boolean", r() < 0.5];
    case 5: return ["null", null];
    case 6: return ["timestamp", new Date(1700000000000 + Math.floor(r() * 1e6))];
    default: return ["str", ""];
  }
}

// A replica: the reference document, its sync state with the other, and
// the log of the ops of the open change.
class Replica {
  constructor(actor) { this.be = A.getBackend(A.init({ actor })); this.sync = W.initSyncState(); this.ops = []; }
  pick(r, type) {
    const xs = objects(this.be).filter((o) => o[1] === type);
    return xs.length ? xs[Math.floor(r() * xs.length)][0] : null;
  }
  put(o, p, t, v) {
    const value = t === "timestamp" ? v.getTime() : v;
    this.ops.push({ op: "put", obj: o, [typeof p === "number" ? "index" : "key"]: p, type: t, value });
    this.be.put(o, p, v, t);
  }
  putObject(o, k, kind) {
    const id = this.be.putObject(o, k, kind === "text" ? "" : kind === "list" ? [] : {});
    this.ops.push({ op: "putObject", obj: o, key: k, kind, id });
    return id;
  }
  insert(o, i, t, v) {
    this.ops.push({ op: "insert", obj: o, index: i, type: t, value: t === "timestamp" ? v.getTime() : v });
    this.be.insert(o, i, v, t);
  }
  insertObject(o, i, kind) {
    const id = this.be.insertObject(o, i, kind === "text" ? "" : kind === "list" ? [] : {});
    this.ops.push({ op: "insertObject", obj: o, index: i, kind, id });
    return id;
  }
  delete(o, p) { this.ops.push({ op: "delete", obj: o, [typeof p === "number" ? "index" : "key"]: p }); this.be.delete(o, p); }
  increment(o, k, by) { this.ops.push({ op: "increment", obj: o, key: k, by }); this.be.increment(o, k, by); }
  // POS and DEL in code points.
  splice(o, pos, del, text) {
    const t = this.be.text(o);
    this.ops.push({ op: "splice", obj: o, pos, del, text });
    this.be.splice(o, utf16At(t, pos), utf16At(t, pos + del) - utf16At(t, pos), text);
  }
  textLength(o) { return [...this.be.text(o)].length; }
  // A text to type into: an existing one, else a new one in a map.
  textFor(r) {
    return this.pick(r, "text") ?? this.putObject(this.pick(r, "map"), KEYS[Math.floor(r() * KEYS.length)], "text");
  }
}

// Types a run of keystrokes at code point `pos` of text `t`.
function typeRun(rep, r, t, pos, n) {
  for (let i = 0; i < n; ++i) rep.splice(t, pos + i, 0, KEYSTROKES[Math.floor(r() * KEYSTROKES.length)]);
}

function edit(rep, r) {
  const k = Math.floor(r() * 20);
  if (k < 6) {
    // A typing run: at the end, or inside an earlier run.
    const t = rep.textFor(r);
    const len = rep.textLength(t);
    typeRun(rep, r, t, r() < 0.5 ? len : Math.floor(r() * (len + 1)), 1 + Math.floor(r() * 12));
  } else if (k < 8) {
    // A deletion: a range (across runs when long), or backspaces.
    const t = rep.pick(r, "text");
    if (!t || !rep.textLength(t)) return;
    const len = rep.textLength(t);
    const pos = Math.floor(r() * len);
    if (r() < 0.5) rep.splice(t, pos, Math.min(len - pos, 1 + Math.floor(r() * 10)), "");
    else for (let i = pos; i >= Math.max(0, pos - Math.floor(r() * 5)); --i) rep.splice(t, i, 1, "");
  } else if (k < 9) {
    // A replacement: a deletion and an insertion in one splice.
    const t = rep.pick(r, "text");
    if (!t) return;
    const len = rep.textLength(t);
    const pos = Math.floor(r() * (len + 1));
    rep.splice(t, pos, Math.min(len - pos, Math.floor(r() * 4)), "ré😀");
  } else if (k < 11) {
    const [t, v] = scalar(r);
    rep.put(rep.pick(r, "map"), KEYS[Math.floor(r() * KEYS.length)], t, v);
  } else if (k < 12) {
    // Nested objects: a map, list or text in a map; maps and texts in lists.
    if (objects(rep.be).length > 14) return;
    const m = rep.pick(r, "map");
    const kind = ["map", "list", "text", "list"][Math.floor(r() * 4)];
    const id = rep.putObject(m, KEYS[Math.floor(r() * KEYS.length)], kind);
    if (kind === "list") {
      const inner = rep.insertObject(id, 0, r() < 0.5 ? "map" : "text");
      if (rep.be.getWithType(id, 0)[0] === "map") rep.put(inner, "n", "int", 1);
      else typeRun(rep, r, inner, 0, 3);
    }
  } else if (k < 14) {
    // List elements: inserts, overwrites, deletes.
    const l = rep.pick(r, "list");
    if (!l) return;
    const len = rep.be.length(l);
    const c = r();
    if (c < 0.4 || !len) {
      const [t, v] = scalar(r);
      rep.insert(l, Math.floor(r() * (len + 1)), t, v);
    } else if (c < 0.8) {
      const [t, v] = scalar(r);
      rep.put(l, Math.floor(r() * len), t, v);
    } else {
      rep.delete(l, Math.floor(r() * len));
    }
  } else if (k < 16) {
    // Counters: made, then incremented.
    const m = rep.pick(r, "map");
    const counters = rep.be.keys(m).filter((p) => rep.be.getWithType(m, p)?.[0] === "counter");
    if (counters.length && r() < 0.8) rep.increment(m, counters[Math.floor(r() * counters.length)], Math.floor(r() * 21) - 10);
    else rep.put(m, "count", "counter", Math.floor(r() * 10));
  } else if (k < 18) {
    const m = rep.pick(r, "map");
    const props = rep.be.keys(m);
    if (props.length) rep.delete(m, props[Math.floor(r() * props.length)]);
  } else {
    const l = rep.pick(r, "list");
    if (l && rep.be.length(l)) rep.delete(l, Math.floor(r() * rep.be.length(l)));
  }
}

// Concurrent edits at one place on both replicas (objects both hold): the
// same text position, map key or list element.
function sameSpot(reps, r) {
  const shared = objects(reps[0].be).filter(([id]) => objects(reps[1].be).some(([o]) => o === id));
  const [id, type] = shared[Math.floor(r() * shared.length)];
  for (const rep of reps) {
    if (type === "text") {
      const len = Math.min(rep.textLength(id), ...reps.map((x) => x.textLength(id)));
      typeRun(rep, r, id, Math.min(len, Math.floor(r() * (len + 1))), 1 + Math.floor(r() * 4));
    } else if (type === "list") {
      const len = Math.min(...reps.map((x) => x.be.length(id)));
      const [t, v] = scalar(r);
      if (len) rep.put(id, len - 1, t, v);
      else rep.insert(id, 0, t, v);
    } else {
      const [t, v] = scalar(r);
      rep.put(id, KEYS[0], t, v);
    }
  }
}

function commit(rep, r, index, steps, clock) {
  const message = r() < 0.3 ? `edit ${steps.length} ✓` : null;
  // Mostly a time, sometimes none (0).
  const time = r() < 0.9 ? (clock.now += 1 + Math.floor(r() * 5000)) : 0;
  const ops = rep.ops;
  rep.ops = [];
  const hash = rep.be.commit(message, time);
  const bytes = hash ? hex(rep.be.getLastLocalChange()) : null;
  steps.push({ commit: index, ops, time, message, hash, bytes });
}

// Rounds until neither replica sends; `limit` stops earlier.
function sync(reps, steps, limit = MAX_ROUNDS) {
  const rounds = [];
  let quiet = false;
  for (let i = 0; i < limit && !quiet; ++i) {
    const ms = reps.map((rep) => rep.be.generateSyncMessage(rep.sync));
    quiet = !ms[0] && !ms[1];
    if (quiet) continue;
    rounds.push(ms.map((m) => (m ? hex(m) : null)));
    if (ms[0]) reps[1].be.receiveSyncMessage(reps[1].sync, ms[0]);
    if (ms[1]) reps[0].be.receiveSyncMessage(reps[0].sync, ms[1]);
  }
  steps.push({ sync: rounds, quiet });
}

function check(reps, steps) {
  steps.push({
    check: reps.map((rep) => {
      const incremental = hex(rep.be.saveIncremental());
      return { inspect: inspectDoc(A, rep.be), save: hex(rep.be.save()), incremental };
    }),
  });
}

function run(seed) {
  const r = rng(seed);
  const reps = ACTORS.map((a) => new Replica(a));
  const steps = [];
  const clock = { now: 1750000000000 + seed * 1000000 };
  const rounds = 4 + Math.floor(r() * 6);
  for (let step = 0; step < rounds; ++step) {
    for (const [i, rep] of reps.entries()) {
      const commits = Math.floor(r() * 4);
      for (let c = 0; c < commits; ++c) {
        const edits = 1 + Math.floor(r() * 4);
        for (let e = 0; e < edits; ++e) edit(rep, r);
        commit(rep, r, i, steps, clock);
      }
    }
    if (step > 0 && r() < 0.5) {
      sameSpot(reps, r);
      reps.forEach((rep, i) => commit(rep, r, i, steps, clock));
    }
    if (r() < 0.3) check(reps, steps);
    sync(reps, steps, r() < 0.25 ? 1 : MAX_ROUNDS);
    if (r() < 0.4) check(reps, steps);
  }
  sync(reps, steps);
  check(reps, steps);
  return { seed, actors: ACTORS, steps };
}

const [first, count] = process.argv.slice(2).map(Number);
for (let seed = first; seed < first + count; ++seed) console.log(JSON.stringify(run(seed)));
