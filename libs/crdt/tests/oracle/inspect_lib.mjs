// Heads, change list and the typed value tree of a reference document, in
// the JSON shape that crdt-inspect prints (the shape of the shared probe's
// inspect command).
const hex = (b) => Buffer.from(b).toString("hex");

export function typedTree(be) {
  const scalar = (t, v) => {
    if (t === "timestamp") return { type: t, value: v.getTime() };
    if (t === "bytes") return { type: t, hex: hex(v) };
    if (typeof v === "bigint") return { type: t, value: v.toString() };
    return { type: t, value: v };
  };
  const walk = (type, id) => {
    if (type === "text") return { type, id, text: be.text(id), length: be.length(id) };
    if (type === "list") {
      const items = [];
      for (let i = 0; i < be.length(id); i++) items.push(value(id, i));
      return { type, id, items };
    }
    const entries = {};
    for (const k of be.keys(id)) entries[k] = value(id, k);
    return { type, id, keys: be.keys(id), entries };
  };
  const value = (obj, prop) => {
    const all = be.getAll(obj, prop);
    const w = all[all.length - 1];
    const isObj = ["map", "list", "text", "table"].includes(w[0]);
    const v = isObj ? walk(w[0], w[1]) : scalar(w[0], w[1]);
    v.opId = isObj ? w[1] : w[2];
    if (all.length > 1) v.conflicts = all.length;
    return v;
  };
  return walk("map", "_root");
}

export function changeList(be) {
  return be.getChangesMeta([]).map((c) => ({
    hash: c.hash, actor: c.actor, seq: c.seq, startOp: c.startOp, maxOp: c.maxOp,
    time: c.time, message: c.message, deps: c.deps,
  }));
}

export function inspectDoc(A, be) {
  return { heads: be.getHeads(), changes: changeList(be), tree: typedTree(be) };
}
