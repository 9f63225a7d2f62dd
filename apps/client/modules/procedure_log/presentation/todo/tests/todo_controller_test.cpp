// The to-do controller on the real core, dated 01/03/2026: fixing the open
// procedure keeps it in sight, moving on wraps, a filter change saves and
// closes, leaving with a save under way, ignoring and restoring, deleting
// and undoing, a remote change merged into unsaved edits, and loads that
// fail or answer late.
#include "client/modules/procedure_log/presentation/todo/todo_controller.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <memory>
#include <utility>
#include <vector>

#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"
#include "client/modules/procedure_log/presentation/todo/todo_rows.h"
#include "client/modules/procedure_log/presentation/todo/todo_view_model.h"
#include "client/testing/shell/todo_test_world.h"

namespace tavrel::client::todo::testing {
namespace {

using bridge::AttentionFilter;
using bridge::AttentionKind;
using F = procedure_editor::ProcedureField;

QStringList namesOf(const std::vector<bridge::AttentionRow>& rows) {
  QStringList names;
  for (const auto& row : rows) names << row.procedure().input().lastName();
  return names;
}

// Gives the kinds as names, in the order of the items, so that a test can compare them with a
// plain list of strings.
QStringList kindsOf(const std::vector<bridge::AttentionItem>& items) {
  QStringList kinds;
  for (const auto& item : items) kinds << bridge::nameOf(item.kind());
  return kinds;
}

class TodoControllerTest : public TodoWorld {
 protected:
  void SetUp() override {
    TodoWorld::SetUp();
    // The seeds have fixed dates, while the follow-up point depends on the current day: on
    // 01/03/2026 PETIT's procedure is 90 days old and ZOLA's 2. A fatal failure here keeps the
    // test body from running.
    ASSERT_EQ(QDate::currentDate(), QDate(2026, 3, 1)) << "run under faketime";
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed before make(), hence the null check. The model goes
    // first, then the controller, and the world last, because the controller was given raw
    // pointers to the world's stores.
    if (model_) model_->dispose();
    model_.reset();
    controller_.reset();
    TodoWorld::TearDown();
  }

  // Three procedures without acts (billing), and one of 90 days ago, paid,
  // also without follow-up.
  void seedFour() {
    // The dates give the order the tests expect in the list, oldest first: PETIT 01/12/2025,
    // AUBERT 20/02/2026, DURAND 25/02, ZOLA 27/02.
    aubert_ = save(QStringLiteral("AUBERT"), QDate(2026, 2, 20)).id();
    durand_ = save(QStringLiteral("DURAND"), QDate(2026, 2, 25)).id();
    zola_ = save(QStringLiteral("ZOLA"), QDate(2026, 2, 27)).id();
    petit_ = save(QStringLiteral("PETIT"), QDate(2025, 12, 1), [](bridge::ProcedureInput input) {
               return with(input, F::settled, true);
             }).id();
  }

  TodoController& make() {
    // The controller is shared with the view model, and takes the two stores as plain pointers
    // that stay owned by the fixture. The first load is settled before returning, so a test that
    // wants it to fail must set that up before calling make().
    controller_ = std::shared_ptr<TodoController>(new TodoController(
        attention_, procedures_, catalogStore_.get(), billing_, profileStore_.get(), clock_));
    model_ = std::make_unique<TodoViewModel>(controller_);
    settleLoads();
    return *controller_;
  }

  // Needs an open procedure. The editor belongs to the controller and goes when the procedure is
  // closed, so tests ask for it again at each use and don't keep the reference.
  procedure_editor::ProcedureEditorController& editor() {
    EXPECT_NE(controller_->editor(), nullptr);
    return *controller_->editor();
  }

