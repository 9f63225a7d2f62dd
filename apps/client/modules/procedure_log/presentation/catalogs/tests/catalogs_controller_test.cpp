// The catalogs page's controller on the real core with the shipped
// nomenclature and the real catalog store: the list it shows, the calls
// each change makes, the store refreshed after every change (also a
// failed one), and the reference card.
#include "client/modules/procedure_log/presentation/catalogs/catalogs_controller.h"

#include <QCoreApplication>
#include <functional>
#include <string>

#include "client/design_system/selection/choice_option.h"
#include "client/modules/procedure_log/data/catalog_store.h"
#include "client/modules/procedure_log/presentation/catalogs/catalog_rows.h"
#include "client/modules/procedure_log/presentation/ccam/tests/ccam_fixture.h"
#include "client/modules/procedure_log/presentation/editor/procedure_input_fields.h"
#include "client/testing/gathered/test_main.h"
#include "client/testing/signals/notified_properties.h"

namespace tavrel::client::catalogs {
namespace {

using namespace procedure_log::ccam::testing;

// Counts list and update calls and then lets the real repository answer, so tests can tell a
// skipped call from one that changed nothing.
class CountedCatalogs : public repositories::CoreCatalogRepository {
 public:
  int updates = 0;
  int lists = 0;
  QFuture<Result<bridge::List<CatalogItem>>> list(CatalogKind kind, bool archived,
                                                  const bridge::List<QString>& rank) override {
    ++lists;
    return CoreCatalogRepository::list(kind, archived, rank);
  }
  QFuture<Result<CatalogItem>> update(const QString& id, const QString& label,
                                      const std::optional<QString>& code) override {
    ++updates;
    return CoreCatalogRepository::update(id, label, code);
  }
};

class CatalogsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so this one has to stop
    // by itself before using a core that did not start.
    if (HasFatalFailure()) return;
    store_ = std::make_shared<CatalogStore>(catalogs_, procedures_);
    controller_ = std::make_shared<CatalogsController>(catalogs_, store_, nullptr);
    // The controller loads the nomenclature's card in the background. Waiting for it and then
    // settling lets each test begin with no load on its way, which the call counts and
    // notifications below rely on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller_->referenceLoaded(); }, 30000));
    settle();
  }

  // Adds through the controller, which creates the value in the selected kind. The kind stays
  // selected afterwards, so labels() then shows the list of the last added value.
  CatalogItem added(CatalogKind kind, const QString& label) {
    controller_->selectKind(kind);
    auto item = await(controller_->add(label));
    EXPECT_TRUE(item) << describe(item.error()).toStdString();
    return *item;
  }

  // Reads the controller's visible list, after filter and archive switch, not the store's whole
  // cache.
  QStringList labels() const {
    QStringList out;
    for (const auto& item : controller_->items()) out << item.label();
    return out;
  }

  std::shared_ptr<CountedCatalogs> catalogs_ = std::make_shared<CountedCatalogs>();
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_ =
      std::make_shared<repositories::CoreProcedureLogRepository>(
          std::make_shared<sync::SyncMonitor>(std::make_shared<sync::CoreSyncRepository>()),
          std::make_shared<repositories::LocalChanges>());
  std::shared_ptr<CatalogStore> store_;
  std::shared_ptr<CatalogsController> controller_;
};

// Adding a type with acts takes two calls, first the type and then its links. A tag's id is no
// act, so the core accepts the first call and refuses the second.
TEST_F(CatalogsTest, AFailedLaterCallStillRefreshesTheStoreAndFails) {
  const auto tag = added(CatalogKind::tag, QStringLiteral("Urgent"));
  controller_->selectKind(CatalogKind::surgeryType);
  int messages = 0;
  QString shown;
  QObject::connect(controller_.get(), &CatalogsController::message, [&](const QString& text) {
    ++messages;
    shown = text;
  });
  controller_->addValue(QStringLiteral("Arthroscopie"), {tag.id()}, QString(), -1);
  // addValue returns nothing to wait on, so the message marks the end of the work.
  EXPECT_TRUE(QTest::qWaitFor([&] { return messages > 0; }, 30000));
  // The type exists in the core: the page lists it, and says why the acts
  // were refused.
  EXPECT_EQ(labels(), QStringList{QStringLiteral("Arthroscopie")});
  EXPECT_FALSE(shown.isEmpty());
}

