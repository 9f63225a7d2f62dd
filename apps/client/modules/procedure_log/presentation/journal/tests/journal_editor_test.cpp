// The journal's editor beside the list, with the real procedure editor on
// the real core: what an editor operation stores first, the reload after
// a burst of saves, duplicating from an empty log, deleting and undoing,
// the template names, an editor whose save the core refuses, which stays
// open with its input through every operation that would drop it, and a
// save still under way when the journal and the module's stores go.
#include <QPointer>
#include <QSignalSpy>

#include "client/l10n/error_message.h"
#include "client/testing/gathered/test_main.h"
#include "journal_editor_world.h"

namespace tavrel::client::journal {
namespace {

using procedure_editor::ProcedureEditorController;
using procedure_editor::ProcedureField;
using procedure_editor::SaveState;
using testing::await;
using testing::settle;
using timing::Millis;

using JournalEditorTest = testing::JournalEditorWorld;
using testing::kRefusedOverFee;

TEST_F(JournalEditorTest, ANewProcedureWaitsUntilTheChangedOneIsStoredThenTheRowsReload) {
  const QString first = stored(QStringLiteral("DURAND"));
  auto& journal = make();
  ASSERT_TRUE(await(journal.editors().open(first)));
  EXPECT_FALSE(journal.editors().editorIsNew());
  EXPECT_EQ(journal.selection().selectedId(), first);
  editor()->update(ProcedureField::lastName, QStringLiteral("MARTIN"));
  // The step at which the new editor shows, among the core's answers.
  QObject::connect(&journal.editors(), &JournalEditors::editorChanged, [&] {
    if (journal.editors().editorId() != first && !procedures_->events.contains("shown")) {
      procedures_->events.push_back(QStringLiteral("shown"));
    }
  });
  procedures_->events.clear();

  ASSERT_TRUE(await(journal.editors().create()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return procedures_->events.contains("list"); }, 10000));
  // Stored first; the new editor then shows and the reload starts in the
  // same step.
  const auto& events = procedures_->events;
  EXPECT_EQ(events.indexOf(QStringLiteral("saved ") + first), 0) << events.join(',').toStdString();
  EXPECT_GT(events.indexOf(QStringLiteral("shown")), 0);
  EXPECT_GT(events.indexOf(QStringLiteral("list")), 0);
  EXPECT_EQ(reread(first).lastName(), QStringLiteral("MARTIN"));
  EXPECT_TRUE(journal.editors().editorIsNew());
  EXPECT_FALSE(journal.editors().editor()->isPersisted());

  // That new procedure, never changed, is not stored by closing it.
  const QString draft = journal.editors().editorId();
  ASSERT_TRUE(await(journal.editors().closeEditor()));
  const auto gone = await(bridge::getProcedure(draft));
  ASSERT_TRUE(gone);
  EXPECT_FALSE(gone->has_value());
}

TEST_F(JournalEditorTest, ABurstOfSavesReloadsOnce300MillisecondsAfterTheLast) {
  auto& journal = make();
  ASSERT_TRUE(await(journal.editors().create()));
  const QString id = journal.editors().editorId();
  const size_t before = procedures_->queries.size();
  for (const char* name : {"A", "AB", "ABC"}) {
    editor()->update(ProcedureField::lastName, QString::fromLatin1(name));
    testing::awaitVoid(editor()->flush());
    ASSERT_EQ(editor()->saveState(), SaveState::saved);
    clock_.advance(Millis(100));
  }
  // The first save made the procedure stored and selected its row.
  EXPECT_EQ(journal.selection().selectedId(), id);
  EXPECT_TRUE(journal.editors().editor()->isPersisted());
  clock_.advance(Millis(199));
  EXPECT_EQ(procedures_->queries.size(), before);
  clock_.advance(Millis(1));
  EXPECT_EQ(procedures_->queries.size(), before + 1);
  clock_.advance(Millis(1000));
  EXPECT_EQ(procedures_->queries.size(), before + 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed(id); }, 10000));
}

TEST_F(JournalEditorTest, DuplicatingTheLastOfAnEmptyLogOpensNothing) {
  auto& journal = make();
  const auto found = await(journal.editors().duplicateLast());
  ASSERT_TRUE(found);
  EXPECT_FALSE(*found);
  EXPECT_EQ(journal.editors().editor(), nullptr);

  QSignalSpy nothing(&journal.editors(), &JournalEditors::duplicateLastFoundNothing);
  QSignalSpy failed(&journal.editors(), &JournalEditors::failed);
  journal.editors().duplicateLastProcedure();
  ASSERT_TRUE(nothing.wait(10000));
  EXPECT_TRUE(failed.isEmpty());
  EXPECT_EQ(journal.editors().editor(), nullptr);

  // With one procedure, its copy opens as a new one.
  const QString last = stored(QStringLiteral("DURAND"));
  ASSERT_TRUE(*await(journal.editors().duplicateLast()));
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(journal.editors().editorIsNew());
  EXPECT_FALSE(journal.editors().editor()->isPersisted());
  EXPECT_NE(journal.editors().editorId(), last);
}