  // The editor's autosave, then the list's reload 300 ms after it.
  void saveAndReload() {
    // Counted before the clock moves, so that a save made earlier in the test can't satisfy the
    // wait below.
    const auto saves = procedures_->saved.size();
    clock_.advance(procedure_editor::ProcedureEditorController::kAutosaveDelay);
    // Both conditions are needed: the larger count shows that a new save reached the repository,
    // and the state shows that the editor has its answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return procedures_->saved.size() > saves &&
                 editor().saveState() == procedure_editor::SaveState::saved;
        },
        30000));
    const int lists = attention_->listCalls;
    // Checks the delay at its edge: 299 ms after the save no list has been asked for, and the
    // 300th brings exactly one.
    clock_.advance(timing::Millis(299));
    EXPECT_EQ(attention_->listCalls, lists);
    clock_.advance(timing::Millis(1));
    EXPECT_EQ(attention_->listCalls, lists + 1);
    settleLoads();
  }

  // Waits for the action and then for the loads it set off, so that the caller can read the new
  // state at once. A failed ASSERT leaves only this helper, and the test goes on with the failure
  // recorded.
  void run(QFuture<bridge::Result<void>> action) {
    const auto done = await(action);
    ASSERT_TRUE(done) << bridge::describe(done.error()).toStdString();
    settleLoads();
  }

  // Finds the first point of that kind on the open row. No open row, a row without items and a
  // kind not among them all give an empty result.
  std::optional<bridge::AttentionItem> openItem(AttentionKind kind) {
    const auto row = controller_->openRow();
    if (row && row->items())
      for (const auto& item : *row->items())
        if (item.kind() == kind) return item;
    return std::nullopt;
  }

  std::shared_ptr<TodoController> controller_;
  std::unique_ptr<TodoViewModel> model_;
  QString aubert_, durand_, zola_, petit_;
};

// DURAND goes from actsMissing to overFeeMissing to no point at all. Only the last step takes it
// out of the billing filter, and from then on its row is the pinned one, still third of four.
TEST_F(TodoControllerTest, FixingTheLastPointKeepsTheProcedurePinnedAtItsPlace) {
  seedFour();
  auto& todo = make();
  run(todo.setFilter(AttentionFilter::billing));
  ASSERT_EQ(namesOf(todo.rows()), (QStringList{"PETIT", "AUBERT", "DURAND", "ZOLA"}));
  run(todo.open(durand_));
  EXPECT_EQ(kindsOf(todo.itemsOf(TodoSection::billing)), QStringList{"actsMissing"});

  // An act: the over-fee is still missing.
  const auto added = await(editor().addReferenceAct(QStringLiteral("NFFC004")));
  ASSERT_TRUE(added);
  saveAndReload();
  EXPECT_EQ(namesOf(todo.rows()), (QStringList{"PETIT", "AUBERT", "DURAND", "ZOLA"}));
  // One point has replaced another, so the row still matches the filter by itself and needs no
  // pin.
  EXPECT_FALSE(todo.pinnedRow());
  EXPECT_EQ(kindsOf(todo.itemsOf(TodoSection::billing)), QStringList{"overFeeMissing"});
  EXPECT_FALSE(todo.isSettled());
  EXPECT_EQ(model_->nextLabel(), QStringLiteral("Suivante"));
  EXPECT_FALSE(model_->settled());

  // 0 as the over-fee: nothing left, the procedure stays at its place.
  editor().update(F::overFee, 0);
  saveAndReload();
  ASSERT_TRUE(todo.pinnedRow());
  EXPECT_EQ(namesOf(todo.rows()), (QStringList{"PETIT", "AUBERT", "DURAND", "ZOLA"}));
  EXPECT_TRUE(todo.itemsOf(TodoSection::billing).empty());
  // The section is kept although it has no item left, which gives the panel a place for its "À
  // jour" notice.
  ASSERT_EQ(todo.sections(), std::vector<TodoSection>{TodoSection::billing});
  EXPECT_TRUE(todo.isSettled());
  EXPECT_TRUE(model_->settled());
  const auto sections = model_->sections();
  ASSERT_EQ(sections.size(), 1);
  const auto notices = sections[0].value<TodoPanelSection>().notices;
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].value<TodoNotice>().text, QStringLiteral("À jour"));
  EXPECT_EQ(notices[0].value<TodoNotice>().tone, QStringLiteral("success"));
}

