/*
 * Builds one JSON text of the open session's logbook, made to be compared with another such text.
 * dump_logbook reads the stores one after another and returns an error instead of a partial text
 * when one of its checked reads fails. sorted then orders the procedures, templates and catalog
 * items by id and passes each record to its writer. The writers share small helpers that turn an
 * absent optional into null, so a key is present whether or not its value is set.
 */
#include "logbook_dump.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "interop/core_state.h"
#include "interop/session.h"
#include "modules/procedure_log/application/backup/backup_cell_texts.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/calendar_date_text.h"
#include "modules/procedure_log/domain/modifier_list.h"
#include "modules/procedure_log/domain/profile_setting_texts.h"
#include "modules/procedure_log/domain/stored_names.h"

namespace tavrel::core::probe {
namespace {

using nlohmann::json;
namespace pl = procedure_log;

template <typename E>
json name_of(const std::optional<E>& value) {
  return value ? json(std::string(pl::stored_name(*value))) : json(nullptr);
}

json id_of(const std::optional<crypto::Uuid>& id) {
  return id ? json(id->to_string()) : json(nullptr);
}

// The ids keep the order of the list, so the same ids held in another order give a different text.
json ids(const std::vector<crypto::Uuid>& list) {
  json out = json::array();
  for (const crypto::Uuid& id : list) out.push_back(id.to_string());
  return out;
}

json date_of(const std::optional<pl::CalendarDate>& date) {
  return date ? json(pl::calendar_date_text(*date)) : json(nullptr);
}

// The test is on the optional and not on the number: a present 0 is written as 0, an absent value
// as null.
template <typename N>
json number_of(const std::optional<N>& value) {
  return value ? json(*value) : json(nullptr);
}

json surgeries(const std::vector<pl::EntrySurgery>& list) {
  json out = json::array();
  // Each surgery becomes a two-item array, not an object, so position tells the id from the side;
  // without a side it is [id, null].
  for (const auto& s : list) out.push_back({s.surgery_type_id.to_string(), name_of(s.side)});
  return out;
}

json acts(const std::vector<pl::EntryAct>& list) {
  json out = json::array();
  for (const auto& a : list) {
    out.push_back({{"item", a.codification_id.to_string()},
                   {"activity", number_of(a.activity)},
                   {"phase", number_of(a.phase)},
                   {"modifiers", pl::modifier_text(a.modifiers)},
                   {"association", a.association ? json(pl::association_stored_code(*a.association))
                                                 : json(nullptr)},
                   {"side", name_of(a.side)}});
  }
  return out;
}

json procedure(const pl::ProcedureEntry& e) {
  const pl::EntryContent& c = e.content;
  json payments = json::array();
  for (const auto& p : c.payments) {
    payments.push_back({{"id", p.id.to_string()},
                        {"date", pl::calendar_date_text(p.date)},
                        {"reference", p.reference},
                        {"amount", p.amount_cents},
                        {"kind", name_of(p.kind)}});
  }
  json attention = json::array();
  for (const auto& key : c.dismissed_attention) attention.push_back(pl::attention_key_text(key));
  // Each field is listed by hand, so one added to EntryContent reaches the dump only once it has a
  // line here too. deleted_at is not written, since dump_logbook passes on only entries without
  // it.
  return {{"id", e.id.to_string()},
          {"surgery_date", pl::calendar_date_text(c.surgery_date)},
          {"last_name", c.last_name},
          {"first_name", c.first_name},
          {"birth_date", date_of(c.birth_date)},
          {"sex", name_of(c.sex)},
          {"tags", ids(c.tags)},
          {"pathologies", ids(c.pathologies)},
          {"laterality", name_of(c.laterality)},
          {"surgery_types", surgeries(c.surgery_types)},
          {"laboratory", id_of(c.laboratory)},
          {"duration", number_of(c.duration)},
          {"notes", c.notes},
          {"acts", acts(c.acts)},
          {"over_fee", number_of(c.over_fee)},
          {"beneficiary", std::string(pl::stored_name(c.beneficiary))},
          {"emergency", c.emergency},
          {"over_fee_reason", name_of(c.over_fee_reason)},
          {"estimate_given", c.estimate_given},
          {"dismissed_suggestions", c.dismissed_suggestions},
          {"payments", payments},
          {"settled", c.settled},
          {"adverse_event", c.adverse_event},
          {"adverse_event_type", id_of(c.adverse_event_type)},
          {"adverse_event_severity", name_of(c.adverse_event_severity)},
          {"adverse_event_description", c.adverse_event_description},
          {"post_op_outcome", name_of(c.post_op_outcome)},
          {"follow_up_notes", c.follow_up_notes},
          {"satisfaction", name_of(c.satisfaction)},
          {"dismissed_attention", attention},
          {"created_at", pl::format_timestamp(e.created_at)},
          {"updated_at", pl::format_timestamp(e.updated_at)}};
}

// A missing code is written as null, which keeps it distinct from an empty one. Archived items are
// written as well, with their flag.
json catalog_item(const pl::CatalogEntry& i) {
  return {{"id", i.id.to_string()}, {"kind", std::string(pl::stored_name(i.kind))},
          {"label", i.label},       {"code", i.code ? json(*i.code) : json(nullptr)},
          {"acts", ids(i.act_ids)}, {"color", name_of(i.color)},
          {"archived", i.archived}, {"created_at", pl::format_timestamp(i.created_at)}};
}

json template_of(const pl::TemplateEntry& t) {
  return {{"id", t.id.to_string()},
          {"name", t.name},
          {"tags", ids(t.tags)},
          {"pathologies", ids(t.pathologies)},
          {"laterality", name_of(t.laterality)},
          {"surgery_types", surgeries(t.surgery_types)},
          {"laboratory", id_of(t.laboratory)},
          {"acts", acts(t.acts)},
          {"over_fee", number_of(t.over_fee)},
          {"created_at", pl::format_timestamp(t.created_at)}};
}

// The list is taken by value, so sorting reorders a copy and leaves the caller's records as they
// were. std::sort leaves the order of equal ids unspecified, so a stable text needs ids that are
// unique within the list.
template <typename T, typename Write>
json sorted(std::vector<T> list, Write write) {
  std::sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.id < b.id; });
  json out = json::array();
  for (const T& record : list) out.push_back(write(record));
  return out;
}

