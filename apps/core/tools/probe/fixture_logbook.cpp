/*
 * Fills the logbook of the open session with a fixed set of sample data through the core's own
 * operations. The catalogue comes first, because procedures and templates refer to its values by
 * the ids it hands back. Thirty procedures follow, one of which is deleted again, then three
 * templates, the billing settings and a few values written straight to the session's stores. The
 * first failure ends the run and is returned as a CoreError. Contents depend only on a procedure's
 * index, while the ids are new on each run.
 */
#include "fixture_logbook.h"

#include <string>
#include <vector>

#include "api/billing.h"
#include "api/catalog.h"
#include "api/procedure_log.h"
#include "crypto/uuid.h"
#include "interop/core_state.h"
#include "interop/session.h"

namespace tavrel::core::probe {
namespace {

using procedure_log::AdverseEventSeverity;
using procedure_log::AssociationCode;
using procedure_log::Beneficiary;
using procedure_log::BilledActInput;
using procedure_log::CatalogKind;
using procedure_log::LimbSide;
using procedure_log::PaymentInput;
using procedure_log::PaymentKind;
using procedure_log::ProcedureInput;

// Evaluates the expression once, drops its success value and returns its error from the enclosing
// function, which must itself return an Expected carrying that error type. Commas in braced
// arguments are harmless here because the call's own parentheses enclose them.
#define PROBE_TRY(expr)                                                           \
  do {                                                                            \
    auto probe_result_ = (expr);                                                  \
    if (!probe_result_) return make_unexpected(std::move(probe_result_).error()); \
  } while (false)

std::string new_id() { return ::crypto::uuid_v7()->to_string(); }

core::CalendarDate date(int month, int day) {
  return {2025, static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day)};
}

// Ids of the catalogue values, kept so that later steps can refer to them.
struct Items {
  std::string arthrosis, ligament, knee_scope, lab, old_lab, bare_code, suture, graft, urgent,
      follow, event_type;
};

Expected<Items, CoreError> make_catalog() {
  Items items;
  // Each row points at the member of items that receives its id, so items must stay in place until
  // the loop has run.
  const struct {
    std::string* out;
    CatalogKind kind;
    const char* label;
    std::optional<std::string> code;
  } steps[] = {
      {&items.arthrosis, CatalogKind::pathology, "Gonarthrose", std::nullopt},
      {&items.ligament, CatalogKind::pathology, "Rupture du LCA", std::nullopt},
      {&items.knee_scope, CatalogKind::surgeryType, "Arthroscopie du genou", std::nullopt},
      {&items.lab, CatalogKind::laboratory, "Labo Éclair", std::nullopt},
      {&items.old_lab, CatalogKind::laboratory, "Labo d’avant", std::nullopt},
      {&items.bare_code, CatalogKind::codification, "", "NFFC004"},
      {&items.suture, CatalogKind::codification, "Suture de plaie", "QZJA002"},
      {&items.graft, CatalogKind::codification, "Greffe ligamentaire", "NFMA006"},
      {&items.urgent, CatalogKind::tag, "Urgent", std::nullopt},
      {&items.follow, CatalogKind::tag, "À revoir", std::nullopt},
      {&items.event_type, CatalogKind::adverseEventType, "Patient", std::nullopt},
  };
  for (const auto& step : steps) {
    auto made = catalog::ensure_catalog_item(step.kind, step.label, step.code);
    if (!made) return make_unexpected(std::move(made).error());
    *step.out = made->id;
  }
  // No procedure below uses this laboratory, so it appears in the catalogue only as an archived
  // value.
  PROBE_TRY(catalog::set_catalog_item_archived(items.old_lab, true));
  PROBE_TRY(catalog::set_catalog_item_color(items.urgent, procedure_log::TagColor::red));
  // Needs the ids of both codes, hence after the loop.
  PROBE_TRY(catalog::set_catalog_item_acts(items.knee_scope, {items.bare_code, items.graft}));
  return items;
}

const char* const kLastNames[] = {"Lefèvre", "O\"Brien", "Dupont; fils", "Müller", "Ñúñez",
                                  "Zoé",     "Martin",   "Bernard",      "Petit",  "Durand"};
const char* const kFirstNames[] = {"Éloïse", "Jean-Noël", "Ève", "Chloé", "Maël"};

// Derives every field from the index, using different moduli so that optional fields appear in
// varied combinations. The day is always 1, 8, 15 or 22, valid in any month: index 17 gives month
// 1 + 5 and day 1 + 119 % 28 = 8, so 8 June.
ProcedureInput procedure_input(const Items& items, int i) {
  ProcedureInput input;
  // Procedures 0 and 1 share 15 January 2025.
  input.surgery_date = i <= 1 ? date(1, 15) : date(1 + i % 12, 1 + (i * 7) % 28);
  // Five divides ten, so there are only ten full names: procedures 0, 10 and 20 are all Éloïse
  // Lefèvre, but only 0 has a birth date.
  input.last_name = kLastNames[i % 10];
  input.first_name = kFirstNames[i % 5];
  if (i % 3 == 0) input.birth_date = core::CalendarDate{1950 + i, 6, 1};
  input.sex = i % 2 ? procedure_log::Sex::female : procedure_log::Sex::male;
  input.tags = i % 4 == 0 ? std::vector{items.urgent, items.follow} : std::vector<std::string>{};
  input.pathologies = {i % 2 ? items.ligament : items.arthrosis};
  // Surgery types keep their sides in bilateral procedures.
  input.laterality = i % 2 ? procedure_log::Laterality::bilateral : procedure_log::Laterality::left;
  input.surgery_types = {{items.knee_scope, i % 2 ? std::optional(LimbSide::left) : std::nullopt}};
  if (i % 5 != 4) input.laboratory = items.lab;
  input.duration = 30 + static_cast<std::uint32_t>(i) * 5;
  input.acts = {BilledActInput{items.graft, 1, 0, i % 2 ? "J" : "", AssociationCode::principal,
                               LimbSide::left}};
  if (i % 3 == 1) {
    input.acts.push_back(
        BilledActInput{items.suture, 1, 0, "", AssociationCode::half, std::nullopt});
  }
  // An unset fee and a fee of zero are distinct cases: index 2 gets 1250, index 3 gets 0 and index
  // 4 gets none.
  if (i % 6 == 2) input.over_fee = 1250;
  if (i % 6 == 3) input.over_fee = 0;
  input.beneficiary = i % 7 == 5 ? Beneficiary::c2S : Beneficiary::standard;
  input.estimate_given = i % 2 == 0;
  if (i % 4 == 1) {
    input.payments = {PaymentInput{new_id(), input.surgery_date, "Chèque n°12; \"bis\"", 4200,
                                   PaymentKind::overFee}};
  }
  input.settled = i % 8 == 7;
  // Indexes 2 to 7 each carry one special case, so changing the numbering moves these texts to
  // other procedures.
  switch (i) {
    case 2:
      // Mixes the three line endings: LF, CRLF and a lone CR.
      input.notes = "Ligne 1\nLigne 2\r\nLigne 3\rfin";
      break;
    case 3:
      // Text that a spreadsheet would take for a formula if it were not stored as plain text.
      input.notes = "=HYPERLINK(\"http://exemple.invalid\")";
      break;
    case 4:
      // Longer than the 32,767 characters an Excel cell can hold.
      input.notes = std::string(40'000, 'x');
      break;
    case 5:
      input.notes = "Notes avec « guillemets » et \"doubles\"; point-virgule";
      break;
    case 6:
      input.adverse_event = true;
      input.adverse_event_type = items.event_type;
      input.adverse_event_severity = AdverseEventSeverity::moderate;
      input.adverse_event_description = "Chute en salle de réveil";
      input.post_op_outcome = procedure_log::PostOpOutcome::complications;
      break;
    case 7:
      input.satisfaction = procedure_log::Satisfaction::verySatisfied;
      input.follow_up_notes = "Revu à J+30";
      break;
    default:
      break;
  }
  return input;
}

}  // namespace

Expected<std::string, CoreError> fill_fixture_logbook() {
  auto items = make_catalog();
  if (!items) return make_unexpected(std::move(items).error());

  std::string deleted;
  for (int i = 0; i < 30; ++i) {
    const std::string id = new_id();
    PROBE_TRY(procedure_log_api::save_procedure(id, procedure_input(*items, i)));
    // Index 9 is saved like the others and deleted after the loop, which leaves 29 procedures.
    if (i == 9) deleted = id;
  }
  PROBE_TRY(procedure_log_api::delete_procedure(deleted));

  const char* const kTemplates[] = {"Ligamentoplastie", "Arthroscopie simple", "Épaule; reprise"};
  for (int t = 0; t < 3; ++t) {
    // Builds the input afresh from indexes 0 to 2, so the payment in the second template's input
    // has another id than the one in procedure 1.
    PROBE_TRY(
        procedure_log_api::save_template_from_procedure(kTemplates[t], procedure_input(*items, t)));
  }

  PROBE_TRY(billing::update_billing_profile({procedure_log::Specialty::surgeryObstetrics,
                                             procedure_log::ConventionSector::two,
                                             procedure_log::PracticeOption::optam}));
  PROBE_TRY(billing::update_billing_redevance(1500, {{2025, 7, 1, 1800}}));

  auto session = current_session();
  if (!session) return make_unexpected(std::move(session).error());
  const auto& stores = (*session)->services->stores;
  // The stores report errors as text, which this wraps in a CoreError of code storage.
  const auto storage = [](std::string text) {
    return core_error(CoreErrorCode::storage, std::move(text));
  };
  procedure_log::EngagementSchedule engagement;
  // Dated 1 January 2024, ahead of every procedure's date in 2025.
  engagement.steps[std::chrono::year{2024} / 1 / 1] = {5000, 3000};
  if (auto set = stores.profile->set_optam_engagement(engagement); !set) {
    return make_unexpected(storage(set.error()));
  }
  if (auto set = stores.profile->set_payment_delay_days(30); !set) {
    return make_unexpected(storage(set.error()));
  }
  if (auto set = stores.favorites->add_favorites({3, 12}); !set) {
    return make_unexpected(storage(set.error()));
  }
  return deleted;
}

}  // namespace tavrel::core::probe
