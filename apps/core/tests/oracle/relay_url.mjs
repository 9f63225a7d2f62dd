// Runs the relay address check over the web's own URL parser, and builds
// pairing texts with its URLSearchParams. Input: one JSON value per line,
// either a string (an address: prints the normalised address, "invalid" or
// "insecure") or {code, sync, relay} (prints the pairing text).
import { readFileSync } from 'node:fs';

function ipv6Bytes(text) {
  const halves = text.split('::');
  const groups = (part) => (part === '' ? [] : part.split(':').map((g) => parseInt(g, 16)));
  const head = groups(halves[0]);
  const tail = halves.length > 1 ? groups(halves[1]) : [];
  const pieces = [...head, ...Array(8 - head.length - tail.length).fill(0), ...tail];
  return pieces.flatMap((p) => [p >> 8, p & 0xff]);
}

function isLocal(hostname) {
  if (hostname.startsWith('[')) {
    const b = ipv6Bytes(hostname.slice(1, -1));
    const loopback = b.slice(0, 15).every((x) => x === 0) && b[15] === 1;
    return loopback || (b[0] & 0xfe) === 0xfc || (b[0] === 0xfe && (b[1] & 0xc0) === 0x80);
  }
  const v4 = hostname.match(/^(\d+)\.(\d+)\.(\d+)\.(\d+)$/);
  if (v4) {
    const [a, b] = [Number(v4[1]), Number(v4[2])];
    return a === 10 || a === 127 || (a === 169 && b === 254) || (a === 172 && (b & 0xf0) === 16) ||
      (a === 192 && b === 168);
  }
  const name = hostname.toLowerCase();
  return name === 'localhost' || name.endsWith('.local') || name.endsWith('.localhost');
}

function check(input) {
  let text = input.trim();
  if (text === '') return 'invalid';
  if (!text.includes('://')) text = 'wss://' + text;
  let url;
  try {
    url = new URL(text);
  } catch {
    return 'invalid';
  }
  const scheme = url.protocol.slice(0, -1);
  if (scheme === 'http') url.protocol = 'ws';
  else if (scheme === 'https') url.protocol = 'wss';
  else if (scheme !== 'ws' && scheme !== 'wss') return 'invalid';
  if (url.hostname === '') return 'invalid';
  if (url.protocol === 'ws:' && !isLocal(url.hostname)) return 'insecure';
  if (url.username !== '' || url.password !== '' || url.href.includes('?') ||
      url.href.includes('#')) {
    return 'invalid';
  }
  return url.href;
}

function pairing({ code, sync, relay }) {
  const params = new URLSearchParams();
  params.append('code', code);
  if (sync) {
    params.append('sync', '1');
    if (relay !== null) params.append('relay', relay);
  }
  const text = 'tavrel://pair?' + params.toString();
  // The text must read back through the same parser.
  const back = new URL(text).searchParams;
  if (back.get('code') !== code || (sync && relay !== null && back.get('relay') !== relay)) {
    return 'unreadable';
  }
  return text;
}

const lines = readFileSync(process.argv[2], 'utf8').split('\n').filter((l) => l !== '');
for (const line of lines) {
  const value = JSON.parse(line);
  console.log(typeof value === 'string' ? check(value) : pairing(value));
}