TEST_F(JournalEditorTest, ADeletionUndoneBringsTheRowBackWithThePanelClosed) {
  const QString kept = stored(QStringLiteral("DURAND"));
  const QString deleted = stored(QStringLiteral("MARTIN"));
  auto& journal = make();
  ASSERT_TRUE(await(journal.editors().open(deleted)));
  // An unsaved edit goes to the core before the procedure is deleted.
  editor()->update(ProcedureField::notes, QStringLiteral("Genou droit"));

  QSignalSpy told(&journal.editors(), &JournalEditors::procedureDeleted);
  journal.editors().deleteOpenProcedure();
  ASSERT_TRUE(told.wait(10000));
  EXPECT_EQ(told.at(0).at(0).toString(), deleted);
  EXPECT_EQ(journal.editors().editor(), nullptr);
  EXPECT_FALSE(listed(deleted));
  EXPECT_TRUE(listed(kept));

  journal.editors().undoDeleteProcedure(deleted);
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed(deleted); }, 10000));
  EXPECT_EQ(journal.editors().editor(), nullptr);
  EXPECT_EQ(reread(deleted).notes(), QStringLiteral("Genou droit"));

  // A new procedure never stored has nothing to delete.
  ASSERT_TRUE(await(journal.editors().create()));
  const auto none = await(journal.editors().deleteCurrent());
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
  EXPECT_NE(journal.editors().editor(), nullptr);
}

TEST_F(JournalEditorTest, ATemplateIsNamedAfterItsSurgeriesThenItsPathologies) {
  auto ensure = [](bridge::CatalogKind kind, const char* label) {
    const auto item =
        await(bridge::ensureCatalogItem(kind, QString::fromUtf8(label), std::nullopt));
    EXPECT_TRUE(item);
    return item->id();
  };
  const QString hip = ensure(bridge::CatalogKind::surgeryType, "Prothèse de hanche");
  const QString knee = ensure(bridge::CatalogKind::surgeryType, "Prothèse de genou");
  const QString arthrosis = ensure(bridge::CatalogKind::pathology, "Arthrose");
  ASSERT_TRUE(await(catalog_->refresh()));
  auto& journal = make();
  EXPECT_EQ(journal.editors().templateSuggestion(), QString());
  ASSERT_TRUE(await(journal.editors().create()));
  EXPECT_EQ(journal.editors().templateSuggestion(), QString());

  editor()->update(ProcedureField::pathologies, QStringList{arthrosis});
  EXPECT_EQ(journal.editors().templateSuggestion(), QStringLiteral("Arthrose"));
  editor()->setSurgeryTypeIds({hip, knee});
  EXPECT_EQ(journal.editors().templateSuggestion(),
            QStringLiteral("Prothèse de hanche, Prothèse de genou · Arthrose"));
  editor()->update(ProcedureField::pathologies, QStringList{});
  EXPECT_EQ(journal.editors().templateSuggestion(),
            QStringLiteral("Prothèse de hanche, Prothèse de genou"));

  // The core refuses an empty name; a named template joins the list.
  QSignalSpy failed(&journal.editors(), &JournalEditors::failed);
  QSignalSpy saved(&journal.editors(), &JournalEditors::templateSaved);
  journal.editors().saveOpenAsTemplate(QString());
  ASSERT_TRUE(failed.wait(10000));
  EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Donnez un nom au modèle."));
  journal.editors().saveOpenAsTemplate(QStringLiteral("Hanche et genou"));
  ASSERT_TRUE(saved.wait(10000));
  EXPECT_EQ(saved.at(0).at(0).toString(), QStringLiteral("Hanche et genou"));
  ASSERT_EQ(journal.templates().templates().size(), 1u);
  EXPECT_EQ(journal.templates().templates()[0].name(), QStringLiteral("Hanche et genou"));
}

// An editor whose save the core refuses keeps its input open: every
// operation that would replace or close it fails with the save's message.
using JournalKeepsUnsavedEditor = JournalEditorTest;

