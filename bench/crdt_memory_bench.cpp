// The heap a loaded document costs per character of its texts: a logbook
// of record maps whose text fields are typed in through many small changes
// (words typed at the end, a few backspaced, a word replaced in the middle,
// as autosaves make them), saved, then loaded in this process with the
// heap in use measured before and after (mallinfo2), and the load timed;
// then the change chunks read as a sync reads them (the time, and the heap
// that reading adds), and the cost of a snapshot for a background save.
//   crdt_memory_bench [records]   (default 2000)
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crdt/document.h"

namespace {

using crdt::Document;
using crdt::ObjId;
using crdt::ScalarValue;

constexpr int kFields = 4;
constexpr int kSaves = 18;
const char* const kWords[] = {"patient", "supine",   "incision", "closure", "drain",  "sutured",
                              "general", "anaesthe", "left",     "right",   "hernia", "mesh",
                              "é",       "cholécys", "lap",      "no",      "event",  "bleeding"};

std::size_t heap_in_use() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct Built {
  std::vector<std::uint8_t> bytes;
  std::size_t characters = 0;
  std::size_t changes = 0;
};

Built build(int records) {
  Document doc(crdt::ActorId(16, 0x5c));
  Built out;
  std::vector<ObjId> texts;
  std::vector<std::size_t> lengths;
  unsigned seed = 12345;
  auto rnd = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int r = 0; r < records; ++r) {
    auto tx = doc.transaction();
    char key[32];
    std::snprintf(key, sizeof key, "proc-%06d", r);
    const ObjId rec = tx.put_object(ObjId::root(), key, crdt::ObjType::kMap).value();
    (void)tx.put(rec, "date", ScalarValue::str("2024-03-01"));
    (void)tx.put(rec, "duration", ScalarValue::integer(90));
    const std::size_t first = texts.size();
    for (int f = 0; f < kFields; ++f) {
      std::snprintf(key, sizeof key, "text_%d", f);
      texts.push_back(tx.put_object(rec, key, crdt::ObjType::kText).value());
      lengths.push_back(0);
    }
    tx.commit(1700000000000 + r);
    ++out.changes;
    for (int s = 0; s < kSaves; ++s) {
      auto edit = doc.transaction();
      for (std::size_t t = first; t < texts.size(); ++t) {
        const unsigned what = rnd(10);
        if (what == 0 && lengths[t] > 3) {  // backspaces
          const std::size_t n = 1 + rnd(3);
          for (std::size_t k = 0; k < n; ++k) {
            (void)edit.splice_text(texts[t], lengths[t] - 1, 1, "");
            --lengths[t];
          }
        } else if (what == 1 && lengths[t] > 10) {  // a word replaced inside
          const std::size_t at = rnd(static_cast<unsigned>(lengths[t] - 5));
          (void)edit.splice_text(texts[t], at, 4, "exam");
        } else {  // words typed at the end, a character at a time
          for (int w = 0; w < 2; ++w) {
            std::string word = std::string(kWords[rnd(18)]) + " ";
            for (std::size_t i = 0; i < word.size();) {
              const auto c = static_cast<unsigned char>(word[i]);
              const std::size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : 3;
              (void)edit.splice_text(texts[t], lengths[t], 0, word.substr(i, n));
              ++lengths[t];
              i += n;
            }
          }
        }
      }
      edit.commit(1700000000000 + r * 100 + s);
      ++out.changes;
    }
  }
  for (auto n : lengths) out.characters += n;
  out.bytes = doc.save();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 2000;
  const Built built = build(records);
  malloc_trim(0);
  const std::size_t before = heap_in_use();
  const auto t0 = std::chrono::steady_clock::now();
  auto doc = Document::load(built.bytes, crdt::ActorId(16, 0x77));
  const auto t1 = std::chrono::steady_clock::now();
  if (!doc) {
    std::fprintf(stderr, "load failed\n");
    return 1;
  }
  malloc_trim(0);
  const std::size_t after = heap_in_use();
  std::size_t visible = 0;
  for (int r = 0; r < records; ++r) {
    char key[32];
    std::snprintf(key, sizeof key, "proc-%06d", r);
    const auto rec = doc->get(ObjId::root(), key).value();
    for (int f = 0; f < kFields; ++f) {
      std::snprintf(key, sizeof key, "text_%d", f);
      const auto t = doc->get(rec->id, key).value();
      visible += doc->length(t->id).value();
    }
  }
  // The change chunks, read as a sync reads them: their size, and the time
  // and heap of reading them all.
  malloc_trim(0);
  const std::size_t before_chunks = heap_in_use();
  const auto c0 = std::chrono::steady_clock::now();
  std::size_t chunk_bytes = 0;
  for (std::size_t i = 0; i < doc->change_count(); ++i) chunk_bytes += doc->change_chunk(i).size();
  const auto c1 = std::chrono::steady_clock::now();
  malloc_trim(0);
  const std::size_t after_chunks = heap_in_use();
  const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  const double chars = static_cast<double>(visible);
  std::printf("records %d, changes %zu, save %zu bytes, visible characters %zu\n", records,
              built.changes, built.bytes.size(), visible);
  std::printf("load %.1f ms, heap %.1f MiB, %.1f bytes per visible character\n", ms,
              static_cast<double>(after - before) / (1024.0 * 1024.0),
              static_cast<double>(after - before) / chars);
  std::printf(
      "change chunks %.1f MiB (%.1f bytes per character), all read in %.1f ms, "
      "heap %+.1f MiB\n",
      static_cast<double>(chunk_bytes) / (1024.0 * 1024.0),
      static_cast<double>(chunk_bytes) / chars,
      std::chrono::duration<double, std::milli>(c1 - c0).count(),
      (static_cast<double>(after_chunks) - static_cast<double>(before_chunks)) / (1024.0 * 1024.0));
  // A snapshot for a background save: the time it holds the caller, the
  // heap it adds, and its save against the document's.
  const std::size_t before_snapshot = heap_in_use();
  const auto s0 = std::chrono::steady_clock::now();
  auto snap = doc->snapshot();
  const auto s1 = std::chrono::steady_clock::now();
  if (!snap) return 1;
  const std::size_t after_snapshot = heap_in_use();
  const bool same = snap->save() == doc->save();
  std::printf("snapshot %.2f ms, heap %.1f MiB, its save %s the document's\n",
              std::chrono::duration<double, std::milli>(s1 - s0).count(),
              static_cast<double>(after_snapshot - before_snapshot) / (1024.0 * 1024.0),
              same ? "equals" : "DIFFERS FROM");
  return same ? 0 : 1;
}
