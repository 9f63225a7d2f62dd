// Acceptance harness of the sync protocol: C++ peer processes (crdt-sync-peer,
// driven over pipes) against reference peers, and reference against
// reference on the same scenarios. Prints one JSON object of results.
//   node sync_harness.mjs PEER_EXECUTABLE
import { spawn } from "node:child_process";
import readline from "node:readline";

const A = await import(process.env.AUTOMERGE_ENTRY);
const peerPath = process.argv[2];
const MAX_ROUNDS = 60;
const hex = (b) => Buffer.from(b).toString("hex");
const unhex = (h) => new Uint8Array(Buffer.from(h, "hex"));

function rng(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13; s >>>= 0; s ^= s >>> 17; s ^= s << 5; s >>>= 0;
    return s / 4294967296;
  };
}

class RefPeer {
  constructor(actor) { this.actor = actor; this.doc = A.init({ actor }); this.states = {}; this.clock = 0; }
  static load(actor, save) { const p = new RefPeer(actor); p.doc = A.load(save, { actor }); return p; }
  st(peer) { return (this.states[peer] ??= A.initSyncState()); }
  // Local changes carry an explicit time, the same on both engines, so that
  // the same edits give byte-identical changes (and change hashes).
  async put(k, v) { this.doc = A.change(this.doc, { time: ++this.clock }, (d) => { d[k] = v; }); }
  async text(k, t) {
    this.doc = A.change(this.doc, { time: ++this.clock }, (d) => {
      if (typeof d[k] !== "string") d[k] = "";
      A.updateText(d, [k], t);
    });
  }
  // POS and DEL count code points; the engine's splice counts UTF-16 units.
  async splice(k, pos, del, t) {
    this.doc = A.change(this.doc, { time: ++this.clock }, (d) => {
      if (typeof d[k] !== "string") d[k] = "";
      const cps = [...d[k]];
      A.splice(d, [k], cps.slice(0, pos).join("").length, cps.slice(pos, pos + del).join("").length, t);
    });
  }
  async length(k) { return typeof this.doc[k] === "string" ? [...this.doc[k]].length : 0; }
  async gen(peer) { const [s, m] = A.generateSyncMessage(this.doc, this.st(peer)); this.states[peer] = s; return m; }
  async recv(peer, m) {
    try { const [d, s] = A.receiveSyncMessage(this.doc, this.st(peer), m); this.doc = d; this.states[peer] = s; return null; }
    catch (e) { return String(e); }
  }
  async state(peer) { return A.encodeSyncState(this.st(peer)); }
  async restore(peer, bytes) { this.states[peer] = A.decodeSyncState(bytes); }
  async forget(peer) { this.states[peer] = A.initSyncState(); }
  async heads() { return A.getHeads(this.doc).slice().sort(); }
  async save() { return A.save(this.doc); }
  close() {}
}

class CppPeer {
  constructor(actor) {
    this.actor = actor;
    this.proc = spawn(peerPath, [], { stdio: ["pipe", "pipe", "inherit"] });
    this.clock = 0;
    this.lines = [];
    this.waiters = [];
    readline.createInterface({ input: this.proc.stdout }).on("line", (l) => {
      const w = this.waiters.shift();
      if (w) w(l); else this.lines.push(l);
    });
  }
  cmd(text) {
    this.proc.stdin.write(text + "\n");
    if (this.lines.length) return Promise.resolve(this.lines.shift());
    return new Promise((res) => this.waiters.push(res));
  }
  static async create(actor) { const p = new CppPeer(actor); await p.expectOk(`new ${actor}`); return p; }
  static async load(actor, save) { const p = new CppPeer(actor); await p.expectOk(`load ${actor} ${hex(save)}`); return p; }
  async expectOk(c) { const r = await this.cmd(c); if (r !== "ok") throw new Error(`${c.slice(0, 40)}: ${r}`); }
  async put(k, v) { await this.expectOk(`put ${k} ${v} ${++this.clock}`); }
  async text(k, t) { await this.expectOk(`text ${k} x${hex(Buffer.from(t, "utf8"))} ${++this.clock}`); }
  async splice(k, pos, del, t) { await this.expectOk(`splice ${k} ${pos} ${del} x${hex(Buffer.from(t, "utf8"))} ${++this.clock}`); }
  async length(k) { return Number((await this.cmd(`length ${k}`)).slice(7)); }
  async gen(peer) { const r = await this.cmd(`gen ${peer}`); return r === "none" ? null : unhex(r.slice(4)); }
  async recv(peer, m) { const r = await this.cmd(`recv ${peer} ${hex(m)}`); return r === "ok" ? null : r; }
  async state(peer) { return unhex((await this.cmd(`state ${peer}`)).slice(6)); }
  async restore(peer, bytes) { await this.expectOk(`restore ${peer} ${hex(bytes)}`); }
  async forget(peer) { await this.expectOk(`forget ${peer}`); }
  async heads() { const r = (await this.cmd("heads")).slice(6); return r ? r.split(",").sort() : []; }
  async save() { return unhex((await this.cmd("save")).slice(5)); }
  close() { this.proc.stdin.end(); }
}