TEST_F(TodoControllerTest, NextWrapsAroundAndTheOnlyRowFinishes) {
  seedFour();
  auto& todo = make();
  ASSERT_EQ(namesOf(todo.rows()), (QStringList{"PETIT", "AUBERT", "DURAND", "ZOLA"}));
  // ZOLA is the last of four rows, so the next one is the first, PETIT, and the highlight goes
  // along with the editor.
  run(todo.open(zola_));
  EXPECT_TRUE(todo.hasNext());
  run(todo.next());
  EXPECT_EQ(editor().id(), petit_);
  EXPECT_EQ(todo.highlight(), petit_);

  run(todo.setFilter(AttentionFilter::followUp));
  EXPECT_EQ(todo.editor(), nullptr);  // the filter change closed it
  // Only PETIT, 90 days old, is due for a follow-up; the other three are 2 to 9 days old.
  ASSERT_EQ(namesOf(todo.rows()), QStringList{"PETIT"});
  run(todo.open(petit_));
  // With a single row there is nothing to wrap to: the button's label becomes "Terminer", its
  // tooltip is empty, and next() closes the procedure.
  EXPECT_FALSE(todo.hasNext());
  EXPECT_EQ(model_->nextLabel(), QStringLiteral("Terminer"));
  EXPECT_EQ(model_->nextTooltip(), QString());
  run(todo.next());
  EXPECT_EQ(todo.editor(), nullptr);
}

TEST_F(TodoControllerTest, AFilterChangeSavesTheOpenProcedureThenCloses) {
  seedFour();
  auto& todo = make();
  run(todo.open(aubert_));
  // The clock isn't advanced after this edit, so the autosave isn't due and the save found below
  // must come from the filter change.
  editor().update(F::notes, QStringLiteral("à revoir"));  // not saved yet
  const int lists = attention_->listCalls;
  run(todo.setFilter(AttentionFilter::followUp));
  EXPECT_EQ(todo.editor(), nullptr);
  EXPECT_TRUE(todo.sections().empty());
  ASSERT_FALSE(procedures_->saved.empty());
  EXPECT_EQ(procedures_->saved.back().notes(), QStringLiteral("à revoir"));
  // Saving, closing and filtering together cost one listing, and it is asked for with the new
  // filter.
  EXPECT_EQ(attention_->listCalls, lists + 1);
  EXPECT_EQ(attention_->filters.back(), AttentionFilter::followUp);
  EXPECT_EQ(namesOf(todo.rows()), QStringList{"PETIT"});
}

// Leaving the page (a lock, another destination) while the open
// procedure's save is under way: the module's stores go with the page,
// before the save's answer. The editor tells nobody, so that its cards
// read no store that is gone, and the edit is stored.
TEST_F(TodoControllerTest, LeavingWithASaveUnderWayReadsNoStoreAfterIt) {
  seedFour();
  auto& todo = make();
  run(todo.open(aubert_));
  // A QPointer becomes null when its object is destroyed, so the test can follow the editor past
  // the point where the page lets go of it.
  QPointer<procedure_editor::ProcedureEditorController> left = &editor();
  // The panel's billing card names the act through the catalog store at
  // every notification.
  ASSERT_NE(left->billingCard(), nullptr);
  // The act must be in the catalog store and on the procedure, so that the billing card has a name
  // to look up there when it is notified.
  const auto act = await(catalogStore_->addReferenceAct(QStringLiteral("NFMC003")));
  ASSERT_TRUE(act) << bridge::describe(act.error()).toStdString();
  left->addAct(act->id());
  left->update(F::notes, QStringLiteral("à revoir"));
  clock_.advance(procedure_editor::ProcedureEditorController::kAutosaveDelay);
  // The premise of the test: the save has started and its answer isn't in yet.
  ASSERT_EQ(left->saveState(), procedure_editor::SaveState::saving);
  // Counting starts after the edits above, whose own notifications would otherwise be included.
  int told = 0;
  QObject::connect(left, &procedure_editor::ProcedureEditorController::changed, left,
                   [&told] { ++told; });

  // The page is disposed first and the stores are destroyed after it, while the save is still
  // unanswered.
  model_->dispose();
  catalogStore_.reset();
  profileStore_.reset();
  // The editor lives on until its save is over. The count is read only once it is gone, since a
  // notification could come up to that moment.
  ASSERT_TRUE(QTest::qWaitFor([&] { return left.isNull(); }, 30000));
  EXPECT_EQ(told, 0);
  // Reads the stored procedure itself, which shows that the save went through and wasn't just
  // requested.
  const auto stored = await(realProcedures_->get(aubert_));
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->input().notes(), QStringLiteral("à revoir"));
}