TEST_F(CatalogsTest, TheFilterKeepsValuesHoldingEveryTermAndTheSwitchShowsArchived) {
  for (const char* label : {"Ménisque externe", "Ligament croisé", "Ménisque interne"})
    added(CatalogKind::pathology, QString::fromUtf8(label));
  // Archived below, and holding "externe" but not "ménisque", so it shows that one matching term
  // is not enough.
  const auto archived = added(CatalogKind::pathology, QStringLiteral("Genou externe"));
  ASSERT_TRUE(await(controller_->setArchived(archived, true)));

  // Spaces only separate the terms; their order, case and accents do not count. "Ménisque externe"
  // holds both, while "Ménisque interne" lacks "externe".
  controller_->setFilter(QStringLiteral("  EXTERNE   menisque "));
  EXPECT_EQ(labels(), QStringList{QString::fromUtf8("Ménisque externe")});
  controller_->setFilter(QString());
  // An empty filter lets every value through, yet the archived fourth one stays hidden until the
  // switch is on.
  EXPECT_EQ(labels().size(), 3);
  EXPECT_TRUE(controller_->hasArchived());
  controller_->setShowArchived(true);
  EXPECT_EQ(labels().size(), 4);
  // The chips count the values that are not archived; another kind keeps
  // the switch and empties the filter.
  EXPECT_EQ(controller_->chips()[0].value<CatalogKindChip>().count, 3);
  // Sets a filter so that the change of kind has something to clear.
  controller_->setFilter(QStringLiteral("x"));
  controller_->selectKind(CatalogKind::laboratory);
  EXPECT_TRUE(controller_->showArchived());
  EXPECT_TRUE(controller_->filter().isEmpty());
  // Asked of the selected kind only: the archived value belongs to the pathologies, and the
  // laboratories have none.
  EXPECT_FALSE(controller_->hasArchived());
}

TEST_F(CatalogsTest, AnEditThatChangesNothingAsksNoUpdateButRefreshes) {
  const auto item = added(CatalogKind::laboratory, QStringLiteral("Arthrex"));
  // Taken after the add, whose own refresh has already raised the count.
  const int lists = catalogs_->lists;
  // The same label means there is nothing to send, so no update call is made, but the store is
  // still refreshed: six more list calls, the number one refresh takes.
  ASSERT_TRUE(await(controller_->edit(item, CatalogEdit{item.label()})));
  EXPECT_EQ(catalogs_->updates, 0);
  EXPECT_EQ(catalogs_->lists, lists + 6);
  // A different label makes exactly one update, and the list shows it by the time the future is
  // done.
  ASSERT_TRUE(await(controller_->edit(item, CatalogEdit{QStringLiteral("Smith")})));
  EXPECT_EQ(catalogs_->updates, 1);
  EXPECT_EQ(labels(), QStringList{QStringLiteral("Smith")});
}

TEST_F(CatalogsTest, MergingCountsTheProceduresAndDeletingAnUnusedValueWorks) {
  const auto kept = added(CatalogKind::pathology, QStringLiteral("Gonarthrose"));
  const auto merged = added(CatalogKind::pathology, QStringLiteral("Arthrose du genou"));
  // A value is not offered as its own target, so of two pathologies one remains.
  const auto targets = controller_->mergeTargets(merged);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].id(), kept.id());
  // The first argument disappears and the second stays. The result counts the procedures the core
  // changed, here zero because none uses the value.
  const auto count = await(controller_->merge(merged, kept));
  ASSERT_TRUE(count) << describe(count.error()).toStdString();
  EXPECT_EQ(*count, 0u);
  EXPECT_EQ(labels(), QStringList{QStringLiteral("Gonarthrose")});
  // The kept value can be deleted since no procedure uses it, and the list is then really empty,
  // which selects the text for a kind without values.
  ASSERT_TRUE(await(controller_->remove(kept)));
  EXPECT_TRUE(labels().isEmpty());
  EXPECT_EQ(controller_->emptyText(),
            QStringLiteral("Aucune valeur pour l\u2019instant. Les valeurs ajoutées depuis le "
                           "journal apparaissent ici."));
  // The core's refusal of an empty label reaches the caller.
  const auto refused = await(controller_->add(QStringLiteral("  ")));
  ASSERT_FALSE(refused);
  // The error can hold other kinds of failure than the core's own, in which case get_if gives
  // null; hence the check before its code is read. A label of spaces alone counts as missing.
  const auto* error = std::get_if<CoreError>(&refused.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->code(), CoreErrorCode::catalogLabelRequired);
}