const make = (kind, actor) => (kind === "cpp" ? CppPeer.create(actor) : new RefPeer(actor));

// The chunks of one message entry (an entry may hold several in a row).
function splitChunks(bytes) {
  const out = [];
  for (let pos = 0; pos < bytes.length;) {
    let len = 0, shift = 0, i = pos + 9;
    for (;;) { const b = bytes[i++]; len += (b & 0x7f) * 2 ** shift; shift += 7; if (!(b & 0x80)) break; }
    out.push(bytes.slice(pos, i + len));
    pos = i + len;
  }
  return out;
}

// Change hashes of one chunk: a change chunk's own, or those of the changes
// a document chunk holds.
function chunkHashes(c) {
  if (c[8] === 0) return A.getAllChanges(A.load(c, { allowMissingChanges: true })).map((ch) => A.decodeChange(ch).hash);
  return [A.decodeChange(c).hash];
}

// Change hashes carried by a message.
function carried(m) {
  return A.decodeSyncMessage(m).changes.flatMap(splitChunks).flatMap(chunkHashes);
}

// Everything a message says, comparable across engines: its version and
// capabilities, heads, need, summaries (Bloom filter bytes included) and
// its entries chunk by chunk, a change chunk by its hash (which fixes its
// bytes), a document chunk by its changes in their order (the engines'
// deflate output differs, which is the compressor's choice, not the
// protocol's).
function summary(m) {
  if (!m) return null;
  const d = A.decodeSyncMessage(m);
  return { type: d.type, capabilities: d.supportedCapabilities, heads: d.heads, need: d.need,
           have: d.have.map((h) => ({ lastSync: h.lastSync, bloom: hex(h.bloom) })),
           entries: d.changes.map((e) => splitChunks(e).map((c) => (c[8] === 0 ? { doc: chunkHashes(c) } : chunkHashes(c)[0]))) };
}

// One round: both sides generate, then both receive. Returns whether any
// message was sent; `log` collects the change hashes sent, `trace` the
// summaries of both messages.
async function round(p, q, log, drop = false, trace = null) {
  const mp = await p.gen(q.actor);
  const mq = await q.gen(p.actor);
  if (trace) trace.push([summary(mp), summary(mq)]);
  if (process.env.SYNC_DEBUG) {
    const d = (m) => JSON.stringify(summary(m), (k, v) => (typeof v === "string" && v.length == 64 ? v.slice(0, 6) : v));
    console.error(p.constructor.name, "->", d(mp));
    console.error(q.constructor.name, "->", d(mq));
  }
  if (mp && log) log.push(...carried(mp));
  if (mq && log) log.push(...carried(mq));
  if (mp && !drop) { const e = await q.recv(p.actor, mp); if (e) throw new Error("recv: " + e); }
  if (mq) { const e = await p.recv(q.actor, mq); if (e) throw new Error("recv: " + e); }
  return !!(mp || mq);
}

async function toQuiet(p, q, log, trace = null) {
  for (let r = 1; r <= MAX_ROUNDS; ++r) if (!(await round(p, q, log, false, trace))) return r;
  return MAX_ROUNDS + 1;
}

async function converged(...peers) {
  const heads = await Promise.all(peers.map((p) => p.heads()));
  const trees = await Promise.all(peers.map(async (p) => JSON.stringify(A.toJS(A.load(await p.save())))));
  return heads.every((h) => JSON.stringify(h) === JSON.stringify(heads[0])) && trees.every((t) => t === trees[0]);
}

const TEXT_PIECES = ["a", "b", "c", " ", "é", "e\u0301", "🇫", "🇷", "👍🏽"];

async function randomEdits(p, r, n) {
  for (let i = 0; i < n; ++i) {
    if (r() < 0.7) { await p.put("k" + Math.floor(r() * 8), Math.floor(r() * 1000)); continue; }
    // One splice into the text, by code points.
    const len = await p.length("t");
    const pos = Math.floor(r() * (len + 1));
    const del = Math.min(len - pos, Math.floor(r() * 3));
    const pieces = (del ? 0 : 1) + Math.floor(r() * 4);
    let ins = "";
    for (let j = 0; j < pieces; ++j) ins += TEXT_PIECES[Math.floor(r() * TEXT_PIECES.length)];
    await p.splice("t", pos, del, ins);
  }
}

const A_ID = "aa".repeat(16), B_ID = "bb".repeat(16), C_ID = "cc".repeat(16);