TEST_F(TodoControllerTest, IgnoringAndRestoringAPoint) {
  seedFour();
  auto& todo = make();
  // Reads the chips anew at each call, since the "Ignorés" chip comes and goes with the number of
  // ignored points.
  auto chipLabels = [&] {
    QStringList labels;
    for (const auto& chip : model_->chips()) labels << chip.value<TodoFilterChip>().label;
    return labels;
  };
  EXPECT_FALSE(chipLabels().contains(QStringLiteral("Ignorés")));
  run(todo.open(petit_));
  ASSERT_EQ(todo.sections(),
            (std::vector<TodoSection>{TodoSection::billing, TodoSection::followUp}));
  const auto followUp = openItem(AttentionKind::followUp);
  ASSERT_TRUE(followUp);
  EXPECT_TRUE(followUp->dismissible());
  run(todo.ignore(*followUp));
  // PETIT had the only follow-up point, so ignoring it moves one from the follow-up count, now 0,
  // to the ignored count, now 1.
  EXPECT_EQ(todo.listing()->counts().ignored(), 1u);
  EXPECT_EQ(todo.listing()->counts().followUp(), 0u);
  EXPECT_TRUE(todo.itemsOf(TodoSection::followUp).empty());
  EXPECT_TRUE(chipLabels().contains(QStringLiteral("Ignorés")));
  // The section stays, with the ignored point and its "Rétablir".
  const auto sections = model_->sections();
  ASSERT_EQ(sections.size(), 2);
  // Index 1 is the follow-up section, which comes after billing.
  const auto notices = sections[1].value<TodoPanelSection>().notices;
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].value<TodoNotice>().text,
            QString::fromUtf16(u"Ignor\u00e9\u202f: Suivi \u00e0 saisir"));
  EXPECT_EQ(notices[0].value<TodoNotice>().action, TodoViewModel::Restore);

  // An ignored point has left the row's items, so the one to restore is taken from its dismissed
  // list.
  run(todo.restore(todo.openRow()->dismissed()->front()));
  EXPECT_EQ(todo.listing()->counts().ignored(), 0u);
  EXPECT_EQ(kindsOf(todo.itemsOf(TodoSection::followUp)), QStringList{"followUp"});
  EXPECT_FALSE(chipLabels().contains(QStringLiteral("Ignorés")));

  // While selected the chip stays, with nothing ignored.
  run(todo.setFilter(AttentionFilter::ignored));
  EXPECT_TRUE(chipLabels().contains(QStringLiteral("Ignorés")));
  EXPECT_EQ(model_->listState(), TodoViewModel::Empty);
  EXPECT_EQ(model_->emptyTitle(), QStringLiteral("Aucun point ignoré"));
}

TEST_F(TodoControllerTest, DeletingTheOpenProcedureThenUndoing) {
  seedFour();
  auto& todo = make();
  run(todo.open(durand_));
  const auto deleted = await(todo.deleteOpen());
  ASSERT_TRUE(deleted);
  // The answer carries the id of the deleted procedure, which is what undoDelete() takes once the
  // editor is gone.
  ASSERT_EQ(*deleted, std::optional<QString>(durand_));
  settleLoads();
  EXPECT_EQ(todo.editor(), nullptr);
  EXPECT_EQ(namesOf(todo.rows()), (QStringList{"PETIT", "AUBERT", "ZOLA"}));
  run(todo.undoDelete(durand_));
  EXPECT_EQ(namesOf(todo.rows()), (QStringList{"PETIT", "AUBERT", "DURAND", "ZOLA"}));
  // Without an open procedure there is nothing to delete.
  const auto none = await(todo.deleteOpen());
  // Having nothing to delete is a success with an empty id, not an error.
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
}