// A value used by procedures offers no deletion, and merging it says how
// many procedures the core changed: none, one, two.
TEST_F(CatalogsTest, AValueInUseIsNotDeletableAndItsMergeCountsItsProcedures) {
  using procedure_editor::ProcedureField;
  const auto kept = added(CatalogKind::pathology, QStringLiteral("Gonarthrose"));
  // Serves as the template for each procedure saved below, with only its pathologies filled in.
  const auto blank = await(procedures_->blank());
  ASSERT_TRUE(blank);
  struct Case {
    int procedures;
    QString said;
  };
  // The three rounds cover the three wordings: no count at zero, the singular "1 intervention mise
  // à jour", and the plural from two on.
  for (const auto& [uses, said] :
       std::vector<Case>{{0, QStringLiteral("Valeurs fusionnées")},
                         {1, QStringLiteral("Valeurs fusionnées, 1 intervention mise à jour")},
                         {2, QStringLiteral("Valeurs fusionnées, 2 interventions mises à jour")}}) {
    SCOPED_TRACE(uses);
    // Each round makes its own value, as the merge at the end of the round removes it. The number
    // in the label keeps it distinct.
    const auto merged = added(CatalogKind::pathology, QStringLiteral("Valeur %1").arg(uses));
    for (int i = 0; i < uses; ++i) {
      const auto input = procedure_editor::withValue(*blank, ProcedureField::pathologies,
                                                     QStringList{merged.id()});
      ASSERT_TRUE(input);
      // A new id for each save makes separate procedures; saving twice under one id would not give
      // two uses.
      ASSERT_TRUE(await(procedures_->save(*procedures_->newProcedureId(), *input)));
    }
    // The procedures were saved past the store, so its items still carry the old use counts.
    // Without this refresh the used values would still look deletable.
    ASSERT_TRUE(await(store_->refresh()));
    // Reports a missing row as a failure and returns a value all the same: the ASSERT macros
    // return without one and so cannot be used in a lambda that gives a bool.
    const auto deletable = [&](const QString& id) {
      for (const auto& row : controller_->rows()) {
        const auto value = row.value<CatalogValueRow>();
        if (value.id == id) return value.deletable;
      }
      ADD_FAILURE() << "no row " << id.toStdString();
      return false;
    };
    // Only the round without procedures may offer deletion; a value in use has to be merged
    // instead.
    EXPECT_EQ(deletable(merged.id()), uses == 0);

    QString shown;
    // The slot writes to this round's `shown`, so it is disconnected before the round ends; left
    // connected, the next message would write to a string that no longer exists.
    auto connection = QObject::connect(controller_.get(), &CatalogsController::message,
                                       [&](const QString& text) { shown = text; });
    // Returns before the merge is done; the message that follows is both the sign of its end and
    // the text under test.
    controller_->mergeInto(merged.id(), kept.id());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 30000));
    QObject::disconnect(connection);
    EXPECT_EQ(shown, said);
  }
  // Only the kept value is left.
  ASSERT_TRUE(await(store_->refresh()));
  // Three values were merged away in turn, and the target outlived every merge.
  EXPECT_EQ(labels(), QStringList{QStringLiteral("Gonarthrose")});
}

