// Loads every replica a sync-bed run saved (DIR/<device>/<document>.bin)
// with the reference engine and prints, for each device and document, its
// sorted heads and its content as canonical JSON (object keys sorted at
// every depth), as one JSON object.
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";

const Automerge = await import(process.env.AUTOMERGE_ENTRY);

const canonical = (value) => {
  if (Array.isArray(value)) return value.map(canonical);
  if (value instanceof Uint8Array) return { bytes: Buffer.from(value).toString("hex") };
  if (value instanceof Date) return { date: value.getTime() };
  if (value !== null && typeof value === "object") {
    return Object.fromEntries(
      Object.keys(value)
        .sort()
        .map((k) => [k, canonical(value[k])]),
    );
  }
  return value;
};

const root = process.argv[2];
const out = {};
for (const device of readdirSync(root).sort()) {
  const dir = join(root, device);
  if (!statSync(dir).isDirectory() || device === "devices") continue;
  out[device] = {};
  for (const file of readdirSync(dir).sort()) {
    if (!file.endsWith(".bin")) continue;
    const doc = Automerge.load(new Uint8Array(readFileSync(join(dir, file))));
    out[device][file.slice(0, -4)] = {
      heads: Automerge.getHeads(doc).sort(),
      json: JSON.stringify(canonical(Automerge.toJS(doc))),
    };
  }
}
process.stdout.write(JSON.stringify(out));
