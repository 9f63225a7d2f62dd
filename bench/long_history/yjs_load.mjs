// Yjs's load of the same content as a document of ours, for the
// long-history bench. The content (automerge_load.mjs's content file) is
// built into a Y.Doc as typed: for each entry of the root map in turn, its
// map made with its scalar values in one transaction, then each of its texts
// typed at its end in runs of 20 to 80 characters (4 to 15 for texts under
// 40 characters), one transaction per run, as autosaves come. The history
// approximates ours: the overwritten values of a draft's short fields are
// left out, and a text cut and typed again is typed once. The doc's own
// encoded update is then loaded into a fresh Y.Doc.
// Usage: node --expose-gc yjs_load.mjs <node_modules dir> <content file>
// Prints "name value" lines: yjs_update_bytes, yjs_transactions,
// yjs_load_ms, yjs_heap_bytes (JS heap and external memory, after less
// before), yjs_rss_bytes (the same of the resident set), text_chars.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';

const [modules, contentPath] = process.argv.slice(2);
const require = createRequire(join(modules, 'package.json'));
const Y = require('yjs');

const settle = () => {
  for (let i = 0; i < 4; ++i) globalThis.gc();
  return process.memoryUsage();
};

// A fixed sequence of run lengths (xorshift32), the same on every run.
let seed = 20210104;
const next = () => {
  seed ^= seed << 13;
  seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5;
  seed >>>= 0;
  return seed;
};

const isText = (v) => v !== null && typeof v === 'object' && !Array.isArray(v) && 't' in v &&
  Object.keys(v).length === 1;
const scalar = (v) => {
  if (v === null || typeof v !== 'object') return v;
  if ('s' in v) return v.s;
  if ('d' in v) return v.d;
  if ('c' in v) return v.c;
  if ('b' in v) return new Uint8Array(v.b);
  return v;
};

let transactions = 0;
let chars = 0;
const texts = [];
// Fills `target` (a Y.Map or Y.Array) with `value`'s members; texts are
// created empty and queued for typing.
const fill = (target, value) => {
  const put = (key, v) => {
    let item;
    if (isText(v)) {
      item = new Y.Text();
      texts.push([item, v.t]);
    } else if (Array.isArray(v)) {
      item = new Y.Array();
    } else if (v !== null && typeof v === 'object' && !('s' in v || 'd' in v || 'c' in v || 'b' in v)) {
      item = new Y.Map();
    } else {
      item = scalar(v);
    }
    if (target instanceof Y.Map) target.set(key, item);
    else target.push([item]);
    if (item instanceof Y.Map || item instanceof Y.Array) fill(item, v);
  };
  if (Array.isArray(value)) value.forEach((v, i) => put(i, v));
  else for (const key of Object.keys(value)) put(key, value[key]);
};

const content = JSON.parse(readFileSync(contentPath, 'utf8'));
const built = new Y.Doc();
const root = built.getMap('root');
for (const key of Object.keys(content)) {
  texts.length = 0;
  built.transact(() => {
    const value = content[key];
    if (value !== null && typeof value === 'object' && !isText(value) && !('s' in value)) {
      const map = Array.isArray(value) ? new Y.Array() : new Y.Map();
      root.set(key, map);
      fill(map, value);
    } else {
      fill(root, { [key]: value });
    }
  });
  ++transactions;
  for (const [text, full] of texts) {
    const points = [...full];
    chars += points.length;
    const [lo, hi] = points.length < 40 ? [4, 15] : [20, 80];
    for (let at = 0; at < points.length;) {
      const run = Math.min(points.length - at, lo + (next() % (hi - lo + 1)));
      built.transact(() => text.insert(text.length, points.slice(at, at + run).join('')));
      ++transactions;
      at += run;
    }
  }
}
const update = Y.encodeStateAsUpdate(built);
built.destroy();
// The loading code warmed on a small document first, so that the time is
// the load's own.
{
  const small = new Y.Doc();
  small.getMap('root').set('k', new Y.Text('warm'));
  Y.applyUpdate(new Y.Doc(), Y.encodeStateAsUpdate(small));
}

const before = settle();
const t = performance.now();
const loaded = new Y.Doc();
Y.applyUpdate(loaded, update);
const ms = performance.now() - t;
const after = settle();
if (loaded.getMap('root').size !== Object.keys(content).length) {
  console.error('yjs_load: the loaded document lacks entries');
  process.exit(1);
}

const heap = (m) => m.heapUsed + m.external;
console.log(`yjs_update_bytes ${update.length}`);
console.log(`yjs_transactions ${transactions}`);
console.log(`yjs_load_ms ${ms.toFixed(1)}`);
console.log(`yjs_heap_bytes ${heap(after) - heap(before)}`);
console.log(`yjs_rss_bytes ${after.rss - before.rss}`);
console.log(`text_chars ${chars}`);
