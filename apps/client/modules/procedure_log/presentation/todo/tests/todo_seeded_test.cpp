// The to-do list on the seeded data (todo_seeded_world.h): the chips, the
// order, the tiles, the badge, and fixing DURAND.
#include <gtest/gtest.h>

#include "client/modules/procedure_log/data/attention_store.h"
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/modules/procedure_log/presentation/editor/procedure_editor_controller.h"
#include "client/modules/procedure_log/presentation/labels/procedure_log_labels.h"
#include "client/modules/procedure_log/presentation/todo/todo_controller.h"
#include "client/modules/procedure_log/presentation/todo/todo_rows.h"
#include "client/modules/procedure_log/presentation/todo/todo_view_model.h"
#include "todo_seeded_world.h"

namespace tavrel::client::todo::testing {
namespace {

using bridge::AttentionFilter;
using F = procedure_editor::ProcedureField;

// Runs the to-do controller and its view model on the seeded procedures instead of ones saved by
// each test. make() builds the pair and settles the first load, and run() and saveAndReload() wait
// for an action or an autosave together with the loads that follow. The tests then compare chips,
// tiles, panel and badge store with the texts expected for the seeds. The expectations hold for
// 01/03/2026, so SetUp checks the date before it seeds anything.
class TodoSeededTest : public Seeded<TodoWorld> {
 protected:
  void SetUp() override {
    ASSERT_EQ(QDate::currentDate(), QDate(2026, 3, 1)) << "run under faketime";
    Seeded<TodoWorld>::SetUp();
  }

  void TearDown() override {
    // The model is disposed while the world it reads is still up. It is null when SetUp stopped at
    // the date check, before any make().
    if (model_) model_->dispose();
    TodoWorld::TearDown();
  }

  TodoController& make() {
    controller_ = std::shared_ptr<TodoController>(new TodoController(
        attention_, procedures_, catalogStore_.get(), billing_, profileStore_.get(), clock_));
    model_ = std::make_unique<TodoViewModel>(controller_);
    settleLoads();
    return *controller_;
  }

  void run(QFuture<bridge::Result<void>> action) {
    const auto done = await(action);
    ASSERT_TRUE(done) << bridge::describe(done.error()).toStdString();
    settleLoads();
  }

  procedure_editor::ProcedureEditorController& editor() { return *controller_->editor(); }

  void saveAndReload() {
    const auto saves = procedures_->saved.size();
    clock_.advance(procedure_editor::ProcedureEditorController::kAutosaveDelay);
    // Waits for a new save to be recorded and for the editor to have its answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return procedures_->saved.size() > saves &&
                 editor().saveState() == procedure_editor::SaveState::saved;
        },
        30000));
    // A second, separate advance: the reload's delay starts with the finished save, so moving the
    // clock by both delays at once would pass before that timer was set.
    clock_.advance(TodoController::kReloadAfterSave);
    settleLoads();
  }

  // Reads a tile the way a view does, through the model's index and role.
  QVariant role(int row, TodoRowsModel::Role role) {
    return model_->rows()->data(model_->rows()->index(row), role);
  }

  std::shared_ptr<TodoController> controller_;
  std::unique_ptr<TodoViewModel> model_;
};