// Optionally a shared history of `base` changes first; then random edits
// on both sides (up to `burst` changes per side and step), one round after
// each step, then rounds until neither side sends.
async function convergence(kindP, kindQ, { seed, steps, burst, base = 0 }) {
  const p = await make(kindP, A_ID), q = await make(kindQ, B_ID);
  const r = rng(seed);
  const trace = [];
  if (base) {
    await randomEdits(p, r, base);
    await toQuiet(p, q, null, trace);
  }
  for (let step = 0; step < steps; ++step) {
    await randomEdits(p, r, 1 + Math.floor(r() * burst));
    await randomEdits(q, r, Math.floor(r() * burst));
    await round(p, q, null, false, trace);
  }
  const rounds = await toQuiet(p, q, null, trace);
  const ok = await converged(p, q);
  p.close(); q.close();
  return { ok, rounds, trace };
}

async function firstContact(kindFull, kindEmpty, fullStarts) {
  const full = await make(kindFull, A_ID), empty = await make(kindEmpty, B_ID);
  for (let i = 0; i < 50; ++i) await full.put("k" + (i % 10), i);
  await full.text("t", "first contact 👨‍👩‍👧");
  // Count the entries the full side sends: change chunks and whole-document
  // chunks (a message generated before the document arrived draws it again).
  let changeChunks = 0, docChunks = 0;
  const gen = full.gen.bind(full);
  full.gen = async (id) => {
    const m = await gen(id);
    if (m) for (const e of A.decodeSyncMessage(m).changes) e[8] === 0 ? ++docChunks : ++changeChunks;
    return m;
  };
  const rounds = fullStarts ? await toQuiet(full, empty, null) : await toQuiet(empty, full, null);
  const ok = await converged(full, empty);
  full.close(); empty.close();
  return { ok, rounds, changeChunks, docChunks };
}

// Sync, persist both states, edit both sides, then finish either on the
// same link or on a new link restored from the persisted states.
async function persisted(kindP, kindQ, restart, dropOne) {
  const p = await make(kindP, A_ID), q = await make(kindQ, B_ID);
  const r = rng(11);
  const trace = [];
  await randomEdits(p, r, 5); await randomEdits(q, r, 5);
  await toQuiet(p, q, null, trace);
  await randomEdits(p, r, 3); await randomEdits(q, r, 3);
  const sp = await p.state(q.actor), sq = await q.state(p.actor);
  const log = [];
  if (dropOne) { await round(p, q, log, true, trace); }
  if (restart) { await p.restore(q.actor, sp); await q.restore(p.actor, sq); }
  const rounds = await toQuiet(p, q, log, trace);
  const ok = await converged(p, q);
  p.close(); q.close();
  return { ok, rounds, trace, sent: [...new Set(log)].sort(), sentTotal: log.length };
}

// Q is restored from an older save while its state with P still claims the
// changes it lost.
async function reset(kindP, kindQ) {
  const p = await make(kindP, A_ID), q = await make(kindQ, B_ID);
  const trace = [];
  await p.put("x", 1); await q.put("y", 2);
  await toQuiet(p, q, null, trace);
  const oldSave = await q.save();
  await q.put("z", 3); await p.put("w", 4);
  await toQuiet(p, q, null, trace);
  const qState = await q.state(p.actor);
  q.close();
  const q2 = kindQ === "cpp" ? await CppPeer.load(C_ID, oldSave) : RefPeer.load(C_ID, oldSave);
  q2.actor = B_ID;
  await q2.restore(p.actor, qState);
  await p.put("v", 5);
  const rounds = await toQuiet(p, q2, null, trace);
  const ok = await converged(p, q2);
  p.close(); q2.close();
  return { ok, rounds, trace };
}

// Three peers edit and sync pairwise (each holds one state per peer), the
// changes of one reaching another through the third.
async function threePeers(kinds) {
  const ps = [await make(kinds[0], A_ID), await make(kinds[1], B_ID), await make(kinds[2], C_ID)];
  const r = rng(5);
  const trace = [];
  for (let step = 0; step < 4; ++step) {
    for (const p of ps) await randomEdits(p, r, 2);
    await round(ps[0], ps[1], null, false, trace); await round(ps[1], ps[2], null, false, trace); await round(ps[2], ps[0], null, false, trace);
  }
  let total = 0;
  for (let pass = 0; pass < 4; ++pass) {
    total += await toQuiet(ps[0], ps[1], null, trace);
    total += await toQuiet(ps[1], ps[2], null, trace);
    total += await toQuiet(ps[2], ps[0], null, trace);
  }
  const ok = await converged(...ps);
  ps.forEach((p) => p.close());
  return { ok, rounds: total, trace };
}

