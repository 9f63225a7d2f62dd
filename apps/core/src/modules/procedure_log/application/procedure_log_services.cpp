#include "modules/procedure_log/application/procedure_log_services.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "modules/procedure_log/application/catalog_values.h"
#include "reminders/reminder_rules.h"

namespace tavrel::core::procedure_log {

namespace {

// The rules compiled into the core; a text that does not parse is a broken
// build, so the process stops.
std::shared_ptr<const std::vector<ccam::ReminderRule>> bundled_reminder_rules() {
  auto rules = ccam::load_reminder_rules();
  if (!rules) {
    const std::string diagnostic = rules.error().diagnostic();
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(ccam::kBundledRemindersInvalid.size()),
                 ccam::kBundledRemindersInvalid.data(), diagnostic.c_str());
    std::abort();
  }
  return std::make_shared<const std::vector<ccam::ReminderRule>>(std::move(*rules));
}

}  // namespace

ProcedureLogServices assemble_procedure_log_services(ProcedureLogStores stores, SealedStore store,
                                                     std::shared_ptr<const Clock> clock) {
  return ProcedureLogServices{std::move(stores), std::move(store), std::move(clock),
                              bundled_reminder_rules()};
}

Expected<void, ProcedureLogError> seed_default_catalogs(const ProcedureLogServices& services) {
  for (std::string_view label : kDefaultAdverseEventTypes) {
    TAVREL_TRY(ensure_catalog_value(services, CatalogKind::adverseEventType, label, std::nullopt));
  }
  return {};
}

}  // namespace tavrel::core::procedure_log
