// Prints the typed tree of a saved document as the reference engine reads
// it, one line per value: "<path>=<type>:<value>", keys in the engine's
// order, nested maps as "<path>/<key>", text objects as "text:<content>".
// Usage: node records_tree.mjs <node_modules dir> <saved document file>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [modules, file] = process.argv.slice(2);
const A = await import(pathToFileURL(
  join(modules, '@automerge/automerge/dist/mjs/entrypoints/fullfat_node.js')).href);
const be = A.getBackend(A.load(readFileSync(file)));

const lines = [];
const walk = (obj, path) => {
  for (const key of be.keys(obj)) {
    const [type, value] = be.getWithType(obj, key);
    const here = path + '/' + key;
    if (type === 'map') walk(value, here);
    else if (type === 'text') lines.push(`${here}=text:${be.text(value)}`);
    else if (type === 'timestamp') lines.push(`${here}=timestamp:${value.getTime()}`);
    else lines.push(`${here}=${type}:${String(value)}`);
  }
};
walk('_root', '');
process.stdout.write(lines.join('\n') + '\n');
