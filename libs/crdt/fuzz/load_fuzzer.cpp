// Fuzzes document loading: any input is either loaded or refused with an
// error; a loaded document can be read, saved and loaded again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "crdt/document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = crdt::Document::load(std::span(data, size), crdt::ActorId(16, 0xfe));
  if (!doc) return 0;
  (void)doc->keys(crdt::ObjId::root());
  (void)doc->get_changes();
  auto again = crdt::Document::load(doc->save(), crdt::ActorId(16, 0xfd));
  if (!again || again->heads() != doc->heads()) __builtin_trap();
  return 0;
}
