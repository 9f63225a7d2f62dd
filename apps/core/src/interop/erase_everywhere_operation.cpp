/*
 * Packs an erase of the session documents into a one-shot operation. The rvalue-only call moves
 * the registry reference out of the object, so a second call would have a null registry to work
 * on.
 */
#include "interop/erase_everywhere_operation.h"

#include <utility>

#include "foundation/documents/document_generations.h"

namespace tavrel::core {

namespace {

class EraseEverywhereOperation final : public EngineOperation {
 public:
  explicit EraseEverywhereOperation(std::shared_ptr<const DocumentRegistry> registry)
      : registry_(std::move(registry)) {}

  bool call() && override {
    // The reference is released when the call ends, whatever its result.
    const std::shared_ptr<const DocumentRegistry> registry = std::move(registry_);
    for (std::string_view name : kProcedureLogDocuments) {
      // Nothing is rolled back: logs reset before the failing one stay reset.
      if (!reset_document(require_document(*registry, name))) return false;
    }
    // Reached only after every log was reset.
    return rebuild_document(require_document(*registry, kSystemDocument)).has_value();
  }

 private:
  std::shared_ptr<const DocumentRegistry> registry_;
};

}  // namespace

std::unique_ptr<EngineOperation> erase_everywhere_operation(
    std::shared_ptr<const DocumentRegistry> registry) {
  return std::make_unique<EraseEverywhereOperation>(std::move(registry));
}

}  // namespace tavrel::core
