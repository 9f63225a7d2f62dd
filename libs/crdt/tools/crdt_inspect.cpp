// crdt-inspect FILE [CHUNK...]: loads a full save, applies the other files
// as incremental saves, and prints the heads, the change list and the typed
// value tree as JSON (text lengths in UTF-16 units, 64-bit numbers beyond
// the exactly representable doubles as strings), for comparison with the
// reference engine. Exit status 3 when a file is refused, 2 on bad usage.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "crdt/document.h"
#include "document_json.h"

namespace {

bool read(const char* path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: crdt-inspect FILE [CHUNK...]\n");
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (!read(argv[1], bytes)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  auto doc = crdt::Document::load(bytes, crdt::ActorId{0});
  if (!doc) {
    std::fprintf(stderr, "%s: %s\n", argv[1], crdt::crdt_error_message(doc.error()).data());
    return 3;
  }
  for (int i = 2; i < argc; ++i) {
    if (!read(argv[i], bytes)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    auto r = doc->load_incremental(bytes);
    if (!r) {
      std::fprintf(stderr, "%s: %s\n", argv[i], crdt::crdt_error_message(r.error()).data());
      return 3;
    }
  }
  const nlohmann::json out = crdt::inspect::document_json(*doc);
  std::cout << out.dump() << "\n";
  return 0;
}
