// An independent implementation of the sealed blob (@noble/ciphers) for the
// C++ oracle test.
// Usage: node sealed_blob.mjs <node_modules dir> <requests file>
// One request per line, fields separated by spaces, "-" for empty bytes:
//   open <key hex> <blob hex> <associated data hex>
//   seal <key hex> <nonce hex> <plaintext hex> <associated data hex>
//   derive <context hex> <key material hex>   (BLAKE3 derive_key, 32 bytes)
// Prints one line per request: the plaintext, blob or key in hex ("-" when
// empty), or FAIL when the blob does not open.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [modules, requestsPath] = process.argv.slice(2);
const { xchacha20poly1305 } = await import(
  pathToFileURL(join(modules, '@noble/ciphers/chacha.js')).href);
const { blake3 } = await import(pathToFileURL(join(modules, '@noble/hashes/blake3.js')).href);

const bytes = (hex) => (hex === '-' ? new Uint8Array(0) : Uint8Array.from(Buffer.from(hex, 'hex')));
const hex = (b) => (b.length === 0 ? '-' : Buffer.from(b).toString('hex'));

const lines = readFileSync(requestsPath, 'utf8').split('\n').filter((l) => l.length > 0);
const out = lines.map((line) => {
  const [mode, ...f] = line.split(' ');
  if (mode === 'open') {
    const [key, blob, ad] = [bytes(f[0]), bytes(f[1]), bytes(f[2])];
    if (blob.length < 41 || blob[0] !== 1) return 'FAIL';
    try {
      return hex(xchacha20poly1305(key, blob.subarray(1, 25), ad).decrypt(blob.subarray(25)));
    } catch {
      return 'FAIL';
    }
  }
  if (mode === 'seal') {
    const [key, nonce, plaintext, ad] = [bytes(f[0]), bytes(f[1]), bytes(f[2]), bytes(f[3])];
    const sealed = xchacha20poly1305(key, nonce, ad).encrypt(plaintext);
    return hex(Uint8Array.from([1, ...nonce, ...sealed]));
  }
  if (mode === 'derive') {
    return hex(blake3(bytes(f[1]), { context: bytes(f[0]), dkLen: 32 }));
  }
  throw new Error(`unknown request ${mode}`);
});
process.stdout.write(out.join('\n') + '\n');
