// The LAN beacon's tag as @noble/hashes computes it: the beacon key is
// BLAKE3 derive_key(context, master key), the tag the keyed BLAKE3 of
// 0x31, the nonce and the big-endian port.
//   NOBLE_HASHES=<package folder> node beacon_tag.mjs MASTER_KEY_HEX CONTEXT NONCE_HEX PORT
const { blake3 } = await import(`${process.env.NOBLE_HASHES}/blake3.js`);
const { hexToBytes, bytesToHex, utf8ToBytes } = await import(`${process.env.NOBLE_HASHES}/utils.js`);

const [master, context, nonce, port] = process.argv.slice(2);
const key = blake3(hexToBytes(master), { context: utf8ToBytes(context) });
const input = new Uint8Array([0x31, ...hexToBytes(nonce), Number(port) >> 8, Number(port) & 0xff]);
process.stdout.write(bytesToHex(blake3(input, { key })));
