// The editor's controller on the real core: the automatic save (read back
// by the next process too) and its single flight, what the lock and the
// window's close wait for, numbered quotes, merging other devices' versions,
// the save that keeps a peer's change, the cards refreshed only for what they show, the sides
// leaving a bilateral procedure, and which properties each step tells.
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <functional>
#include <string>

#include "client/design_system/feedback/tone_notice.h"
#include "client/foundation/formatting/app_formats.h"
#include "client/foundation/lifecycle/open_editors.h"
#include "client/l10n/error_message.h"
#include "client/modules/procedure_log/presentation/billing/billing_card_model.h"
#include "client/modules/procedure_log/presentation/editor/procedure_input_fields.h"
#include "client/modules/procedure_log/presentation/editor/tests/editor_test_world.h"
#include "client/modules/procedure_log/presentation/payments/payments_card_model.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/signals/notified_properties.h"
#include "restart_phases.h"

namespace tavrel::client::procedure_editor::testing {
namespace {

using namespace std::chrono_literals;
using bridge::ProcedureInput;

// A value the field does not take fails the test but still returns the input, so the calling test
// goes on to its own checks.
ProcedureInput with(const ProcedureInput& input, ProcedureField field, const QVariant& value) {
  auto next = withValue(input, field, value);
  EXPECT_TRUE(next);
  return next ? *next : input;
}

using EditorAutosave = EditorWorld;

// Each keystroke restarts the half-second wait. The ten edits are 100 ms apart and the loop ends
// with one more advance, so 100 ms have already passed since the last letter when it exits.
TEST_F(EditorAutosave, OneSaveHalfASecondAfterTheLastKeystroke) {
  const QString id = newId();
  auto& editor = open(id, blank(), false);
  settle();
  QString typed;
  for (int i = 0; i < 10; ++i) {
    typed += QChar(u'A' + i);
    EXPECT_TRUE(editor.update(ProcedureField::lastName, typed));
    clock_.advance(100ms);
  }
  // A full second has passed since the first letter, twice the delay: a timer counted from the
  // first keystroke would have saved by now.
  EXPECT_TRUE(procedures_->saved.empty());
  clock_.advance(399ms);  // 499 ms after the last keystroke
  EXPECT_TRUE(procedures_->saved.empty());
  clock_.advance(1ms);
  // The save is sent inside the clock's advance, so it can be counted at once. Its answer comes
  // through the event loop, hence the wait for the saved state below.
  ASSERT_EQ(procedures_->saved.size(), 1u);
  EXPECT_EQ(procedures_->saved[0].lastName(), "ABCDEFGHIJ");
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.saveState() == SaveState::saved; }, 30000));
  EXPECT_TRUE(editor.isPersisted());
  ASSERT_EQ(onSaved_.size(), 1u);
  EXPECT_EQ(onSaved_[0].input().lastName(), "ABCDEFGHIJ");
  // Reads the record back by its id, so the name is checked in the store as well as in the editor
  // and the callback.
  EXPECT_EQ(reread(id)->input().lastName(), "ABCDEFGHIJ");
  EXPECT_FALSE(editor.hasPendingChanges());

  // The same value again: nobody told, no timer.
  settle();
  // Taken after settle, so that notifications still on their way from the save are not put down to
  // the repeated value.
  const int before = notifications_;
  EXPECT_FALSE(editor.update(ProcedureField::lastName, typed));
  EXPECT_EQ(notifications_, before);
  // No pending timer means that the repeated value did not even start the wait for a save.
  EXPECT_EQ(clock_.pending(), 0u);
}

TEST_F(EditorAutosave, AnUnchangedOrUndoneDraftIsNeverStored) {
  const QString id = newId();
  const ProcedureInput draft = with(blank(), ProcedureField::lastName, QStringLiteral("Draft"));
  // The draft opens with a name already in it. That opening input is the version edits are
  // compared with, so the name alone is not a change and the flush below sends nothing.
  auto& editor = open(id, draft, false);
  settle();
  await(editor.flush());
  EXPECT_TRUE(editor.update(ProcedureField::notes, QStringLiteral("x")));
  // Emptying the notes brings the draft back to its opening input. Both updates return true, as
  // each changes the value, yet nothing is left to save.
  EXPECT_TRUE(editor.update(ProcedureField::notes, QString()));
  EXPECT_FALSE(editor.hasPendingChanges());
  clock_.advance(1s);
  await(editor.flush());
  EXPECT_TRUE(procedures_->saved.empty());
  // No save was tried, so the state never left idle and the store has no record under this id.
  EXPECT_EQ(editor.saveState(), SaveState::idle);
  EXPECT_FALSE(reread(id).has_value());

  // Once stored, going back to the stored version saves nothing either.
  EXPECT_TRUE(editor.update(ProcedureField::notes, QStringLiteral("kept")));
  await(editor.flush());
  ASSERT_EQ(procedures_->saved.size(), 1u);
  // After the save the stored version, with "kept", is what edits are compared with. Going to
  // "kept!" and back is therefore no change, and the count of saves stays at one.
  EXPECT_TRUE(editor.update(ProcedureField::notes, QStringLiteral("kept!")));
  EXPECT_TRUE(editor.update(ProcedureField::notes, QStringLiteral("kept")));
  clock_.advance(1s);
  await(editor.flush());
  EXPECT_EQ(procedures_->saved.size(), 1u);
}