TEST_F(JournalKeepsUnsavedEditor, EveryOperationThatWouldDropItFailsWithTheSaveMessage) {
  const QString id = stored(QStringLiteral("DURAND"));
  const QString other = stored(QStringLiteral("MARTIN"));
  auto& journal = make();
  ASSERT_TRUE(await(journal.editors().open(id)));
  editor()->update(ProcedureField::overFee, kRefusedOverFee);
  testing::awaitVoid(editor()->flush());
  ASSERT_EQ(editor()->saveState(), SaveState::failed);
  const QString message = errors::errorMessage(*editor()->saveError());
  ASSERT_FALSE(message.isEmpty());

  struct Operation {
    const char* name;
    std::function<void()> run;
  };
  const Operation operations[] = {
      {"close", [&] { journal.editors().closeOpenEditor(); }},
      {"open another", [&] { journal.editors().openProcedure(other); }},
      {"new", [&] { journal.editors().newProcedure(); }},
      {"duplicate", [&] { journal.editors().duplicateOpenProcedure(); }},
  };
  auto* kept = editor();
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    QSignalSpy failed(&journal.editors(), &JournalEditors::failed);
    operation.run();
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed.at(0).at(0).toString(), message);
    ASSERT_EQ(editor(), kept);
    EXPECT_EQ(journal.editors().editorId(), id);
    EXPECT_EQ(editor()->input().overFee(), kRefusedOverFee);
    EXPECT_EQ(editor()->saveState(), SaveState::failed);
  }
  EXPECT_FALSE(reread(id).overFee().has_value());

  // A valid amount, then closing: it is stored and the editor goes.
  editor()->update(ProcedureField::overFee, qint64(15'000));
  QSignalSpy closed(&journal.editors(), &JournalEditors::editorClosed);
  journal.editors().closeOpenEditor();
  ASSERT_TRUE(closed.wait(10000));
  EXPECT_EQ(journal.editors().editor(), nullptr);
  EXPECT_EQ(reread(id).overFee(), 15'000);
}

TEST_F(JournalKeepsUnsavedEditor, LeavingTheJournalTellsTheSaveMessageBeforeTheEditorGoes) {
  const QString refused = stored(QStringLiteral("DURAND"));
  auto& journal = make();
  QStringList notices;
  journal.setLateNotice([&](const QString& message) { notices << message; });
  ASSERT_TRUE(await(journal.editors().open(refused)));
  QPointer<ProcedureEditorController> left = editor();
  left->update(ProcedureField::overFee, kRefusedOverFee);
  testing::awaitVoid(left->flush());
  ASSERT_TRUE(left->saveError());
  const QString message = errors::errorMessage(*left->saveError());
  // Leaving tries the save once more, tells its failure, then drops the
  // editor.
  journal.dispose();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 10000));
  EXPECT_EQ(notices, QStringList{message});
  EXPECT_TRUE(QTest::qWaitFor([&] { return left.isNull(); }, 5000));
  EXPECT_FALSE(reread(refused).overFee().has_value());
}

TEST_F(JournalKeepsUnsavedEditor, LeavingTheJournalStoresAValidEditSilently) {
  const QString id = stored(QStringLiteral("DURAND"));
  auto& journal = make();
  QStringList notices;
  journal.setLateNotice([&](const QString& message) { notices << message; });
  ASSERT_TRUE(await(journal.editors().open(id)));
  editor()->update(ProcedureField::notes, QStringLiteral("Contrôle à six semaines"));
  journal.dispose();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return reread(id).notes() == QStringLiteral("Contrôle à six semaines"); }, 10000));
  settle(100);
  EXPECT_TRUE(notices.isEmpty());
}

// Leaving the journal (a lock, a visit to the settings) while a save is
// under way: the module's stores go with its last page, before the save's
// answer comes. The editor then tells nobody, so that its cards read no
// store that is gone, and the edit is still stored.
TEST_F(JournalEditorTest, ASaveUnderWayWhenTheJournalGoesReadsNoStoreAfterIt) {
  const QString id = stored(QStringLiteral("DURAND"));
  auto& journal = make();
  ASSERT_TRUE(await(journal.editors().open(id)));
  QPointer<ProcedureEditorController> left = editor();
  // The cards the editor's panel shows; with an act, the billing card
  // names it through the catalog store at every notification.
  ASSERT_NE(left->billingCard(), nullptr);
  ASSERT_NE(left->paymentsCard(), nullptr);
  const auto act = await(catalog_->addReferenceAct(QStringLiteral("NFMC003")));
  ASSERT_TRUE(act) << bridge::describe(act.error()).toStdString();
  left->addAct(act->id());
  left->update(ProcedureField::notes, QStringLiteral("Contrôle à six semaines"));
  clock_.advance(Millis(500));
  ASSERT_EQ(left->saveState(), SaveState::saving);
  int told = 0;
  QObject::connect(left, &ProcedureEditorController::changed, left, [&told] { ++told; });

  journal.dispose();
  catalog_.reset();
  profiles_.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return left.isNull(); }, 10000));
  EXPECT_EQ(told, 0);
  const auto kept = reread(id);
  EXPECT_EQ(kept.notes(), QStringLiteral("Contrôle à six semaines"));
  ASSERT_TRUE(kept.acts());
  EXPECT_EQ(kept.acts()->size(), 1u);
}

}  // namespace
}  // namespace tavrel::client::journal

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
