// Reference-engine helper of the sync and text update oracle tests.
//   node sync_oracle.mjs text KEY FILE...: loads each save FILE and prints a
//     JSON array of the text objects under the root key KEY (null for none).
import fs from "node:fs";

const A = await import(process.env.AUTOMERGE_ENTRY);

const [cmd, ...args] = process.argv.slice(2);
if (cmd === "text") {
  const texts = args.slice(1).map((file) => {
    const be = A.getBackend(A.load(fs.readFileSync(file)));
    const v = be.getWithType("_root", args[0]);
    return v && v[0] === "text" ? be.text(v[1]) : null;
  });
  console.log(JSON.stringify(texts));
} else {
  console.error("unknown command");
  process.exit(2);
}
