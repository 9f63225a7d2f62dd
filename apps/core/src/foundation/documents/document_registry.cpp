#include "foundation/documents/document_registry.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "foundation/documents/document_generations.h"

namespace tavrel::core {

Expected<DocumentRegistry, DocumentError> open_document_registry(
    std::span<const std::string_view> names, const SealedStore& store, const crdt::ActorId& actor) {
  DocumentRegistry registry{{}, ChangeSender::make_channel(kChangeChannelCapacity)};
  for (std::string_view name : names) {
    auto state = open_document(name, store.clone(), actor);
    if (!state) return make_unexpected(std::move(state).error());
    DocumentHandle handle{std::string(name), std::make_shared<GuardedDocument>(std::move(*state)),
                          registry.changes};
    registry.documents.insert_or_assign(std::string(name), std::move(handle));
  }
  return registry;
}

std::optional<DocumentHandle> find_document(const DocumentRegistry& registry,
                                            std::string_view name) {
  auto found = registry.documents.find(name);
  if (found == registry.documents.end()) return std::nullopt;
  return found->second;
}

DocumentHandle require_document(const DocumentRegistry& registry, std::string_view name) {
  auto handle = find_document(registry, name);
  if (!handle) {
    std::fprintf(stderr, "document %.*s is not registered\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
  }
  return std::move(*handle);
}

}  // namespace tavrel::core
