// Computes BLAKE3 outputs with @noble/hashes for the C++ oracle test.
// Usage: node blake3.mjs <node_modules dir> <requests.json>
// Each request: {"mode": "hash" | "keyed_hash" | "derive_key", "input": <file>,
// "out_len": <n>, "key": <hex, keyed_hash>, "context": <text, derive_key>}.
// Prints a JSON array with one lower-case hex output per request.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [modules, requestsPath] = process.argv.slice(2);
const { blake3 } = await import(pathToFileURL(join(modules, '@noble/hashes/blake3.js')).href);

const requests = JSON.parse(readFileSync(requestsPath, 'utf8'));
const outputs = requests.map((r) => {
  const input = new Uint8Array(readFileSync(r.input));
  const opts = { dkLen: r.out_len };
  if (r.mode === 'keyed_hash') opts.key = Uint8Array.from(Buffer.from(r.key, 'hex'));
  else if (r.mode === 'derive_key') opts.context = new TextEncoder().encode(r.context);
  else if (r.mode !== 'hash') throw new Error(`unknown mode ${r.mode}`);
  return Buffer.from(blake3(input, opts)).toString('hex');
});
process.stdout.write(JSON.stringify(outputs));