TEST_F(TodoControllerTest, ARemoteChangeMergesIntoTheUnsavedEdits) {
  seedFour();
  auto& todo = make();
  run(todo.open(aubert_));
  editor().update(F::firstName, QStringLiteral("Jeanne"));  // unsaved
  // Another device's version: another field changed.
  auto stored = await(realProcedures_->get(aubert_));
  ASSERT_TRUE(stored && *stored);
  // Built on the stored input, which doesn't have "Jeanne" yet, so each side has changed a field
  // that the other left alone.
  const auto theirs = with((*stored)->input(), F::followUpNotes, QStringLiteral("Revu à J+15"));
  ASSERT_TRUE(await(realProcedures_->save(aubert_, theirs)));
  // Both counts are taken after the other device's save, so that they measure only what the
  // announcement sets off.
  const int lists = attention_->listCalls;
  const int gets = procedures_->gets;
  sync_->announce(QStringLiteral("procedure_log.procedures"));
  settleLoads();
  // The list and the open procedure are read separately. This waits for the procedure to be read
  // again, and settle() then lets the merge reach the editor.
  ASSERT_TRUE(QTest::qWaitFor([&] { return procedures_->gets > gets; }, 30000));
  settle();
  EXPECT_EQ(attention_->listCalls, lists + 1);
  EXPECT_EQ(editor().input().firstName(), QStringLiteral("Jeanne"));
  EXPECT_EQ(editor().input().followUpNotes(), QStringLiteral("Revu à J+15"));
  // The first name is still known only here, so the merge must leave it waiting to be saved.
  EXPECT_TRUE(editor().hasPendingChanges());
}

TEST_F(TodoControllerTest, TheHighlightMovesWithoutWrapping) {
  seedFour();
  auto& todo = make();
  EXPECT_EQ(todo.highlight(), petit_);  // the first row at first
  struct Step {
    int by;
    QString expected;
  };
  // The rows are PETIT 0, AUBERT 1, DURAND 2, ZOLA 3, and each step starts where the one before
  // ended: -1 from 0 stays at 0, 5 from 2 would be 7 and stops at 3, and -2 from 3 gives 1.
  const Step steps[] = {{-1, petit_}, {1, aubert_}, {1, durand_},
                        {5, zola_},   {1, zola_},   {-2, aubert_}};
  for (const Step& step : steps) {
    todo.moveHighlight(step.by);
    EXPECT_EQ(todo.highlight(), step.expected) << step.by;
  }
  EXPECT_EQ(model_->highlightIndex(), 1);
  // The highlighted procedure gone, the first row takes the highlight.
  ASSERT_TRUE(await(realProcedures_->remove(aubert_)));
  await(todo.reload());
  settleLoads();
  EXPECT_EQ(todo.highlight(), petit_);
}

// Each of the page's properties is notified when it changed, and only then:
// moving the highlight tells nothing of the chips or the panel, opening a
// procedure nothing of the list.
TEST_F(TodoControllerTest, EachPropertyIsNotifiedOnlyWhenItChanged) {
  seedFour();
  auto& todo = make();
  using Notify = void (TodoViewModel::*)();
  const std::pair<const char*, Notify> notifiers[] = {
      {"subtitle", &TodoViewModel::subtitleChanged},
      {"profileMissing", &TodoViewModel::profileMissingChanged},
      {"chips", &TodoViewModel::chipsChanged},
      {"listState", &TodoViewModel::listStateChanged},
      {"emptyText", &TodoViewModel::emptyTextChanged},
      {"errorText", &TodoViewModel::errorTextChanged},
      {"highlightIndex", &TodoViewModel::highlightIndexChanged},
      {"open", &TodoViewModel::openChanged},
      {"panel", &TodoViewModel::panelChanged},
      {"sections", &TodoViewModel::sectionsChanged},
      {"next", &TodoViewModel::nextChanged},
      {"settled", &TodoViewModel::settledChanged}};
  // One spy for each notifier, in the same order, so that an index in one finds its name in the
  // other.
  std::vector<std::unique_ptr<QSignalSpy>> spies;
  for (const auto& [name, signal] : notifiers)
    spies.push_back(std::make_unique<QSignalSpy>(model_.get(), signal));
  // Names the signals that fired since the last call, in table order, and clears the spies so that
  // each step is judged alone. A signal that fired twice is named once.
  const auto notified = [&] {
    QStringList names;
    for (std::size_t i = 0; i < spies.size(); ++i)
      if (!spies[i]->isEmpty()) names << QString::fromLatin1(notifiers[i].first);
    for (const auto& spy : spies) spy->clear();
    return names;
  };

  todo.moveHighlight(1);
  EXPECT_EQ(notified().join(u' ').toStdString(), "highlightIndex");
  // From row 1, -5 stops at row 0, which is a change; the -1 after it changes nothing.
  todo.moveHighlight(-5);  // back to the first row, then stays there
  todo.moveHighlight(-1);
  EXPECT_EQ(notified().join(u' ').toStdString(), "highlightIndex");

  run(todo.open(durand_));
  // Kept in a variable because notified() clears the spies, and both loops below need the same
  // answer. The signals named in neither loop, such as "next", may fire or not.
  const QStringList opened = notified();
  for (const char* name : {"open", "panel", "sections"})
    EXPECT_TRUE(opened.contains(QString::fromLatin1(name)))
        << name << opened.join(u' ').toStdString();
  for (const char* name : {"subtitle", "profileMissing", "chips", "listState", "emptyText"})
    EXPECT_FALSE(opened.contains(QString::fromLatin1(name))) << name;
}

