/*
 * Brings up a real core and hands QML editor controllers that work on it. start has to succeed
 * first: it makes the repositories, the stores and the list of act ids that the open and lookup
 * methods then use without checking. Core calls answer through futures, which the helpers here
 * turn into blocking calls by running the event loop, so these methods return with the answer in
 * hand. The controllers are children of the fixture and run on its one manual clock, so their
 * timers wait until advance moves it.
 */
#include "client/modules/procedure_log/presentation/editor/tests/host/editor_fixture.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QJSEngine>
#include <QMetaEnum>
#include <QStringList>

#include "client/foundation/bridge/client_calls.h"
#include "client/foundation/bridge/core_library.h"
#include "client/foundation/bridge/record_list.h"
#include "client/foundation/sync/sync_repository.h"
#include "client/modules/procedure_log/presentation/editor/catalog_select_model.h"
#include "client/modules/procedure_log/presentation/editor/editor_action.h"
#include "client/modules/procedure_log/presentation/editor/editor_tab_stop.h"
#include "client/modules/procedure_log/presentation/editor/procedure_input_fields.h"

namespace tavrel::client::procedure_editor::testing {
namespace {

using namespace bridge;

// Not an owner: it points at the first fixture constructed and is cleared by that fixture's own
// destructor. A second fixture made meanwhile stays unregistered.
EditorFixture* theFixture = nullptr;

// The seeder's nomenclature ("rules"): a main act with modifiers and its
// complementary act, acts priced by association up to its cap of two, an
// adult-only act, and an act incompatible with two others.
const QStringList kSeededActs{QStringLiteral("AAAA001"), QStringLiteral("AAAA002"),
                              QStringLiteral("AAAA003"), QStringLiteral("AGES001"),
                              QStringLiteral("INCA001"), QStringLiteral("INCB001"),
                              QStringLiteral("INCC001"), QStringLiteral("ZZZZ001")};

// Runs the event loop until `future` is done (at most 60 s).
template <class T>
std::optional<T> wait(QFuture<T> future) {
  // Running the loop instead of blocking the thread lets answers delivered to this thread arrive.
  // Each pass is bounded to about 20 ms, so the deadline is looked at again even under a steady
  // flow of events.
  const QDeadlineTimer deadline(60'000);
  while (!future.isFinished() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // A time-out gives nullopt, apart from a refusal by the core, which is inside the result. That
  // is why callers test twice, as in `!vault || !*vault`. The check also has to come before
  // result(), which would block on an unfinished future.
  if (!future.isFinished()) return std::nullopt;
  return future.result();
}

// The same loop for futures without a value. The caller is not told whether the wait ended by
// completion or by the deadline.
void waitDone(QFuture<void> future) {
  const QDeadlineTimer deadline(60'000);
  while (!future.isFinished() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// A value that withValue does not take leaves the input as it was, so the calls in openFixture can
// be chained without a test after each.
ProcedureInput with(const ProcedureInput& input, ProcedureField field, const QVariant& value) {
  auto next = withValue(input, field, value);
  return next ? *next : input;
}

}  // namespace

EditorFixture::EditorFixture(QObject* parent) : QObject(parent) {
  if (!theFixture) theFixture = this;
}

EditorFixture::~EditorFixture() {
  // Both stores are null when start was never called or failed before making them.
  if (catalogStore_) catalogStore_->dispose();
  if (profileStore_) profileStore_->dispose();
  if (theFixture == this) theFixture = nullptr;
}

EditorFixture* EditorFixture::instance() { return theFixture; }

EditorFixture* EditorFixture::create(QQmlEngine*, QJSEngine*) {
  // The fixture belongs to C++ code, the host's main for one, which keeps it on its stack. Without
  // this the engine could take it as its own and delete it.
  QJSEngine::setObjectOwnership(theFixture, QJSEngine::CppOwnership);
  return theFixture;
}

// The order matters: library, core, vault, then the repositories and stores, then the profile, the
// catalogs and the acts. The first failure stops the sequence with its text in error_, and the
// steps already done are not undone.
bool EditorFixture::start(const QString& dataDir, bool withProfile,
                          const std::optional<ExistingVault>& existing) {
  QString dir = dataDir;
  if (dir.isEmpty()) {
    // Held as a member because QTemporaryDir removes its folder when destroyed; a local one would
    // take the folder from under the running core at the end of start.
    temporary_ = std::make_unique<QTemporaryDir>();
    dir = temporary_->path();
  }
  // Returns false so that each failing step can be written as one return. A time-out carries no
  // error of its own, so callers pass a default CallError for it.
  const auto fail = [this](const QString& what, const CallError& e) {
    error_ = what + QStringLiteral(": ") + describe(e);
    return false;
  };
  const auto ready = wait(CoreLibrary::instance().init());
  if (!ready || !*ready)
    return fail(QStringLiteral("core library"), ready ? ready->error() : CallError{});
  const auto initialised =
      wait(initCore(CoreConfig(dir, QStringLiteral("linux"), QStringLiteral("test"))));
  if (!initialised || !*initialised) {
    return fail(QStringLiteral("init"), initialised ? initialised->error() : CallError{});
  }
  if (existing) {
    const auto unlocked = wait(unlock(existing->pin, makeBytes(existing->deviceSecret)));
    if (!unlocked || !*unlocked) {
      return fail(QStringLiteral("unlock"), unlocked ? unlocked->error() : CallError{});
    }
  } else {
    const auto vault = wait(createVault(QStringLiteral("123456")));
    if (!vault || !*vault) {
      return fail(QStringLiteral("vault"), vault ? vault->error() : CallError{});
    }
  }

  // One changes_ and one monitor_ serve both the procedure and the billing repositories, and the
  // stores get the same repositories as the controllers, so they must be made in this order.
  changes_ = std::make_shared<repositories::LocalChanges>();
  monitor_ = std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>());
  procedures_ = std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
  billing_ = std::make_shared<repositories::CoreBillingRepository>(monitor_, changes_);
  catalogs_ = std::make_shared<repositories::CoreCatalogRepository>();
  catalogStore_ = std::make_unique<catalogs::CatalogStore>(catalogs_, procedures_);
  profileStore_ = std::make_unique<billing::BillingProfileStore>(billing_);

  if (withProfile) {
    // The seeder's nomenclature has grids for sectors one and two without
    // option only.
    const auto profile = wait(profileStore_->save(
        BillingProfile(Specialty::surgeryObstetrics, ConventionSector::two,
                       existing ? PracticeOption::none : PracticeOption::optam)));
    if (!profile || !*profile) {
      return fail(QStringLiteral("profile"), profile ? profile->error() : CallError{});
    }
  } else {
    waitDone(profileStore_->refresh());
  }
  // The answer is dropped: start goes on whatever the refresh gives.
  wait(catalogStore_->refresh());

  // Eight acts of the nomenclature, as the user adds them.
  QStringList codes;
  if (existing) {
    codes = kSeededActs;
  } else {
    const auto found = wait(catalogStore_->searchReference(QStringLiteral("genou"), 8));
    // Three levels are tested: the time-out, the core's answer and a list that may be absent. When
    // the search gives nothing, codes stays empty, start still returns true and openFixture stores
    // a procedure without acts.
    if (found && *found && **found) {
      for (const ReferenceAct& act : ***found) codes.append(act.code());
    }
  }
  for (const QString& code : codes) {
    const auto item = wait(catalogStore_->addReferenceAct(code));
    if (!item || !*item) {
      return fail(QStringLiteral("act ") + code, item ? item->error() : CallError{});
    }
    // Billed acts refer to the catalog item's id, not to the nomenclature code, so the id is what
    // is kept.
    actIds_.append((*item)->id());
  }
  return true;
}

ProcedureEditorController* EditorFixture::open(const QString& id, const ProcedureInput& input,
                                               bool persisted) {
  // The save callback does nothing, as no journal listens here. The fixture is the parent, so a
  // controller lives until the fixture goes unless deleted sooner.
  auto* controller = new ProcedureEditorController(
      billing_, catalogStore_.get(), id, input, [](const ProcedureRecord&) {}, persisted,
      profileStore_.get(), procedures_, &clock_, this);
  if (now_.isValid()) {
    // Copied into the lambda, so a later setNow affects controllers opened after it and not those
    // already open. Without any setNow the controller keeps its own notion of now.
    const QDateTime now = now_;
    controller->setPaymentsNow([now] { return now; });
  }
  QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
  return controller;
}

// Nothing is stored here: the controller gets a fresh id and the blank input with persisted false.
// A blank that fails or times out gives null.
ProcedureEditorController* EditorFixture::openNew() {
  const auto blank = wait(procedures_->blank());
  if (!blank || !*blank) return nullptr;
  return open(*procedures_->newProcedureId(), **blank, false);
}

// Fills a blank input field by field, saves it, then opens what the core returned, so the editor
// starts from the stored version. Null when the blank or the save fails.
ProcedureEditorController* EditorFixture::openFixture(int payments) {
  const auto blank = wait(procedures_->blank());
  if (!blank || !*blank) return nullptr;
  ProcedureInput input = **blank;
  input = with(input, ProcedureField::surgeryDate, QDate(2026, 3, 14));
  input = with(input, ProcedureField::lastName, QStringLiteral("Durand"));
  input = with(input, ProcedureField::firstName, QStringLiteral("Léa"));
  input = with(input, ProcedureField::birthDate, QDate(1962, 4, 12));
  input = with(input, ProcedureField::sex, static_cast<int>(Sex::female));
  input = with(input, ProcedureField::laterality, static_cast<int>(Laterality::left));
  input = with(input, ProcedureField::duration, 95);
  input = with(input, ProcedureField::notes, QStringLiteral("Reprise prévue à J+10."));
  // Amounts are in cents: 15'000 is 150 €.
  input = with(input, ProcedureField::overFee, qint64(15'000));
  std::vector<BilledActInput> acts;
  for (const QString& id : actIds_) {
    acts.emplace_back(id, std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt);
  }
  input = with(input, ProcedureField::acts, QVariant::fromValue(makeList(std::move(acts))));
  std::vector<PaymentInput> paid;
  for (int i = 0; i < payments; ++i) {
    // Days run from 1 to 28 and months from March to November, so every date exists: payment 0
    // falls on 1 March, 27 on 28 March, 28 on 1 April. Amounts rise by 1 €, so three payments are
    // 20, 21 and 22 €, the first and third marked as over-fee.
    paid.emplace_back(*procedures_->newPaymentId(),
                      CalendarDate(2026, 3 + (i / 28) % 9, 1 + i % 28),
                      QStringLiteral("Chèque %1").arg(i + 1), 2'000 + 100 * i,
                      i % 2 == 0 ? std::optional(PaymentKind::overFee) : std::nullopt);
  }
  input = with(input, ProcedureField::payments, QVariant::fromValue(makeList(std::move(paid))));
  input = with(input, ProcedureField::adverseEvent, true);
  input = with(input, ProcedureField::adverseEventSeverity,
               static_cast<int>(AdverseEventSeverity::moderate));
  input = with(input, ProcedureField::adverseEventDescription,
               QStringLiteral("Garrot défaillant, remplacé en cours d’intervention."));
  const QString id = *procedures_->newProcedureId();
  const auto stored = wait(procedures_->save(id, input));
  if (!stored || !*stored) return nullptr;
  return open(id, (*stored)->input(), true);
}

void EditorFixture::advance(int milliseconds) { clock_.advance(timing::Millis(milliseconds)); }

void EditorFixture::refuseNextSave(ProcedureEditorController* controller) {
  // This changes the draft alone. The refusal comes with the save itself, once the clock has moved
  // far enough or the editor is flushed, as the host does right after.
  if (controller) controller->update(ProcedureField::overFee, qint64(100'000'100));
}

QStringList EditorFixture::storedLabels(const QString& id, int field) {
  QStringList labels;
  const auto record = wait(procedures_->get(id));
  // Time-out, failed call and no record under the id all give the same empty list, as does a field
  // whose labels are absent.
  if (!record || !*record || !**record) return labels;
  const ProcedureLabels& shown = (***record).labels();
  switch (static_cast<ProcedureField>(field)) {
    case ProcedureField::tags:
      if (shown.tags())
        for (const TagLabel& tag : *shown.tags()) labels.append(tag.label());
      break;
    case ProcedureField::pathologies:
      if (shown.pathologies())
        for (const QString& label : *shown.pathologies()) labels.append(label);
      break;
    case ProcedureField::laboratory:
      if (shown.laboratory()) labels.append(*shown.laboratory());
      break;
    default:
      break;
  }
  return labels;
}

QString EditorFixture::ensureCatalogValue(int kind, const QString& label) {
  const auto item = wait(catalogStore_->ensure(static_cast<CatalogKind>(kind), label));
  // An empty id stands for a refusal and for a time-out alike.
  if (!item || !*item) return {};
  return (**item).id();
}

QString EditorFixture::accessibleName(QQuickItem* item) const {
  if (!item) return {};
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
  return face ? face->text(QAccessible::Name) : QString();
}

int EditorFixture::accessibleRole(QQuickItem* item) const {
  if (!item) return 0;
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
  // 0 is QAccessible::NoRole, so an item without an accessible interface reads like a null one.
  return face ? static_cast<int>(face->role()) : 0;
}

QVariantMap EditorFixture::enumValues(const QString& name) const {
  // An unknown name leaves this default-made, with a keyCount of 0, so the map comes back empty
  // rather than failing.
  QMetaEnum meta;
  if (name == QLatin1String("ProcedureField")) {
    meta = QMetaEnum::fromType<ProcedureField>();
  } else if (name == QLatin1String("SaveState")) {
    meta = QMetaEnum::fromType<SaveState>();
  } else if (name == QLatin1String("EditorAction")) {
    meta = QMetaEnum::fromType<EditorAction>();
  } else if (name == QLatin1String("EditorCatalogKind")) {
    meta = QMetaEnum::fromType<EditorCatalogKindValues::Value>();
  } else if (name == QLatin1String("EditorTabStops")) {
    meta = QMetaEnum::fromType<EditorTabStop::Stop>();
  }
  QVariantMap values;
  for (int i = 0; i < meta.keyCount(); ++i) values.insert(meta.key(i), meta.value(i));
  return values;
}

}  // namespace tavrel::client::procedure_editor::testing
