// crdt_resave SAVE OUT: what one build of the engine makes of a stored
// document, written as files so that two builds can be compared byte for
// byte (`cmp -r`). SAVE is a full save, optionally followed by chunks.
// Writes into the folder OUT:
//   save.bin         the full save after loading SAVE
//   changes.bin      every change chunk, in history order
//   heads.txt        the heads, one hex hash a line
//   edit.chunk       the incremental save of a fixed edit of the loaded
//                    document (a splice into its first text, a key set on
//                    the root map, a key removed), made by a fixed actor at
//                    a fixed time
//   edit.save.bin    the full save after that edit
//   reload.save.bin  the full save of SAVE and edit.chunk loaded again
// Exit status 0 when written, 3 when the engine refuses SAVE, 2 on bad usage.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "crdt/document.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The first text object met walking the maps and lists from the root, in
// key and index order, at most `depth` levels down.
std::optional<crdt::ObjId> first_text(const crdt::Document& doc, const crdt::ObjId& obj,
                                      int depth) {
  auto type = doc.object_type(obj);
  if (!type) return std::nullopt;
  if (*type == crdt::ObjType::kText) return obj;
  if (depth == 0) return std::nullopt;
  std::vector<crdt::ObjId> children;
  if (*type == crdt::ObjType::kMap || *type == crdt::ObjType::kTable) {
    auto keys = doc.keys(obj);
    if (!keys) return std::nullopt;
    for (const auto& k : *keys) {
      auto v = doc.get(obj, k);
      if (v && *v && (*v)->is_object) children.push_back((*v)->id);
    }
  } else {
    auto n = doc.length(obj);
    for (std::size_t i = 0; n && i < *n; ++i) {
      auto v = doc.get(obj, i);
      if (v && *v && (*v)->is_object) children.push_back((*v)->id);
    }
  }
  for (const auto& c : children)
    if (auto t = first_text(doc, c, depth - 1)) return t;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: crdt_resave SAVE OUT\n");
    return 2;
  }
  const Bytes data = read_all(argv[1]);
  const fs::path out = argv[2];
  fs::create_directories(out);
  const crdt::ActorId reader(16, 0x71);
  auto doc = crdt::Document::load(data, reader);
  if (!doc) {
    std::fprintf(stderr, "refused: %d\n", static_cast<int>(doc.error()));
    return 3;
  }
  write_all(out / "save.bin", doc->save());
  Bytes changes;
  for (const auto& c : doc->get_changes_since({}))
    changes.insert(changes.end(), c.begin(), c.end());
  write_all(out / "changes.bin", changes);
  {
    std::ofstream heads(out / "heads.txt");
    for (const auto& h : doc->heads()) heads << crdt::to_hex(h) << "\n";
  }

  if (!doc->set_actor(crdt::ActorId(16, 0x72))) return 3;
  {
    auto txn = doc->transaction();
    const crdt::ObjId root = crdt::ObjId::root();
    if (auto text = first_text(*doc, root, 4)) {
      const std::size_t n = doc->length(*text).value_or(0);
      (void)txn.splice_text(*text, n / 2, n > 4 ? 2 : 0, "résumé ajouté");
      (void)txn.splice_text(*text, 0, 0, "«");
    }
    (void)txn.put(root, "resave-check", crdt::ScalarValue::str("vérifié"));
    auto keys = doc->keys(root);
    if (keys && !keys->empty() && (*keys)[0] != "resave-check") (void)txn.remove(root, (*keys)[0]);
    txn.commit(1'700'000'000'000, "resave");
  }
  const Bytes chunk = doc->save_incremental();
  write_all(out / "edit.chunk", chunk);
  write_all(out / "edit.save.bin", doc->save());

  Bytes both = data;
  both.insert(both.end(), chunk.begin(), chunk.end());
  auto again = crdt::Document::load(both, reader);
  if (!again) {
    std::fprintf(stderr, "reload refused: %d\n", static_cast<int>(again.error()));
    return 3;
  }
  write_all(out / "reload.save.bin", again->save());
  return 0;
}
