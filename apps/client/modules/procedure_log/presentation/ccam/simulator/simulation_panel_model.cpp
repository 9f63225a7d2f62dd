/*
 * Turns the simulation's state into values QML can bind to, and turns QML's loosely typed edits
 * into typed calls on the simulation. An edit comes back round: the setter changes the simulation,
 * its `changed` signal runs `rebuild`, and `announce` then emits for what differs. Lines, verdict,
 * notices and total are cached by `rebuild`, while counts, profile texts and patient values are
 * read from the simulation on each call. The act field's options stand apart, filled by `search`
 * and left alone by `rebuild`. Callbacks of asynchronous calls test `disposed()` before they touch
 * the panel's state or speak.
 */
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_panel_model.h"

#include <utility>

#include "client/foundation/formatting/app_formats.h"
#include "client/l10n/error_message.h"
#include "client/l10n/procedure_texts.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/domain/act_pricing.h"
#include "client/modules/procedure_log/domain/billed_act_row.h"
#include "client/modules/procedure_log/domain/billed_act_view.h"
#include "client/modules/procedure_log/presentation/billing/billing_profile_editor.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_controller.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_rows.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_texts.h"
#include "client/modules/procedure_log/presentation/ccam/simulator/simulation_views.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"

namespace tavrel::client::procedure_log::ccam {

using bridge::Result;

namespace {

// Reads an enum index sent by QML. `count` is the exclusive upper bound, so with a count of 2 the
// values 0 and 1 pass, while 2, -1, undefined and text that is no number all give nullopt. The
// range test must come before the cast, which checks nothing itself.
template <class E>
std::optional<E> enumOf(const QVariant& value, int count) {
  bool ok = false;
  const int index = value.toInt(&ok);
  if (!value.isValid() || value.isNull() || !ok || index < 0 || index >= count) return std::nullopt;
  return static_cast<E>(index);
}

// The 0 to 255 test comes before the narrowing cast: without it 256 would wrap to 0 and pass for a
// real choice.
std::optional<quint8> numberOf(const QVariant& value) {
  bool ok = false;
  const int number = value.toInt(&ok);
  if (!value.isValid() || value.isNull() || !ok || number < 0 || number > 255) return std::nullopt;
  return static_cast<quint8>(number);
}

// The way back from `enumOf`: an empty optional becomes an invalid QVariant, which QML sees as
// undefined rather than as index 0.
template <class E>
QVariant indexOf(const std::optional<E>& value) {
  return value ? QVariant(static_cast<int>(*value)) : QVariant();
}

QVariant suggestionRow(const bridge::ActSuggestion& s) {
  return QVariant::fromValue(billing::ActSuggestionView{s.code(), s.label()});
}

}  // namespace

// `simulation` must not be null, since it is used without a test here and throughout; `catalogs`
// and `profiles` may be. The closing `rebuild` fills the caches and `shown_`, so later changes are
// compared with a real starting state.
SimulationPanelModel::SimulationPanelModel(std::shared_ptr<SimulationController> simulation,
                                           std::shared_ptr<catalogs::CatalogStore> catalogs,
                                           std::shared_ptr<billing::BillingProfileStore> profiles,
                                           QObject* parent)
    : ControllerBase(timing::systemClock(), parent),
      simulation_(std::move(simulation)),
      catalogs_(std::move(catalogs)),
      profiles_(std::move(profiles)) {
  connect(simulation_.get(), &SimulationController::changed, this, &SimulationPanelModel::rebuild);
  if (profiles_) {
    connect(profiles_.get(), &billing::BillingProfileStore::changed, this,
            &SimulationPanelModel::rebuild);
  }
  rebuild();
}

SimulationPanelModel::~SimulationPanelModel() = default;

int SimulationPanelModel::count() const { return simulation_->count(); }

bool SimulationPanelModel::profileSet() const { return simulation_->profile().has_value(); }

QString SimulationPanelModel::profileLabel() const {
  const auto profile = simulation_->profile();
  return profile ? l10n::billingProfile(*profile) : QString();
}

// The quote's own grid comes first, as the one its prices go with. Without it the stored profile's
// grid is used, but only when no override is set, because an override may differ from the stored
// profile. With neither, the caption is just the pricing date.
QString SimulationPanelModel::profileCaption() const {
  std::optional<bridge::TariffGrid> grid;
  if (const auto& quote = simulation_->quote(); quote && quote->grid()) {
    grid = quote->grid();
  } else if (!simulation_->profileOverride() && profiles_ && profiles_->profile()) {
    grid = profiles_->profile()->grid();
  }
  QStringList parts;
  if (grid) parts << l10n::billingGrid(grid->label());
  parts << SimulationTexts::pricesAt() + u' ' + formatting::AppFormats().date(simulation_->date());
  return parts.join(QStringLiteral(" · "));
}

bool SimulationPanelModel::overridden() const { return simulation_->profileOverride().has_value(); }

QDate SimulationPanelModel::birthDate() const {
  const auto& date = simulation_->birthDate();
  return date ? formatting::toQDate(*date) : QDate();
}

QVariant SimulationPanelModel::sex() const { return indexOf(simulation_->sex()); }

QVariant SimulationPanelModel::laterality() const { return indexOf(simulation_->laterality()); }

QString SimulationPanelModel::errorText() const {
  const auto& error = simulation_->error();
  return error ? errors::errorMessage(*error) : QString();
}

// A code simulated twice appears twice here.
QStringList SimulationPanelModel::codesInBillingOrder() const {
  QStringList codes;
  for (const auto& [index, act] : simulation_->actsInBillingOrder()) codes << act.code();
  return codes;
}

// Null without a profile store; `profiles_` keeps the ownership.
QObject* SimulationPanelModel::profilesObject() const { return profiles_.get(); }

// Recomputes every cached value from the simulation, then announces. The caches must be complete
// before `announce`, which compares them through `current`.
void SimulationPanelModel::rebuild() {
  if (disposed()) return;
  const auto& quote = simulation_->quote();
  const bool several = simulation_->count() > 1;
  const bool bilateral = simulation_->laterality() == bridge::Laterality::bilateral;
  lines_.clear();
  for (const auto& [index, act] : simulation_->actsInBillingOrder()) {
    const auto line = simulation_->lineAt(index);
    // Without a quoted line for this act there is no pricing, and the row below gets an empty
    // breakdown; the act itself is still listed.
    const std::optional<billing::ActPricing> pricing =
        line ? std::optional(billing::ActPricing::ofSimulation(*line)) : std::nullopt;
    const billing::ActSelection selection{act.activity(), act.association(), act.modifiers(),
                                          act.phase(), act.side()};
    // Issues are looked up by code, not by index, so two copies of one act show the same issues.
    const auto view = billing::BilledActView::of(
        act.code(), simulation_->labelOf(act.code()).value_or(QString()), selection, pricing,
        several, bilateral, std::nullopt, simulation_->issuesInvolving(act.code()));
    QVariantList suggestions;
    for (const auto& s : simulation_->suggestionsAt(index)) suggestions.append(suggestionRow(s));
    const bool complement = line && line->kind() == bridge::ActKind::complementary;
    // `index` is the act's place in the simulation, not its row here, and the setters expect it.
    // An act added first but billed second is the second row and still carries index 0.
    lines_.append(QVariant::fromValue(SimulationLineRow{
        index, act.code(), view, complement ? SimulationTexts::complement() : QString(),
        line && line->priced() ? priceBreakdown(*line) : QVariantMap(), std::move(suggestions)}));
  }

  // The count is tested too, so that a quote still held once the acts are gone shows no summary.
  const bool withTotal = quote && quote->total().has_value() && simulation_->count() > 0;
  verdict_ = withTotal ? codingVerdict(quote->verdict(), simulation_->allIssues()) : QVariantMap();
  hasSummary_ = withTotal;
  // Cleared in every case, so that a quote without a total leaves no notices or total from the one
  // before.
  notices_.clear();
  total_ = QVariant();
  totalGrid_.clear();
  if (withTotal) {
    const formatting::AppFormats formats;
    for (const auto& issue : simulation_->generalIssues()) {
      notices_.append(QVariant::fromValue(billing::issueNotice(issue, formats)));
    }
    total_ = simulationTotal(*quote);
    if (quote->grid()) totalGrid_ = l10n::billingGrid(quote->grid()->label());
  }
  announce();
}

// The values fill `Shown` by position, so their order must follow the order of its fields.
SimulationPanelModel::Shown SimulationPanelModel::current() const {
  return Shown{count(),          codesInBillingOrder(),
               profileSet(),     profileLabel(),
               profileCaption(), overridden(),
               birthDate(),      sex(),
               laterality(),     lines_,
               errorText(),      verdict_,
               hasSummary_,      notices_,
               total_,           totalGrid_};
}

// `shown_` takes the new state before the first signal goes out, so a listener that triggers
// another `rebuild` is compared with the current values, not the old ones.
void SimulationPanelModel::announce() {
  const Shown was = std::exchange(shown_, current());
  if (was.count != shown_.count || was.codes != shown_.codes) emit actsChanged();
  if (was.profileSet != shown_.profileSet || was.profileLabel != shown_.profileLabel ||
      was.profileCaption != shown_.profileCaption || was.overridden != shown_.overridden)
    emit profileChanged();
  if (was.birthDate != shown_.birthDate || was.sex != shown_.sex ||
      was.laterality != shown_.laterality)
    emit patientChanged();
  if (was.lines != shown_.lines) emit linesChanged();
  if (was.errorText != shown_.errorText || was.verdict != shown_.verdict ||
      was.hasSummary != shown_.hasSummary || was.notices != shown_.notices ||
      was.total != shown_.total || was.totalGrid != shown_.totalGrid)
    emit quoteChanged();
}

void SimulationPanelModel::search(const QString& text) {
  // The ticket advances even for a blank text. If the user types a query and then empties the
  // field, the late answer holds an old ticket and cannot refill the options.
  const auto ticket = searches_.advance();
  const QString query = text.trimmed();
  if (query.isEmpty() || !catalogs_) {
    options_.clear();
    emit optionsChanged();
    return;
  }
  resume(
      catalogs_->searchReference(query, kActFieldLimit, simulation_->date()),
      [this, ticket](Result<bridge::List<bridge::ReferenceAct>> found) {
        if (disposed() || !searches_.current(ticket)) return;
        options_.clear();
        // Both the result and the list it holds are tested. On a failure the options stay empty
        // and are still announced, so earlier ones do not linger.
        if (found && *found) {
          const formatting::AppFormats formats;
          for (const auto& act : **found) {
            // Copies are counted when the answer arrives, not when the search was sent. A code
            // present twice is left out, since a third copy would be refused; 12 acts found with
            // one such code give 11 options.
            const int present = simulation_->countOf(act.code());
            if (present >= 2) continue;
            options_.append(QVariant::fromValue(SimulationActOption{
                act.code(), act.label(), present == 1 ? SimulationTexts::alreadyAdded() : QString(),
                act.price() ? formats.money(*act.price()) : QString()}));
          }
        }
        emit optionsChanged();
      });
}

// An empty code or a third copy also returns false, but without a message unless the simulation is
// full.
bool SimulationPanelModel::pick(const QString& code, const QString& label) {
  if (simulation_->add(code, label)) return true;
  if (simulation_->isFull()) say(SimulationTexts::fullSimulation());
  return false;
}

void SimulationPanelModel::toggleModifier(int index, const QString& letter) {
  simulation_->toggleModifier(index, letter);
}

void SimulationPanelModel::setActivity(int index, const QVariant& activity) {
  simulation_->setActivity(index, numberOf(activity));
}

void SimulationPanelModel::setPhase(int index, const QVariant& phase) {
  simulation_->setPhase(index, numberOf(phase));
}

// Accepts indices 0 to 4; anything else passes nullopt on.
void SimulationPanelModel::setAssociation(int index, const QVariant& association) {
  simulation_->setAssociation(index, enumOf<bridge::AssociationCode>(association, 5));
}

void SimulationPanelModel::setSide(int index, const QVariant& side) {
  simulation_->setSide(index, enumOf<bridge::LimbSide>(side, 2));
}

void SimulationPanelModel::removeAt(int index) { simulation_->removeAt(index); }

void SimulationPanelModel::acceptSuggestion(const QString& code, const QString& label) {
  // A full simulation refuses it without a word: only the field says so.
  simulation_->add(code, label);
}

void SimulationPanelModel::dismissSuggestion(const QString& code) {
  simulation_->dismissSuggestion(code);
  // The undo action holds the simulation itself rather than `this`, so it does not depend on the
  // panel's lifetime.
  auto simulation = simulation_;
  say(l10n::simulationSuggestionDismissed(code), SimulationTexts::undo(),
      [simulation, code] { simulation->restoreSuggestion(code); });
}

// Stops early when empty, so there is no message offering to undo nothing. The undo hands back the
// acts only, though `clear` also empties the dismissed suggestions.
void SimulationPanelModel::clearAll() {
  if (simulation_->isEmpty()) return;
  auto kept = simulation_->clear();
  auto simulation = simulation_;
  say(SimulationTexts::cleared(), SimulationTexts::undo(),
      [simulation, kept = std::move(kept)] { simulation->restore(kept); });
}

void SimulationPanelModel::setBirthDate(const QVariant& date) {
  const QDate value = date.toDate();
  simulation_->setBirthDate(value.isValid()
                                ? std::optional(formatting::calendarDateOf(value.startOfDay()))
                                : std::nullopt);
}

void SimulationPanelModel::setSex(const QVariant& sex) {
  simulation_->setSex(enumOf<bridge::Sex>(sex, 2));
}

void SimulationPanelModel::setLaterality(const QVariant& laterality) {
  simulation_->setLaterality(enumOf<bridge::Laterality>(laterality, 3));
}

// The editor opens on the override when there is one, else on the stored profile.
void SimulationPanelModel::startOverride(billing::BillingProfileEditor* editor) const {
  if (editor) editor->start(simulation_->profile());
}

// Does nothing while the editor cannot save. A result equal to the stored profile counts as no
// override, so `overridden` can stay false after a confirmed dialog.
void SimulationPanelModel::useOverride(billing::BillingProfileEditor* editor) {
  if (!editor || !editor->canSave()) return;
  simulation_->overrideProfile(editor->result());
}

void SimulationPanelModel::revertProfile() { simulation_->overrideProfile(std::nullopt); }

// Only a failure gives a message.
void SimulationPanelModel::saveAsProfile() {
  resume(simulation_->saveProfileOverride(), [this](Result<void> saved) {
    if (!disposed() && !saved) say(errors::errorMessage(saved.error()));
  });
}

void SimulationPanelModel::createSurgeryType(const QString& name) {
  const QString label = name.trimmed();
  if (label.isEmpty() || simulation_->isEmpty()) return;
  resume(simulation_->createSurgeryType(label), [this](Result<bridge::CatalogItem> type) {
    if (disposed()) return;
    // The message names the label returned with the saved type, not the text typed.
    say(type ? l10n::simulationSurgeryTypeSaved(type->label())
             : errors::errorMessage(type.error()));
  });
}

void SimulationPanelModel::createProcedure() {
  if (simulation_->isEmpty()) return;
  resume(simulation_->prepareProcedure(), [this](Result<void> prepared) {
    if (disposed()) return;
    // `procedureReady` must not follow a failure, since the host opens the journal on it.
    if (!prepared) return say(errors::errorMessage(prepared.error()));
    emit procedureReady();
  });
}

// `offer` runs before the signal is emitted, so a listener may run the action at once with the id
// it receives.
void SimulationPanelModel::say(const QString& text, const QString& actionLabel,
                               std::function<void()> action) {
  emit message(text, actionLabel, actions_.offer(std::move(action)));
}

void SimulationPanelModel::runMessageAction(int id) { actions_.run(id); }

// The simulation can outlive this panel, so its signals are cut here. Answers still under way are
// not cancelled; the `disposed()` tests in their callbacks stop them.
void SimulationPanelModel::onDispose() {
  QObject::disconnect(simulation_.get(), nullptr, this, nullptr);
  if (profiles_) QObject::disconnect(profiles_.get(), nullptr, this, nullptr);
  actions_.dispose();
}

}  // namespace tavrel::client::procedure_log::ccam
