#include "api/catalog.h"

#include <memory>
#include <utility>

#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/catalog_services.h"
#include "modules/procedure_log/domain/entry_input.h"

namespace tavrel::core::catalog {

namespace {

using procedure_log::ProcedureLogServices;

// The services of the open session, held for the whole call.
Expected<std::shared_ptr<const ProcedureLogServices>, CoreError> session_services() {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  return std::shared_ptr<const ProcedureLogServices>((*session)->services);
}

Expected<crypto::Uuid, CoreError> parse_id(const std::string& text) {
  auto id = crypto::Uuid::parse(text);
  if (!id) return make_unexpected(core_error(CoreErrorCode::invalidInput));
  return *id;
}

// The service's result, its failure converted.
template <typename T>
Expected<T, CoreError> converted(Expected<T, ProcedureLogError> result) {
  if (!result) return make_unexpected(core_error_from_procedure_log(std::move(result).error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(result).value();
  }
}

}  // namespace

Expected<std::vector<CatalogItem>, CoreError> list_catalog(CatalogKind kind, bool include_archived,
                                                           const std::vector<std::string>& ids) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto ranking = procedure_log::parse_id_list(ids);
  if (!ranking) return make_unexpected(std::move(ranking).error());
  return converted(procedure_log::query_catalog(**services, kind, include_archived, *ranking));
}

Expected<TagColor, CoreError> next_tag_color() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::next_tag_color(**services));
}

Expected<CatalogItem, CoreError> ensure_catalog_item(CatalogKind kind, const std::string& label,
                                                     const std::optional<std::string>& code) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::ensure_catalog_item(**services, kind, label, code));
}

Expected<CatalogItem, CoreError> update_catalog_item(const std::string& id,
                                                     const std::string& label,
                                                     const std::optional<std::string>& code) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto item = parse_id(id);
  if (!item) return make_unexpected(std::move(item).error());
  return converted(procedure_log::edit_catalog_item(**services, *item, label, code));
}

Expected<void, CoreError> delete_catalog_item(const std::string& id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto item = parse_id(id);
  if (!item) return make_unexpected(std::move(item).error());
  return converted(procedure_log::remove_catalog_item(**services, *item));
}

Expected<std::uint32_t, CoreError> merge_catalog_items(const std::string& source_id,
                                                       const std::string& target_id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto source = parse_id(source_id);
  if (!source) return make_unexpected(std::move(source).error());
  auto target = parse_id(target_id);
  if (!target) return make_unexpected(std::move(target).error());
  return converted(procedure_log::merge_catalog_values(**services, *source, *target));
}

Expected<CatalogItem, CoreError> set_catalog_item_acts(const std::string& id,
                                                       const std::vector<std::string>& act_ids) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto item = parse_id(id);
  if (!item) return make_unexpected(std::move(item).error());
  auto acts = procedure_log::parse_id_list(act_ids);
  if (!acts) return make_unexpected(std::move(acts).error());
  return converted(procedure_log::link_catalog_acts(**services, *item, *acts));
}

Expected<CatalogItem, CoreError> set_catalog_item_color(const std::string& id, TagColor color) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto item = parse_id(id);
  if (!item) return make_unexpected(std::move(item).error());
  return converted(procedure_log::recolor_catalog_item(**services, *item, color));
}

Expected<CatalogItem, CoreError> set_catalog_item_archived(const std::string& id, bool archived) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto item = parse_id(id);
  if (!item) return make_unexpected(std::move(item).error());
  return converted(procedure_log::archive_catalog_item(**services, *item, archived));
}

}  // namespace tavrel::core::catalog