TEST_F(EditorAutosave, OneSaveInFlightAndOneResaveOfTheLaterEdits) {
  const QString id = newId();
  auto& editor = open(id, blank(), false);
  settle();
  // While holding is set, the answer to each save is kept back until release is called with its
  // place in the queue, counted from 0. This keeps the first save in flight for as long as the
  // test needs.
  procedures_->saves.holding = true;
  editor.update(ProcedureField::lastName, QStringLiteral("First"));
  auto first = editor.flush();
  ASSERT_EQ(procedures_->saved.size(), 1u);
  EXPECT_EQ(editor.saveState(), SaveState::saving);

  // Two more edits, two flushes and the timer all come while the first save is unanswered. None of
  // them may send a second save beside it.
  editor.update(ProcedureField::firstName, QStringLiteral("Second"));
  auto second = editor.flush();
  editor.update(ProcedureField::notes, QStringLiteral("Third"));
  auto third = editor.flush();
  clock_.advance(1s);  // the timer's flush too
  settle();
  EXPECT_EQ(procedures_->saved.size(), 1u);
  // A flush is not over while edits remain unsaved, so no future has finished yet.
  EXPECT_FALSE(first.isFinished() || second.isFinished() || third.isFinished());

  procedures_->saves.release(0);
  // The answer to the first save sets off a single further one, which carries both later edits
  // together.
  ASSERT_TRUE(QTest::qWaitFor([&] { return procedures_->saved.size() == 2; }, 30000));
  EXPECT_EQ(procedures_->saved[1].firstName(), "Second");
  EXPECT_EQ(procedures_->saved[1].notes(), "Third");
  settle();
  // Even the first flush still waits, though its own save has been answered: the resave has to be
  // answered too.
  EXPECT_FALSE(first.isFinished() || second.isFinished() || third.isFinished());

  procedures_->saves.release(1);
  await(second);
  await(third);
  EXPECT_TRUE(first.isFinished());
  // Disposing with nothing left to save must not send a third one.
  editor.dispose();
  settle();
  EXPECT_EQ(procedures_->saved.size(), 2u);
  const auto stored = reread(id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->input().lastName(), "First");
  EXPECT_EQ(stored->input().firstName(), "Second");
  EXPECT_EQ(stored->input().notes(), "Third");
  // The callback is told once for each save that succeeded, not once for each flush.
  EXPECT_EQ(onSaved_.size(), 2u);
}