// With a procedure open, moving the highlight tells nothing of the panel:
// its sections and their notices, buttons included, are the same rows.
TEST_F(TodoControllerTest, AHighlightMoveLeavesTheOpenPanelsSections) {
  seedFour();
  auto& todo = make();
  run(todo.open(petit_));
  ASSERT_EQ(model_->sections().size(), 2);
  QSignalSpy sections(model_.get(), &TodoViewModel::sectionsChanged);
  QSignalSpy highlight(model_.get(), &TodoViewModel::highlightIndexChanged);
  // The highlight goes from PETIT's row to AUBERT's while PETIT stays open, so the panel has no
  // reason to change.
  todo.moveHighlight(1);
  EXPECT_EQ(highlight.size(), 1);
  EXPECT_EQ(sections.size(), 0);
}

TEST_F(TodoControllerTest, AFailedLoadKeepsWhatIsShown) {
  seedFour();
  // Set before make(), so that the very first load fails and there is no earlier listing to fall
  // back on.
  attention_->failing = true;
  auto& todo = make();
  EXPECT_FALSE(todo.listing());
  EXPECT_TRUE(todo.error());
  EXPECT_FALSE(todo.loading());
  EXPECT_EQ(model_->listState(), TodoViewModel::Error);
  EXPECT_EQ(model_->errorText(),
            QString::fromUtf16(u"Une erreur s\u2019est produite. R\u00e9essayez."));

  attention_->failing = false;
  await(todo.reload());
  settleLoads();
  EXPECT_FALSE(todo.error());
  EXPECT_EQ(todo.rows().size(), 4u);
  // Now a listing is there: the failure sets error(), but the four rows stay and the list's state
  // is Rows, not Error.
  attention_->failing = true;
  await(todo.reload());
  settleLoads();
  EXPECT_TRUE(todo.error());
  EXPECT_EQ(todo.rows().size(), 4u);
  EXPECT_EQ(model_->listState(), TodoViewModel::Rows);
}

TEST_F(TodoControllerTest, OnlyTheLatestLoadApplies) {
  seedFour();
  auto& todo = make();
  // The answers come in both orders. Each pass adds one procedure, so the row count goes from 4 to
  // 5, then to 6.
  for (const bool laterFirst : {true, false}) {
    SCOPED_TRACE(laterFirst);
    const auto before = todo.rows().size();
    attention_->listed.holding = true;
    // The number of listings so far is the index of the next one: the earlier reload is held at
    // first, the later at first + 1.
    const std::size_t first = attention_->listed.count();
    auto earlier = todo.reload();
    // Saved between the two reloads, so only the later one is asked for when the new procedure
    // already exists.
    save(QStringLiteral("NOUVEAU"), QDate(2026, 2, 28));
    auto later = todo.reload();
    if (laterFirst) {
      attention_->listed.release(first + 1);
      attention_->listed.release(first);
    } else {
      attention_->listed.release(first);
      attention_->listed.release(first + 1);
    }
    await(earlier);
    await(later);
    settle();
    // One more row in either order: an earlier load that answers last must not replace the later
    // one's result.
    EXPECT_EQ(todo.rows().size(), before + 1);
    attention_->listed.holding = false;
  }
}

}  // namespace
}  // namespace tavrel::client::todo::testing