// The first message (round, side) where trace `t` leaves trace `ref`;
// null when every message says the same, chunks in the same order.
function firstDiff(t, ref) {
  for (let i = 0; i < Math.max(t.length, ref.length); ++i) {
    for (const side of [0, 1]) {
      const a = JSON.stringify(t[i]?.[side]), b = JSON.stringify(ref[i]?.[side]);
      if (a !== b) return { round: i + 1, side, ours: t[i]?.[side] ?? null, ref: ref[i]?.[side] ?? null };
    }
  }
  return null;
}

const out = { convergence: [], firstContact: [], persisted: [], dropped: [], reset: [] };
// Small steps (a few changes between rounds); bursts of dozens of changes
// (mostly sent as the whole document); bursts over a long shared history
// (sent change by change, against large Bloom filters); and long runs of
// small steps in which a Bloom false positive leaves a peer without a
// change (a head, or the parent of a change it got), which it then asks
// for by hash.
const SCENARIOS = [1, 2, 3, 4, 5, 6].map((seed) => ({ seed, steps: 6, burst: 3 }))
  .concat([7, 8, 9].map((seed) => ({ seed, steps: 4, burst: 60 })))
  .concat([10, 11].map((seed) => ({ seed, steps: 4, burst: 60, base: 200 })))
  .concat([45].map((seed) => ({ seed, steps: 60, burst: 5 })));
for (const scenario of SCENARIOS) {
  const seed = scenario.seed;
  const refref = await convergence("ref", "ref", scenario);
  const messages = refref.trace.flat().filter(Boolean);
  // Messages asking for changes by hash after the first two rounds (where
  // a peer asks for the heads it has just learned): the mending of a
  // Bloom false positive.
  const repairs = refref.trace.slice(2).flat().filter((m) => m?.need.length).length;
  for (const pair of [["cpp", "ref"], ["ref", "cpp"], ["cpp", "cpp"]]) {
    const run = await convergence(pair[0], pair[1], scenario);
    out.convergence.push({ seed, pair: pair.join("-"), ok: run.ok, rounds: run.rounds, refRounds: refref.rounds,
                           messages: messages.length, repairs, diff: firstDiff(run.trace, refref.trace) });
  }
}
for (const [f, e] of [["ref", "cpp"], ["cpp", "ref"], ["cpp", "cpp"], ["ref", "ref"]]) {
  for (const starts of [true, false]) out.firstContact.push({ full: f, empty: e, fullStarts: starts, ...(await firstContact(f, e, starts)) });
}
// Each pair's messages are compared with those of reference against
// reference on the same scenario.
const refPersisted = await persisted("ref", "ref", true, false);
const refDropped = await persisted("ref", "ref", true, true);
const refReset = await reset("ref", "ref");
for (const [a, b] of [["cpp", "ref"], ["ref", "cpp"], ["cpp", "cpp"]]) {
  const pair = a + "-" + b;
  const same = await persisted(a, b, false, false);
  const restarted = await persisted(a, b, true, false);
  const extra = restarted.sent.filter((h) => !same.sent.includes(h));
  out.persisted.push({ pair, ok: same.ok && restarted.ok, extra: extra.length, rounds: restarted.rounds, refRounds: refPersisted.rounds,
                       diff: firstDiff(restarted.trace, refPersisted.trace) });
  const dropped = await persisted(a, b, true, true);
  out.dropped.push({ pair, ok: dropped.ok, rounds: dropped.rounds, refRounds: refDropped.rounds, diff: firstDiff(dropped.trace, refDropped.trace) });
  const rs = await reset(a, b);
  out.reset.push({ pair, ok: rs.ok, rounds: rs.rounds, refRounds: refReset.rounds, diff: firstDiff(rs.trace, refReset.trace) });
}
{
  const ref = await threePeers(["ref", "ref", "ref"]);
  const ours = await threePeers(["cpp", "cpp", "cpp"]);
  const mixed = await threePeers(["cpp", "ref", "cpp"]);
  out.threePeers = { ok: ours.ok && mixed.ok, rounds: ours.rounds, mixedRounds: mixed.rounds, refRounds: ref.rounds,
                     diff: firstDiff(ours.trace, ref.trace), mixedDiff: firstDiff(mixed.trace, ref.trace) };
}
// Persisted states read across engines.
{
  const p = await CppPeer.create(A_ID), q = new RefPeer(B_ID);
  await p.put("x", 1); await q.put("y", 2);
  await toQuiet(p, q, null);
  const ours = await p.state(B_ID), theirs = await q.state(A_ID);
  const ref = A.decodeSyncState(ours);
  await p.restore(B_ID, theirs);
  out.stateInterop = { ok: hex(A.encodeSyncState(ref)) === hex(ours) && hex(await p.state(B_ID)) === hex(theirs), ours: hex(ours) };
  p.close();
}
console.log(JSON.stringify(out));
