#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crdt/ids.h"
#include "expected/expected.h"
#include "foundation/documents/change_channel.h"
#include "foundation/documents/document_handle.h"
#include "foundation/errors/document_error.h"
#include "foundation/storage/sealed_store.h"

namespace tavrel::core {

// The six documents of a session, in opening order (frozen: stored names).
inline constexpr std::string_view kSystemDocument = "system";
inline constexpr std::array<std::string_view, 5> kProcedureLogDocuments = {
    "procedure_log.entries", "procedure_log.templates", "procedure_log.catalogs",
    "procedure_log.profile", "procedure_log.favorites"};
inline constexpr std::array<std::string_view, 6> kSessionDocuments = {
    kSystemDocument,           kProcedureLogDocuments[0], kProcedureLogDocuments[1],
    kProcedureLogDocuments[2], kProcedureLogDocuments[3], kProcedureLogDocuments[4]};

// How many changes the channel keeps for a receiver that fell behind.
inline constexpr std::size_t kChangeChannelCapacity = 256;

// The named documents of a session and the change channel they share. Its
// map never changes once made, so lookups take no lock; each document
// changes under its own mutex. Shared (std::shared_ptr) by the session, the
// sync engine and the erase-everywhere operation.
// Thread rules: any thread.
struct DocumentRegistry {
  std::map<std::string, DocumentHandle, std::less<>> documents;
  ChangeSender changes;
};

// Opens each of `names` in order (open_document, with a clone of `store`
// and `actor`), all sharing one new change channel that starts with no
// receiver. Errors: the DocumentError of the first document that fails;
// the documents opened before it are released.
Expected<DocumentRegistry, DocumentError> open_document_registry(
    std::span<const std::string_view> names, const SealedStore& store, const crdt::ActorId& actor);

// A copy of the handle of `name` (sharing its state, with a new copy of the
// sender), or none when the name is not registered. Takes no lock.
std::optional<DocumentHandle> find_document(const DocumentRegistry& registry,
                                            std::string_view name);

// find_document for a name the caller knows is registered; stops the
// process with "document <name> is not registered" otherwise.
DocumentHandle require_document(const DocumentRegistry& registry, std::string_view name);

}  // namespace tavrel::core
