// The reference engine's load of one document's full save, for the
// long-history bench: the load's time and the memory it takes, and the
// document's content written out for the Yjs load of the same content.
// Usage: node --expose-gc automerge_load.mjs <node_modules dir> <save file> <content file>
// Prints "name value" lines: am_load_ms, am_heap_bytes (JS heap and external
// memory, after less before), am_rss_bytes (the same of the resident set),
// text_chars (characters of the document's text objects, in code points)
// and scalar_strings (their count).
// The content file is JSON: a map is an object, a list an array, a text
// object {"t": its text}, a scalar string {"s": it}, other scalars as they
// are (dates as {"d": milliseconds}, counters as {"c": value}, bytes as
// {"b": length}).
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';

const [modules, savePath, contentPath] = process.argv.slice(2);
const require = createRequire(join(modules, 'package.json'));
const Automerge = require('@automerge/automerge');

const settle = () => {
  for (let i = 0; i < 4; ++i) globalThis.gc();
  return process.memoryUsage();
};

// The engine's code is compiled and warmed on an empty document first, so
// that the time is the load's own.
Automerge.load(Automerge.save(Automerge.init()));
const save = new Uint8Array(readFileSync(savePath));
const before = settle();
const t = performance.now();
const doc = Automerge.load(save);
const ms = performance.now() - t;
const after = settle();

let chars = 0;
let scalars = 0;
const plain = (value) => {
  if (typeof value === 'string') {
    for (const _ of value) ++chars;
    return { t: value };
  }
  if (Automerge.isImmutableString(value)) {
    ++scalars;
    return { s: value.toString() };
  }
  if (value instanceof Date) return { d: value.getTime() };
  if (Automerge.isCounter(value)) return { c: value.value };
  if (value instanceof Uint8Array) return { b: value.length };
  if (Array.isArray(value)) return value.map(plain);
  if (value !== null && typeof value === 'object') {
    const out = {};
    for (const key of Object.keys(value)) out[key] = plain(value[key]);
    return out;
  }
  return value;
};
writeFileSync(contentPath, JSON.stringify(plain(doc)));

const heap = (m) => m.heapUsed + m.external;
console.log(`am_load_ms ${ms.toFixed(1)}`);
console.log(`am_heap_bytes ${heap(after) - heap(before)}`);
console.log(`am_rss_bytes ${after.rss - before.rss}`);
console.log(`text_chars ${chars}`);
console.log(`scalar_strings ${scalars}`);