TEST_F(CatalogsTest, TheShippedNomenclatureCard) {
  // These texts come from the nomenclature shipped with the app, so replacing it with another
  // edition means updating them here. The count is grouped with a narrow no-break space.
  EXPECT_EQ(controller_->referenceHeading(),
            QStringLiteral("Version 81 · applicable au 01/01/2026"));
  EXPECT_EQ(
      controller_->referenceCaption(),
      QStringLiteral("8\u202F257 actes · Version fournie avec l\u2019app · Tarifs disponibles "
                     "depuis le 01/01/2025"));
  EXPECT_FALSE(controller_->referenceImported());
  // The linked acts of a surgery type show by their codes.
  const auto act = await(store_->addReferenceAct(QStringLiteral("NFFC004")));
  ASSERT_TRUE(act);
  controller_->selectKind(CatalogKind::surgeryType);
  // Links the same act twice on purpose. Duplicates are kept, so the codes below must list it
  // twice as well.
  ASSERT_TRUE(await(controller_->add(QStringLiteral("Arthroscopie"), {act->id(), act->id()})));
  ASSERT_EQ(controller_->items().size(), 1u);
  EXPECT_EQ(controller_->linkedCodes(controller_->items()[0]),
            (QStringList{QStringLiteral("NFFC004"), QStringLiteral("NFFC004")}));
}

// Each step tells the properties it changes and no others: a filter its
// text, the rows and the empty text; the same filter again nothing; a kind
// everything of the kind's list; a new value the chips and rows; a reset
// of the nomenclature its card as well.
TEST_F(CatalogsTest, EachStepNotifiesOnlyWhatItChanges) {
  // Added before the recorder is attached, so its own notifications are not counted in the first
  // step.
  const auto gonarthrose = added(CatalogKind::pathology, QStringLiteral("Gonarthrose"));
  tavrel::testing::NotifiedProperties notified(controller_.get());
  // A step is a name for the failure message, an action, and the properties it must announce,
  // separated by spaces. The actions return void, which the ASSERT macros inside them need.
  struct Step {
    const char* what;
    std::function<void()> run;
    std::string expected;
  };
  // The steps run in order on one controller and build on each other: "same filter" expects
  // nothing only because the step before it set that filter, and "new value" adds a tag because
  // the kind was just changed.
  const Step steps[] = {
      {"filter", [&] { controller_->setFilter(QStringLiteral("gon")); }, "filter rows emptyText"},
      {"same filter", [&] { controller_->setFilter(QStringLiteral("gon")); }, ""},
      {"archived shown", [&] { controller_->setShowArchived(true); }, "showArchived rows"},
      {"archived shown again", [&] { controller_->setShowArchived(true); }, ""},
      {"other kind", [&] { controller_->selectKind(CatalogKind::tag); },
       "kind kindLabel filter hasArchived chips rows emptyText"},
      {"new value", [&] { ASSERT_TRUE(await(controller_->add(QStringLiteral("Urgent")))); },
       "hasArchived chips rows"},
      {"reset reference", [&] { ASSERT_TRUE(await(controller_->resetReference())); },
       "hasArchived chips rows referenceLoaded referenceHeading referenceCaption "
       "referenceImported"},
  };
  for (const Step& step : steps) {
    step.run();
    // take() hands over the names gathered since the last call and starts afresh, so each step is
    // judged by itself. A name means that a notification was sent, not that the value differs:
    // hasArchived is announced for the new kind although it is false before and after.
    EXPECT_EQ(notified.take(), step.expected) << step.what;
  }
  // The merge targets are the kit's choice options: the id and the text.
  const auto merged = added(CatalogKind::pathology, QStringLiteral("Arthrose du genou"));
  // Adding the second pathology has switched the controller back from the tags. The value to be
  // merged is left out of its own options, so only the first pathology is offered, shown by its
  // display text.
  const QVariantList options = controller_->mergeOptions(merged.id());
  ASSERT_EQ(options.size(), 1);
  EXPECT_EQ(options[0].value<design_system::ChoiceOption>(),
            (design_system::ChoiceOption{gonarthrose.id(), gonarthrose.display()}));
}

}  // namespace
}  // namespace tavrel::client::catalogs

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Created after gtest has taken its own flags out of argv and before any test needs the event
  // loop.
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