TEST_F(TodoSeededTest, ChipsOrderAndTiles) {
  auto& todo = make();
  ASSERT_TRUE(todo.listing());
  EXPECT_TRUE(todo.listing()->hasBillingProfile());
  QStringList chips;
  for (const auto& chip : model_->chips()) {
    const auto typed = chip.value<TodoFilterChip>();
    // Label and count are joined, so that one list checks the texts, the numbers and the order of
    // the chips.
    chips << typed.label + u' ' + typed.count.toString();
  }
  // The four kinds add up to the total, 2 + 1 + 1 + 1 = 5, as each seeded procedure has a single
  // point.
  EXPECT_EQ(chips, (QStringList{"Tout 5", "Facturation 2", "Règles tarifaires 1", "Encaissement 1",
                                "Suivi 1"}));
  EXPECT_EQ(model_->subtitle(), QStringLiteral("5 interventions à traiter"));
  // One danger among the five is enough: BERNARD's coding point decides the worst severity.
  EXPECT_EQ(todo.listing()->counts().worst(), bridge::ComplianceSeverity::danger);

  struct Tile {
    const char16_t* title;
    const char16_t* badge;
    const char* tone;
    const char16_t* amount;
  };
  const QString estimate = l10n::alertRule(bridge::ComplianceRule::writtenEstimate);
  // The tiles run from the most to the least severe: danger, three warnings, then neutral. LEROY
  // has no text of its own here, because its badge is the rule's label, held in estimate.
  const Tile tiles[] = {
      {u"BERNARD", u"Codage \u00e0 corriger", "danger", u""},
      {u"MARTIN", u"\u00c0 encaisser", "warning", u"100\u00a0\u20ac"},
      {u"DURAND", u"Actes \u00e0 saisir", "warning", u""},
      {u"LEROY", nullptr, "warning", u""},
      {u"PETIT", u"Suivi \u00e0 saisir", "neutral", u""},
  };
  ASSERT_EQ(model_->rows()->rowCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const Tile& tile = tiles[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(role(i, TodoRowsModel::titleRole).toString(), QString::fromUtf16(tile.title));
    const auto badges = role(i, TodoRowsModel::badgesRole).toList();
    ASSERT_EQ(badges.size(), 1);
    EXPECT_EQ(badges[0].value<TodoBadge>().label,
              tile.badge ? QString::fromUtf16(tile.badge) : estimate);
    EXPECT_EQ(badges[0].value<TodoBadge>().tone, QString::fromLatin1(tile.tone));
    // Only MARTIN's tile, the payment one, has an amount; the others give an empty text.
    EXPECT_EQ(role(i, TodoRowsModel::amountRole).toString(), QString::fromUtf16(tile.amount));
  }
  EXPECT_EQ(role(1, TodoRowsModel::subtitleRole).toString(), QStringLiteral("15/01/2026"));

  // The badge's store agrees.
  AttentionStore store(attention_, session_, changes_, monitor_, clock_);
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.count() == 5; }, 30000));
  EXPECT_EQ(store.tone(), QStringLiteral("danger"));
}

TEST_F(TodoSeededTest, DurandFixedUnderBillingStaysPinnedAndSettles) {
  auto& todo = make();
  run(todo.setFilter(AttentionFilter::billing));
  ASSERT_EQ(todo.rows().size(), 2u);
  // DURAND is the second of two rows, and must still be there once it is fixed.
  EXPECT_EQ(todo.rows()[1].procedure().id(), durand_);
  run(todo.open(durand_));
  editor().addAct(act("AAAA001"));  // as the acts picker does
  saveAndReload();
  EXPECT_EQ(todo.rows().size(), 2u);
  // The act leaves the over-fee missing, so DURAND still matches the billing filter without a pin.
  EXPECT_FALSE(todo.pinnedRow());
  const auto billing = todo.itemsOf(TodoSection::billing);
  ASSERT_EQ(billing.size(), 1u);
  EXPECT_EQ(billing[0].kind(), bridge::AttentionKind::overFeeMissing);
  EXPECT_FALSE(model_->settled());  // "Suivante" secondary

  // An over-fee of 0 is an answer, not a gap: it removes the last billing point.
  editor().update(F::overFee, 0);
  saveAndReload();
  // The row now stays only because it is pinned, at the same index as before.
  ASSERT_TRUE(todo.pinnedRow());
  ASSERT_EQ(todo.rows().size(), 2u);
  EXPECT_EQ(todo.rows()[1].procedure().id(), durand_);
  EXPECT_TRUE(todo.isSettled());
  EXPECT_TRUE(model_->settled());  // "Suivante" primary
  const auto notices = model_->sections().at(0).value<TodoPanelSection>().notices;
  ASSERT_EQ(notices.size(), 1);
  EXPECT_EQ(notices[0].value<TodoNotice>().text, QStringLiteral("À jour"));
}

TEST_F(TodoSeededTest, ThePanelTellsWhatIsLeftToCollect) {
  auto& todo = make();
  run(todo.open(martin_));
  const auto sections = model_->sections();
  ASSERT_EQ(sections.size(), 1);
  EXPECT_EQ(sections[0].value<TodoPanelSection>().section, QStringLiteral("payment"));
  const auto notices = sections[0].value<TodoPanelSection>().notices;
  ASSERT_EQ(notices.size(), 1);
  // The same 100 € as on MARTIN's tile, here within the sentence of the panel's notice.
  EXPECT_EQ(notices[0].value<TodoNotice>().text,
            QString::fromUtf16(u"Il reste 100\u00a0\u20ac \u00e0 encaisser."));
  EXPECT_EQ(notices[0].value<TodoNotice>().action, TodoViewModel::NoAction);  // not ignorable
  EXPECT_EQ(model_->panelCaption(), QStringLiteral("Intervention du 15/01/2026"));
}

}  // namespace
}  // namespace tavrel::client::todo::testing