CoreError storage(std::string text) { return core_error(CoreErrorCode::storage, std::move(text)); }

}  // namespace

Expected<std::string, CoreError> dump_logbook() {
  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  const pl::ProcedureLogStores& stores = (*session)->services->stores;
  auto entries = stores.procedures->all();
  if (!entries) return make_unexpected(storage(entries.error()));
  // Only the procedures are filtered; templates and catalog items are written as the stores return
  // them.
  std::vector<pl::ProcedureEntry> live;
  for (const auto& e : **entries) {
    if (!e.deleted_at) live.push_back(e);
  }
  auto templates = stores.templates->all();
  if (!templates) return make_unexpected(storage(templates.error()));
  auto catalog = stores.catalogs->all();
  if (!catalog) return make_unexpected(storage(catalog.error()));
  auto profile = stores.profile->billing_profile();
  auto redevance = stores.profile->redevance();
  auto engagement = stores.profile->optam_engagement();
  auto delay = stores.profile->payment_delay_days();
  // A failed read and an unset billing profile are different cases: !profile is true only when the
  // read failed, while a read that succeeds without a profile passes and is written as null below.
  // The four reads share one message, so their own errors are not passed on.
  if (!profile || !redevance || !engagement || !delay) {
    return make_unexpected(storage("the profile cannot be read"));
  }
  json favorites = json::array();
  for (std::uint32_t chapter : stores.favorites->favorite_chapters()) favorites.push_back(chapter);
  const json dump = {
      {"procedures", sorted(live, procedure)},
      {"templates", sorted(*templates, template_of)},
      {"catalog", sorted(**catalog, catalog_item)},
      {"billing_profile", *profile ? json(pl::billing_profile_code(**profile)) : json(nullptr)},
      {"redevance", pl::format_redevance_schedule(*redevance)},
      {"optam_engagement", pl::format_engagement_schedule(*engagement)},
      {"payment_delay_days", *delay},
      {"favorite_chapters", favorites}};
  // The json object keeps its keys in alphabetical order, so billing_profile comes first whatever
  // the order of the lines above. Indenting by 1 puts each value on its own line, which lets a
  // line diff point at the field. dump throws on a string that is not valid UTF-8.
  return dump.dump(1);
}

}  // namespace tavrel::core::probe