TEST_F(EditorAutosave, AFailedSaveIsShownAndTheNextEditSavesAgain) {
  const QString id = newId();
  auto& editor = open(id, blank(), false);
  settle();
  // More than the core takes as an over-fee (1 000 001 €).
  editor.update(ProcedureField::overFee, qint64(100'000'100));
  // The flush finishes although the save is refused. The failure is read from saveState and
  // saveError, not from the future.
  await(editor.flush());
  ASSERT_EQ(editor.saveState(), SaveState::failed);
  ASSERT_TRUE(editor.saveError());
  EXPECT_FALSE(errors::errorMessage(*editor.saveError()).isEmpty());
  EXPECT_TRUE(onSaved_.empty());
  // A refused first save leaves the procedure unstored, so the editor must not count it as
  // persisted.
  EXPECT_FALSE(editor.isPersisted());
  EXPECT_EQ(editor.input().overFee(), 100'000'100);  // the input is left as it was

  editor.update(ProcedureField::overFee, qint64(15'000));
  // The edit after a failure starts the usual half-second wait again; no flush is needed to retry.
  clock_.advance(500ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.saveState() == SaveState::saved; }, 30000));
  // The successful save clears the earlier error, and the store now holds 150 €.
  EXPECT_FALSE(editor.saveError());
  EXPECT_EQ(reread(id)->input().overFee(), 15'000);
}

// What the lock and the window's close ask of the open editors: a pending
// edit is saved at once, before its timer; once the editor is disposed,
// only the save already under way is waited for, and nothing new is sent.
TEST_F(EditorAutosave, TheOpenEditorsListSavesAPendingEditAndThenOnlyWaitsForTheSaveUnderWay) {
  const QString id = newId();
  auto& editor = open(id, stored(id, blank()).input(), true);
  settle();
  lifecycle::OpenEditors editors;
  // Puts the editor in the list, which from here on reaches it through flushAll.
  editor.listIn(editors);
  EXPECT_EQ(editors.count(), 1);

  editor.update(ProcedureField::notes, QStringLiteral("Contrôle à J+10"));
  // The manual clock has not moved since the edit, so the autosave timer cannot have fired: the
  // save comes from flushAll itself. For the same reason the 3 s limit, given along with that
  // clock, does not run out.
  EXPECT_TRUE(await(editors.flushAll(clock_, 3s)));
  EXPECT_EQ(reread(id)->input().notes(), QStringLiteral("Contrôle à J+10"));

  procedures_->saves.holding = true;
  editor.update(ProcedureField::notes, QStringLiteral("Contrôle à J+15"));
  clock_.advance(500ms);  // the autosave, whose answer is held
  // Counts held answers, so the save made by flushAll above, before holding was set, is not in it.
  // The held one is released below as number 0.
  ASSERT_TRUE(QTest::qWaitFor([&] { return procedures_->saves.count() == 1; }, 30000));
  // Typed while a save is in flight, this edit would normally be sent as a resave once the answer
  // comes. The dispose on the next line drops it.
  editor.update(ProcedureField::notes, QStringLiteral("Dropped with the editor"));
  editor.dispose();
  auto waited = editors.flushAll(clock_, 3s);
  settle();
  // The disposed editor is still waited for, because its save has not been answered.
  EXPECT_FALSE(waited.isFinished());
  // Noted before the release, so that a resave set off by the answer would show as a higher count.
  const std::size_t sent = procedures_->saved.size();
  procedures_->saves.release(0);
  EXPECT_TRUE(await(waited));
  settle();
  EXPECT_EQ(procedures_->saved.size(), sent);
  // The save sent before the dispose did reach the store; the edit typed after it did not.
  EXPECT_EQ(reread(id)->input().notes(), QStringLiteral("Contrôle à J+15"));
}

// The autosave's record as the next process reads it: a first process
// types the name and lets the timer save it, a second one opens the same
// folder and reads the procedure back.
TEST(EditorRestart, TheNextProcessReadsTheAutosavedName) {
  // The root is held by this test, so the data folder and the handover file beside it last through
  // both phases and are removed at its end.
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  tavrel::testing::runRestartPhases({{"save", "EditorAutosave.RestartFirstTypesAndSaves"},
                                     {"read", "EditorRestart.RestartThenReadsTheRecord"}},
                                    root.filePath(QStringLiteral("data")));
}

TEST_F(EditorAutosave, RestartFirstTypesAndSaves) {
  // In an ordinary run this test skips itself. It does its work when started as the save phase,
  // since it leaves a file for a second process.
  if (!tavrel::testing::inRestartPhase("save")) {
    GTEST_SKIP() << "a half of TheNextProcessReadsTheAutosavedName";
  }
  const QString id = newId();
  auto& editor = open(id, blank(), false);
  settle();
  QString typed;
  for (int i = 0; i < 10; ++i) {
    typed += QChar(u'A' + i);
    editor.update(ProcedureField::lastName, typed);
    clock_.advance(100ms);
  }
  // The loop already ended with 100 ms after the last letter, so 400 ms more make up the half
  // second.
  clock_.advance(400ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.saveState() == SaveState::saved; }, 30000));
  // What the next process needs to open the vault and find the record.
  QFile handover(dataFolder() + QStringLiteral(".handover"));
  ASSERT_TRUE(handover.open(QIODevice::WriteOnly));
  // One value a line: the id, then the device secret in hex. Hex digits cannot contain a line
  // break, whereas the raw bytes could, so the reader can split on it.
  handover.write(id.toUtf8() + '\n' + deviceSecret_->toHex() + '\n');
}

