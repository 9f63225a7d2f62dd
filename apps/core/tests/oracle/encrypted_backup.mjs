// An independent reader and writer of encrypted backup files (@noble/hashes'
// argon2id, @noble/ciphers' xchacha20poly1305) for the C++ oracle test.
// Usage: node encrypted_backup.mjs <node_modules dir> open <file> <password> <out>
//        node encrypted_backup.mjs <node_modules dir> seal <plaintext> <password> <out>
//   open: reads the costs and salt from the 37-byte header, derives the key
//         and opens the payload with the header as associated data; writes
//         the plaintext to <out>, or exits with 1 when it does not open.
//   seal: writes a file of the same layout (64 MiB, 3 passes, 1 lane).
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { randomBytes } from 'node:crypto';

const [modules, mode, input, password, out] = process.argv.slice(2);
const load = (path) => import(pathToFileURL(join(modules, path)).href);
const { argon2id } = await load('@noble/hashes/argon2.js');
const { xchacha20poly1305 } = await load('@noble/ciphers/chacha.js');

const magic = Uint8Array.from([0x4f, 0x52, 0x56, 0x41, 0x4e, 0x45, 0x53, 0x1a]);
const secret = new TextEncoder().encode(password);

if (mode === 'open') {
  const file = new Uint8Array(readFileSync(input));
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  if (file.length < 37 || !magic.every((b, i) => file[i] === b) || file[8] !== 1) process.exit(2);
  const m = view.getUint32(9, true), t = view.getUint32(13, true), p = view.getUint32(17, true);
  const key = argon2id(secret, file.subarray(21, 37), { t, m, p, dkLen: 32 });
  const blob = file.subarray(37);
  if (blob.length < 41 || blob[0] !== 1) process.exit(1);
  try {
    const plain = xchacha20poly1305(key, blob.subarray(1, 25), file.subarray(0, 37))
      .decrypt(blob.subarray(25));
    writeFileSync(out, plain);
  } catch {
    process.exit(1);
  }
} else if (mode === 'seal') {
  const plain = new Uint8Array(readFileSync(input));
  const header = new Uint8Array(37);
  const view = new DataView(header.buffer);
  header.set(magic, 0);
  header[8] = 1;
  view.setUint32(9, 65536, true);
  view.setUint32(13, 3, true);
  view.setUint32(17, 1, true);
  const salt = randomBytes(16);
  header.set(salt, 21);
  const key = argon2id(secret, salt, { t: 3, m: 65536, p: 1, dkLen: 32 });
  const nonce = randomBytes(24);
  const sealed = xchacha20poly1305(key, nonce, header).encrypt(plain);
  writeFileSync(out, Buffer.concat([header, Buffer.from([1]), nonce, sealed]));
} else {
  throw new Error(`unknown mode ${mode}`);
}