TEST(EditorRestart, RestartThenReadsTheRecord) {
  if (!tavrel::testing::inRestartPhase("read")) {
    GTEST_SKIP() << "a half of TheNextProcessReadsTheAutosavedName";
  }
  const QString data = qEnvironmentVariable("TAVREL_RESTART_DATA");
  QFile handover(data + QStringLiteral(".handover"));
  ASSERT_TRUE(handover.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = handover.readAll().split('\n');
  // The final line break makes the split give a third, empty part, so the check is for at least
  // two.
  ASSERT_GE(lines.size(), 2);
  const QString id = QString::fromUtf8(lines[0]);
  // No EditorWorld here: this process brings the core up itself, in the order the library, the
  // core on the first phase's folder, then the unlock, before anything can be read.
  ASSERT_TRUE(await(bridge::CoreLibrary::instance().init()));
  ASSERT_TRUE(await(
      bridge::initCore(bridge::CoreConfig(data, QStringLiteral("linux"), QStringLiteral("test")))));
  const auto unlocked = await(
      bridge::unlock(QStringLiteral("123456"), bridge::makeBytes(QByteArray::fromHex(lines[1]))));
  ASSERT_TRUE(unlocked) << bridge::describe(unlocked.error()).toStdString();
  // Asks the bridge directly, with no editor or repository between, so the name can come from
  // nowhere but the stored record.
  const auto record = await(bridge::getProcedure(id));
  ASSERT_TRUE(record) << bridge::describe(record.error()).toStdString();
  // The call can succeed and still find nothing, so the record itself is checked before it is
  // read.
  ASSERT_TRUE(record->has_value());
  EXPECT_EQ((*record)->input().lastName(), QStringLiteral("ABCDEFGHIJ"));
}

using EditorQuotes = EditorWorld;

TEST_F(EditorQuotes, OnlyTheLatestAnswerIsApplied) {
  // Set before the editor opens, so that the quote asked for on opening is held as well and
  // becomes number 0.
  billing_->quotes.holding = true;
  auto& editor = open(newId(), blank(), false);           // quote 1
  editor.update(ProcedureField::overFee, qint64(1'000));  // quote 2
  editor.update(ProcedureField::overFee, qint64(2'000));  // quote 3
  editor.update(ProcedureField::lastName, QStringLiteral("No quote"));
  // Three and not four: the edit of the name asks for no quote.
  ASSERT_EQ(billing_->quotes.count(), 3u);

  // The newest answer, number 2, is let through first and applied while the two older ones are
  // still on their way.
  billing_->quotes.release(2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.hasQuote(); }, 30000));
  const auto latest = editor.quote();
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->payments().overFee(), 2'000);
  const int before = notifications_;
  // These belong to earlier over-fees. Were they applied on arrival, the card would fall back to 0
  // or 1'000 cents after showing 2'000.
  billing_->quotes.release(0);
  billing_->quotes.release(1);
  settle();
  EXPECT_EQ(notifications_, before);
  EXPECT_EQ(editor.quote()->payments().overFee(), 2'000);
  // The editor's total is the core's total plus the over-fee. Without a price from the core it
  // counts as 0, which leaves the 2'000 cents of over-fee.
  EXPECT_EQ(editor.totalCents(), latest->total().value_or(0) + 2'000);
}

// The opposite order of the test before: the outdated answers arrive while the newest is still
// awaited.
TEST_F(EditorQuotes, OlderAnswersFirstAndAnythingAfterDisposeChangeNothing) {
  billing_->quotes.holding = true;
  auto& editor = open(newId(), blank(), false);
  settle();  // the ranked acts
  const int before = notifications_;
  editor.update(ProcedureField::overFee, qint64(1'000));
  editor.update(ProcedureField::overFee, qint64(2'000));
  billing_->quotes.release(0);
  billing_->quotes.release(1);
  settle();
  // An outdated answer is not shown even while there is no quote at all, so the card keeps waiting
  // for number 2.
  EXPECT_FALSE(editor.hasQuote());
  EXPECT_EQ(notifications_, before + 2);  // the two edits only
  editor.dispose();
  // Number 2 is the answer the editor was waiting for. It is dropped because the editor has been
  // disposed, not because it is old.
  billing_->quotes.release(2);
  settle();
  EXPECT_FALSE(editor.hasQuote());
  EXPECT_EQ(notifications_, before + 2);
}

TEST_F(EditorQuotes, TheCardShowsTheCoreTotalAndAProfileSaveRequotes) {
  // HMFC004 and HHFA016 on 2026-01-15; no profile yet: the card asks for
  // one, and acts without a price read "—", not 0 €.
  ASSERT_TRUE(await(catalogStore_->refresh()));
  std::vector<bridge::BilledActInput> acts;
  for (const char* code : {"HMFC004", "HHFA016"}) {
    const auto item = await(catalogStore_->addReferenceAct(QString::fromLatin1(code)));
    ASSERT_TRUE(item) << bridge::describe(item.error()).toStdString();
    // The billed act takes the id of the catalog item just made, not the nomenclature code.
    acts.emplace_back(item->id(), std::nullopt, std::nullopt, QString(), std::nullopt,
                      std::nullopt);
  }
  const ProcedureInput input =
      with(with(blank(), ProcedureField::surgeryDate, QDate(2026, 1, 15)), ProcedureField::acts,
           QVariant::fromValue(bridge::makeList(std::move(acts))));
  auto& editor = open(newId(), input, false);
  auto* card = editor.billingCard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.hasQuote(); }, 30000));
  EXPECT_TRUE(card->profileMissing());
  // A missing profile is told by profileMissing alone and does not appear among the issues as
  // well.
  EXPECT_TRUE(card->issues().isEmpty());
  // Both acts keep their rows although neither has a price yet.
  EXPECT_EQ(card->rows().size(), 2);
  const QString unknown = QStringLiteral("\u2014");
  EXPECT_EQ(card->ccamTariff(), unknown);
  EXPECT_EQ(card->total(), unknown);

  // A profile saved through the store asks for a new quote, which the
  // card shows: a sector-1 surgeon's grid prices both acts, the second at
  // half rate, and the prompt goes.
  const int quotes = billing_->quoteCalls;
  const auto saved = await(profileStore_->save(
      bridge::BillingProfile(bridge::Specialty::surgeryObstetrics, bridge::ConventionSector::one,
                             bridge::PracticeOption::none)));
  ASSERT_TRUE(saved) << bridge::describe(saved.error()).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !card->profileMissing(); }, 30000));
  // Nothing in the input has changed since the count was taken, so the extra quote comes from the
  // profile's save.
  EXPECT_GT(billing_->quoteCalls, quotes);
  EXPECT_TRUE(card->issues().isEmpty());

  // "Tarif CCAM" is the core's own total for the same input.
  const auto direct = await(realBilling_->quote(editor.input()));
  ASSERT_TRUE(direct);
  ASSERT_TRUE(direct->total());
  // In cents: 39795 is the 397,95 € that the card shows. This input has no over-fee, so the tariff
  // and the total are the same.
  EXPECT_EQ(*direct->total(), 39795);
  EXPECT_EQ(editor.quote()->total(), direct->total());
  EXPECT_EQ(card->ccamTariff(), QStringLiteral("397,95\u00A0€"));
  EXPECT_EQ(card->total(), QStringLiteral("397,95\u00A0€"));

  // A non-contracted surgeon has no grid: the acts have no price, the card
  // says so and shows no amount.
  const auto outside = await(profileStore_->save(bridge::BillingProfile(
      bridge::Specialty::surgeryObstetrics, bridge::ConventionSector::notContracted,
      bridge::PracticeOption::none)));
  ASSERT_TRUE(outside) << bridge::describe(outside.error()).toStdString();
  // The card showed an amount until now, so the dash coming back is proof that the quote for the
  // new profile has arrived.
  ASSERT_TRUE(QTest::qWaitFor([&] { return card->ccamTariff() == unknown; }, 30000));
  EXPECT_EQ(card->total(), unknown);
  // There is a quote, but its total is absent rather than 0, which is what makes the card write a
  // dash.
  EXPECT_FALSE(editor.quote()->total().has_value());
  // Stops the test here when the list is empty, since the next check reads its first element.
  ASSERT_FALSE(card->issues().isEmpty());
  EXPECT_EQ(card->issues()[0].value<design_system::ToneNotice>().text,
            QStringLiteral("Aucun tarif dans votre grille."));

  // Back in sector 1, NFFC004 alone with an over-fee, in an editor of its
  // own.
  ASSERT_TRUE(await(profileStore_->save(bridge::BillingProfile(bridge::Specialty::surgeryObstetrics,
                                                               bridge::ConventionSector::one,
                                                               bridge::PracticeOption::none))));
  const auto nffc = await(catalogStore_->addReferenceAct(QStringLiteral("NFFC004")));
  ASSERT_TRUE(nffc) << bridge::describe(nffc.error()).toStdString();
  // Starts from the same input, with the two acts replaced by one and an over-fee of 5'000 cents.
  auto& single = open(
      newId(),
      with(with(input, ProcedureField::acts,
                QVariant::fromValue(bridge::makeList(
                    std::vector<bridge::BilledActInput>{{nffc->id(), std::nullopt, std::nullopt,
                                                         QString(), std::nullopt, std::nullopt}}))),
           ProcedureField::overFee, qint64(5'000)),
      false);
  // Waits for the tariff as well as for the quote, so that the checks below do not read a card
  // still showing the dash.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return single.hasQuote() && single.billingCard()->ccamTariff() != unknown; }, 30000));
  EXPECT_EQ(single.billingCard()->ccamTariff(), QStringLiteral("199,53\u00A0€"));
  // The tariff leaves the over-fee out and the total takes it in: 199,53 € and 50 € make 249,53 €.
  EXPECT_EQ(single.billingCard()->total(), QStringLiteral("249,53\u00A0€"));
}

using EditorMerge = EditorWorld;

TEST_F(EditorMerge, RemoteVersionsMergeFieldByField) {
  // The stored procedure, opened here; then versions saved "elsewhere"
  // through the bridge and handed over as the core returns them.
  struct Row {
    // Each row is one merge: localEdit changes the open editor, remoteEdit makes the other
    // device's version from the one both started with, and expect looks at the merged input.
    const char* name;
    std::function<void(ProcedureEditorController&)> localEdit;
    std::function<ProcedureInput(const ProcedureInput&)> remoteEdit;
    std::function<void(const ProcedureInput&)> expect;
  };
  const auto acts = [](std::vector<QString> ids) {
    std::vector<bridge::BilledActInput> list;
    for (const auto& id : ids) {
      list.emplace_back(id, std::nullopt, std::nullopt, QString(), std::nullopt, std::nullopt);
    }
    return QVariant::fromValue(bridge::makeList(std::move(list)));
  };
  auto act1 = await(
      catalogs_->ensure(bridge::CatalogKind::codification, "Acte 1", QStringLiteral("NFKA006")));
  auto act2 = await(
      catalogs_->ensure(bridge::CatalogKind::codification, "Acte 2", QStringLiteral("NFKA007")));
  auto act3 = await(
      catalogs_->ensure(bridge::CatalogKind::codification, "Acte 3", QStringLiteral("NFKA008")));
  auto lab = await(catalogs_->ensure(bridge::CatalogKind::laboratory, "Labo", std::nullopt));
  // Checked in one place before the ids are read, since the rows below rely on all four.
  for (const auto* made : {&act1, &act2, &act3, &lab}) {
    ASSERT_TRUE(*made) << bridge::describe(made->error()).toStdString();
  }
  const QString a1 = act1->id(), a2 = act2->id(), a3 = act3->id();

  const std::vector<Row> rows = {
      {"untouched field takes the remote value", [](auto&) {},
       [](const ProcedureInput& i) {
         return with(i, ProcedureField::notes, QStringLiteral("peer"));
       },
       [](const ProcedureInput& m) { EXPECT_EQ(m.notes(), "peer"); }},
      {"a field changed here keeps the local value",
       [](auto& e) { e.update(ProcedureField::notes, QStringLiteral("mine")); },
       [](const ProcedureInput& i) {
         // The notes differ on both sides and the edit made here is not saved yet, so the merge
         // has to choose one.
         return with(i, ProcedureField::notes, QStringLiteral("peer"));
       },
       [](const ProcedureInput& m) { EXPECT_EQ(m.notes(), "mine"); }},
      {"laboratory cleared there is cleared", [](auto&) {},
       [](const ProcedureInput& i) { return with(i, ProcedureField::laboratory, QVariant()); },
       [](const ProcedureInput& m) { EXPECT_FALSE(m.laboratory().has_value()); }},
      {"acts changed on both sides keep the local list whole",
       [&](auto& e) {
         e.update(ProcedureField::acts, acts({a1, a2}));
       },
       [&](const ProcedureInput& i) { return with(i, ProcedureField::acts, acts({a3})); },
       [&](const ProcedureInput& m) {
         // The common start is a1 alone, the editor has a1 and a2, the other device a3. The list
         // counts as one field, so the result is a1 and a2, not a mix of the three.
         ASSERT_EQ(m.acts()->size(), 2u);
         EXPECT_EQ(m.acts()->at(0).actId(), a1);
         EXPECT_EQ(m.acts()->at(1).actId(), a2);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A procedure of its own for each row, so that no version stored by one row reaches another.
    const QString id = newId();
    // The start has a laboratory and an act, so that the row clearing the laboratory has something
    // to clear and the acts have a common earlier version.
    const ProcedureInput start = with(with(blank(), ProcedureField::laboratory, lab->id()),
                                      ProcedureField::acts, acts({a1}));
    const auto opened = stored(id, start);
    auto& editor = open(id, opened.input(), true);
    settle();
    row.localEdit(editor);
    // Made from the opened version and not from the editor's input, so it lacks the local edit, as
    // a version from another device would.
    const auto remote = stored(id, row.remoteEdit(opened.input()));
    editor.applyRemote(remote);
    row.expect(editor.input());
    // Drops this row's unsaved edits along with the editor before the next row begins.
    editor.dispose();
  }
}

TEST_F(EditorMerge, IgnoredRecordsRepeatedVersionsAndNoSaveWithoutALocalEdit) {
  const QString id = newId();
  const auto opened = stored(id, blank());
  auto& editor = open(id, opened.input(), true);
  settle();

  // Another procedure's record changes nothing.
  const auto other = stored(newId(), with(blank(), ProcedureField::notes, QStringLiteral("other")));
  const int before = notifications_;
  // The record carries another id, so its notes must not enter this editor, and no property may be
  // told as changed.
  editor.applyRemote(other);
  EXPECT_EQ(notifications_, before);
  EXPECT_EQ(editor.input().notes(), "");

  // Two versions in a row changing the same untouched field: the second.
  editor.applyRemote(stored(id, with(opened.input(), ProcedureField::notes, QStringLiteral("v1"))));
  editor.applyRemote(stored(id, with(opened.input(), ProcedureField::notes, QStringLiteral("v2"))));
  // Taking v1 also has to make it the version that edits are compared with. Compared with the
  // opening input, the notes would look changed here after v1, and v2 would be refused.
  EXPECT_EQ(editor.input().notes(), "v2");
  // A value taken from another device is not an edit made here, so there is nothing to save:
  // neither the timer nor the flush sends anything.
  EXPECT_FALSE(editor.hasPendingChanges());
  clock_.advance(1s);
  await(editor.flush());
  EXPECT_TRUE(procedures_->saved.empty());

  // After dispose, nothing.
  editor.dispose();
  editor.applyRemote(stored(id, with(opened.input(), ProcedureField::notes, QStringLiteral("v3"))));
  // The disposed editor keeps the input it had; v3 is in the store but not here.
  EXPECT_EQ(editor.input().notes(), "v2");
}

TEST_F(EditorMerge, EditorSaveKeepsPeerChange) {
  const QString id = newId();
  const auto opened = stored(id, blank());
  auto& editor = open(id, opened.input(), true);
  settle();
  editor.update(ProcedureField::lastName, QStringLiteral("Local"));
  // Another device's notes reach the store before they reach this editor.
  stored(id, with(opened.input(), ProcedureField::notes, QStringLiteral("outside")));
  // The editor has not been handed the other version, so its own input still has empty notes.
  // Writing that input as a whole would erase "outside" from the store.
  await(editor.flush());
  ASSERT_EQ(editor.saveState(), SaveState::saved);
  auto kept = reread(id);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->input().lastName(), "Local");
  EXPECT_EQ(kept->input().notes(), "outside");
  // The save also brings the other device's notes into the editor, without any call to
  // applyRemote.
  EXPECT_EQ(editor.input().notes(), "outside");

  // A second save checks what the first one left behind: had the editor kept the old empty notes,
  // this one could send them as if they had been typed here.
  editor.update(ProcedureField::firstName, QStringLiteral("Again"));
  await(editor.flush());
  kept = reread(id);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->input().firstName(), "Again");
  EXPECT_EQ(kept->input().notes(), "outside");
}

using EditorPayments = EditorWorld;

TEST_F(EditorPayments, TheFiftyFirstIsRefusedBothWays) {
  auto& editor = open(newId(), blank(), false);
  // Every call takes a new id, so a refusal below cannot come from a repeated one unless the test
  // means it to. The day stays between 1 and 28: number 49 falls on 22 January.
  const auto payment = [&](int n) {
    return bridge::PaymentInput(*editor.newPaymentId(), bridge::CalendarDate(2026, 1, 1 + n % 28),
                                QString(), 100, std::nullopt);
  };
  for (int i = 0; i < 49; ++i) ASSERT_TRUE(editor.addPayment(payment(i)));
  // Kept under a name because the same payment, with the same id, is removed and restored below.
  const auto last = payment(49);
  ASSERT_TRUE(editor.addPayment(last));
  EXPECT_FALSE(editor.canAddPayment());
  // Adding and restoring are separate ways into the list, and both have to hold to the limit of
  // fifty.
  EXPECT_FALSE(editor.addPayment(payment(50)));
  EXPECT_FALSE(editor.restorePayment(payment(51)));
  editor.removePayment(last.id());
  EXPECT_TRUE(editor.canAddPayment());
  // There is room for one at this point, with 49 in the list, so the refusal comes from the id
  // being there already and not from the limit.
  EXPECT_FALSE(editor.restorePayment(editor.input().payments()->front()));  // already there
  EXPECT_TRUE(editor.restorePayment(last));
  EXPECT_EQ(editor.input().payments()->size(), 50u);
  // The restored payment is again the last of the fifty, where it was before its removal.
  EXPECT_EQ(editor.input().payments()->back().id(), last.id());
}

TEST_F(EditorPayments, TheCardsFollowWhatTheyShowOnly) {
  auto& editor = open(newId(), blank(), false);
  auto* payments = editor.paymentsCard();
  auto* billing = editor.billingCard();
  settle();
  int paymentsChanges = 0;
  int billingChanges = 0;
  // Connected after settle, so the answer to the opening quote is not counted as a change.
  QObject::connect(payments, &payments::PaymentsCardModel::changed, [&] { ++paymentsChanges; });
  QObject::connect(billing, &billing::BillingCardModel::changed, [&] { ++billingChanges; });

  // A keystroke in the name or the notes: neither card is rebuilt.
  EXPECT_TRUE(editor.update(ProcedureField::lastName, QStringLiteral("Durand")));
  EXPECT_TRUE(editor.update(ProcedureField::notes, QStringLiteral("Vu")));
  // Read with no wait in between: a card that followed every edit would have counted these two
  // already.
  EXPECT_EQ(paymentsChanges, 0);
  EXPECT_EQ(billingChanges, 0);

  // What they show: both follow, at once and again with the new quote.
  EXPECT_TRUE(editor.addPayment(bridge::PaymentInput(
      *editor.newPaymentId(), bridge::CalendarDate(2026, 1, 2), QString(), 100, std::nullopt)));
  // The new payment shows before any quote has been answered, because the card reads it from the
  // input.
  EXPECT_EQ(payments->payments().size(), 1);
  EXPECT_GT(paymentsChanges, 0);
  EXPECT_TRUE(editor.update(ProcedureField::overFee, qint64(5'000)));
  EXPECT_EQ(billing->overFee(), QVariant(qint64(5'000)));
  EXPECT_GT(billingChanges, 0);
}

using EditorSurgeries = EditorWorld;

// The surgery types as "id<" (left), "id>" (right) or "id" (no side).
QStringList sidesOf(const ProcedureInput& input) {
  QStringList out;
  // Absent surgery types read as an empty list, the same as a list with nothing in it.
  if (!input.surgeryTypes()) return out;
  for (const bridge::SurgeryInput& s : *input.surgeryTypes()) {
    QString item = s.surgeryTypeId();
    // A type without a side stays a bare id, so the three cases give three different strings.
    if (s.side()) item += *s.side() == bridge::LimbSide::left ? u'<' : u'>';
    out.append(item);
  }
  return out;
}

TEST_F(EditorSurgeries, LeavingBilateralKeepsEachTypeOnceWithoutSideAndRequotes) {
  const auto type = await(
      catalogStore_->ensure(bridge::CatalogKind::surgeryType, QStringLiteral("Ménisectomie")));
  ASSERT_TRUE(type) << bridge::describe(type.error()).toStdString();
  const QString id = type->id();
  auto& editor = open(newId(), blank(), false);
  settle();
  editor.update(ProcedureField::laterality, static_cast<int>(bridge::Laterality::bilateral));
  // In a bilateral procedure the same type given twice becomes one entry for the left and one for
  // the right, in that order.
  editor.setSurgeryTypeIds({id, id});
  EXPECT_EQ(sidesOf(editor.input()), (QStringList{id + u'<', id + u'>'}));
  // Lets the requests set off by these edits go by, so that the count taken next covers the change
  // of side alone.
  settle();

  const int quotes = billing_->quoteCalls;
  editor.update(ProcedureField::laterality, static_cast<int>(bridge::Laterality::left));
  // The two entries differed by side alone. Once the sides go they would be duplicates, so they
  // become a single entry.
  EXPECT_EQ(sidesOf(editor.input()), QStringList{id});
  settle();
  // One entry fewer can change the price, so the change of laterality has to ask for a new quote.
  EXPECT_GT(billing_->quoteCalls, quotes);
}

using EditorSignals = EditorWorld;

// Each group of properties is told by its own signal when one of its values
// changed, and only then: a keystroke in a name tells the values alone.
TEST_F(EditorSignals, EachStepTellsTheGroupsItChanged) {
  const auto type = await(
      catalogStore_->ensure(bridge::CatalogKind::surgeryType, QStringLiteral("Ménisectomie")));
  ASSERT_TRUE(type) << bridge::describe(type.error()).toStdString();
  // Holds the opening quote, so that its arrival can be the first step in the table instead of a
  // race with the setup.
  billing_->quotes.holding = true;
  auto& editor = open(newId(), blank(), false);
  // Attached once the editor is open, so what is told while it is being built does not count for
  // the first step.
  tavrel::testing::NotifiedProperties notified(&editor);
  const auto payment = [&] {
    return bridge::PaymentInput(*editor.newPaymentId(), bridge::CalendarDate(2026, 1, 2), QString(),
                                100, std::nullopt);
  };
  const auto savedAs = [&](SaveState state) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.saveState() == state; }, 30000));
  };
  // Properties sharing a signal are told together, even when one value alone has changed: an
  // over-fee moves the total and all three of these names appear. The strings are compared whole,
  // so one name too many fails the step as well.
  const std::string amounts = "hasQuote totalCents canAddPayment";
  const std::string save = "isPersisted saveState saveErrorText";
  const std::string surgeries = "values surgeryTypeIds surgerySides sidesAllowed";
  // The steps run in order on one editor and build on each other: the save needs the edits before
  // it, and the fiftieth payment needs the 49.
  const struct {
    const char* step;
    std::function<void()> act;
    std::string notified;
  } steps[] = {
      {"the first quote",
       [&] {
         // Number 0 is the quote asked for when the editor opened.
         billing_->quotes.release(0);
         ASSERT_TRUE(QTest::qWaitFor([&] { return editor.hasQuote(); }, 30000));
         // Later quotes of this input without acts keep every amount.
         billing_->quotes.holding = false;
       },
       amounts},
      {"a keystroke in the name",
       [&] { editor.update(ProcedureField::lastName, QStringLiteral("D")); }, "values"},
      {"the same name again", [&] { editor.update(ProcedureField::lastName, QStringLiteral("D")); },
       ""},
      {"an over-fee", [&] { editor.update(ProcedureField::overFee, qint64(5'000)); },
       amounts + " values"},
      {"bilateral",
       [&] {
         editor.update(ProcedureField::laterality, static_cast<int>(bridge::Laterality::bilateral));
       },
       surgeries},
      {"a type on both sides",
       [&] {
         editor.setSurgeryTypeIds({type->id(), type->id()});
       },
       surgeries},
      {"a save",
       [&] {
         // The state passes through saving before it reaches saved. Both tell the same group, and
         // a name told several times within a step is listed once.
         editor.flush();
         savedAs(SaveState::saved);
       },
       save},
      {"49 payments",
       [&] {
         // Up to 49 payments there is still room and the total does not move, so the values alone
         // are told. The next one makes canAddPayment false, which brings in the group of amounts.
         for (int i = 0; i < 49; ++i) ASSERT_TRUE(editor.addPayment(payment()));
       },
       "values"},
      {"the fiftieth", [&] { ASSERT_TRUE(editor.addPayment(payment())); }, amounts + " values"},
      // More than the core takes as an over-fee (1 000 001 €).
      {"a refused over-fee", [&] { editor.update(ProcedureField::overFee, qint64(100'000'100)); },
       amounts + " values"},
      {"its failed save",
       [&] {
         // The edit was taken as any other and told the amounts; the refusal comes with this save
         // and touches the save group alone.
         editor.flush();
         savedAs(SaveState::failed);
       },
       save},
      {"a keystroke once disposed",
       [&] {
         // After dispose the update must tell nothing, although the name it is given differs from
         // the present one.
         editor.dispose();
         editor.update(ProcedureField::lastName, QStringLiteral("Du"));
       },
       ""},
  };
  for (const auto& step : steps) {
    step.act();
    // Taking the names also empties the list, so each step is compared with what it told itself.
    EXPECT_EQ(notified.take(), step.notified) << step.step;
  }
}

}  // namespace
}  // namespace tavrel::client::procedure_editor::testing

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Made after GoogleTest has taken its own flags out of argv, and before the tests run, since
  // their waits need an application with an event loop.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
