// The acts picker's state on the real core: the offers as the query and
// the selection change, what each pick adds, Backspace, the custom code's
// dialog request and a failed nomenclature search.
#include "client/modules/procedure_log/presentation/catalogs/acts_picker_model.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "client/foundation/repositories/catalog_repository.h"
#include "client/foundation/repositories/procedure_log_repository.h"
#include "client/modules/procedure_log/presentation/billing/tests/core_fixture.h"
#include "client/testing/gathered/test_main.h"

namespace tavrel::client::catalogs {
namespace {

using testing::await;
using testing::settle;

class SearchFailingRepository : public repositories::CoreCatalogRepository {
 public:
  bool failSearch = false;
  QFuture<Result<List<ReferenceAct>>> searchReference(
      const QString& text, quint32 limit, const std::optional<CalendarDate>& at) override {
    if (!failSearch) return CoreCatalogRepository::searchReference(text, limit, at);
    QPromise<Result<List<ReferenceAct>>> refused;
    refused.start();
    refused.addResult(tavrel::make_unexpected(bridge::CallError(bridge::CoreFailure{})));
    refused.finish();
    return refused.future();
  }
};

QStringList sources(const ActsPickerModel& model) {
  QStringList out;
  for (const auto& o : model.currentOptions()) {
    out.append((o.source == ActSource::own         ? QStringLiteral("own:")
                : o.source == ActSource::reference ? QStringLiteral("ccam:")
                                                   : QStringLiteral("custom:")) +
               (o.source == ActSource::custom ? o.typed : o.code));
  }
  return out;
}

class ActsPickerModelTest : public testing::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    procedures_ = std::make_shared<repositories::CoreProcedureLogRepository>(monitor_, changes_);
    store_ = std::make_unique<CatalogStore>(catalogs_, procedures_);
    QSignalSpy loaded(store_.get(), &CatalogStore::changed);
    ASSERT_TRUE(loaded.wait(30000));
    model_.setStore(store_.get());
    model_.setDate(QDate(2025, 3, 14));
  }

  CatalogItem ownAct(const QString& label, const QString& code) {
    const auto item = await(store_->ensure(CatalogKind::codification, label, code));
    EXPECT_TRUE(item) << bridge::describe(item.error()).toStdString();
    return *item;
  }

  // The offers once the nomenclature's answer (if any) is in.
  QStringList offersFor(const QString& query) {
    QSignalSpy changed(&model_, &ActsPickerModel::optionsChanged);
    model_.setQuery(query);
    if (!query.trimmed().isEmpty()) changed.wait(2000);
    settle();
    return sources(model_);
  }

  std::shared_ptr<SearchFailingRepository> catalogs_ = std::make_shared<SearchFailingRepository>();
  std::shared_ptr<repositories::CoreProcedureLogRepository> procedures_;
  std::unique_ptr<CatalogStore> store_;
  ActsPickerModel model_;
};

TEST_F(ActsPickerModelTest, OffersOwnActsThenTheNomenclatureThenACustomCode) {
  const CatalogItem knee =
      ownAct(QStringLiteral("Arthroscopie du genou"), QStringLiteral("NFFC004"));
  model_.useActiveActs();
  EXPECT_EQ(offersFor(QString()), QStringList{QStringLiteral("own:NFFC004")});

  // Selected once: offered again only with a query, noted.
  model_.setSelection({knee.id()});
  EXPECT_TRUE(offersFor(QString()).isEmpty());
  const QStringList searched = offersFor(QStringLiteral("  NFFC  "));
  ASSERT_FALSE(searched.isEmpty());
  EXPECT_EQ(searched.first(), QStringLiteral("own:NFFC004"));
  EXPECT_EQ(model_.currentOptions().front().note, QStringLiteral("Déjà ajouté"));
  EXPECT_EQ(searched.last(), QStringLiteral("custom:NFFC"));
  // The user's own code is never offered again from the nomenclature.
  EXPECT_FALSE(searched.contains(QStringLiteral("ccam:NFFC004")));

  // Selected twice: not offered at all.
  model_.setSelection({knee.id(), knee.id()});
  EXPECT_FALSE(offersFor(QStringLiteral("genou")).contains(QStringLiteral("own:NFFC004")));
}

// The shipped nomenclature's answer to "ménisc": the four méniscectomies
// first, then the other matches (the ménisque repairs among them), twelve
// at most, then the custom entry.
TEST_F(ActsPickerModelTest, TheMeniscectomiesLeadTheNomenclaturesOffers) {
  // The own acts and the custom entry show at once; the nomenclature's
  // offers follow with the core's first search, which can take seconds on
  // a loaded or instrumented build.
  model_.setQuery(QStringLiteral("ménisc"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !sources(model_).filter(QStringLiteral("ccam:")).isEmpty(); }, 30000));
  settle();
  const QStringList offers = sources(model_);
  QStringList reference;
  for (const QString& offer : offers)
    if (offer.startsWith(QStringLiteral("ccam:"))) reference << offer.mid(5);
  ASSERT_GE(reference.size(), 8);
  EXPECT_LE(reference.size(), 12);
  EXPECT_EQ(reference.mid(0, 4),
            (QStringList{QStringLiteral("NFFA003"), QStringLiteral("NFFA001"),
                         QStringLiteral("NFFC004"), QStringLiteral("NFFC003")}));
  for (const char* repair : {"NFEA002", "NFEC002", "NFEA001", "NFEC001"})
    EXPECT_TRUE(reference.mid(4).contains(QString::fromLatin1(repair))) << repair;
  EXPECT_EQ(offers.last(), QStringLiteral("custom:ménisc"));
}

TEST_F(ActsPickerModelTest, EachPickEndsAsOneAddedIdAndAnEmptyQuery) {
  const CatalogItem knee =
      ownAct(QStringLiteral("Arthroscopie du genou"), QStringLiteral("NFFC004"));
  model_.useActiveActs();
  QSignalSpy added(&model_, &ActsPickerModel::actAdded);
  offersFor(QStringLiteral("genou"));
  model_.pick(0);
  ASSERT_EQ(added.count(), 1);
  EXPECT_EQ(added.takeFirst().at(0).toString(), knee.id());
  EXPECT_TRUE(model_.query().isEmpty());

  // The custom entry asks for the dialog: a code-shaped text as code,
  // anything else as label.
  QSignalSpy asked(&model_, &ActsPickerModel::customActRequested);
  offersFor(QStringLiteral("zzzz123"));
  model_.pick(static_cast<int>(model_.currentOptions().size()) - 1);
  ASSERT_EQ(asked.count(), 1);
  EXPECT_EQ(asked.at(0).at(0).toString(), QStringLiteral("ZZZZ123"));
  EXPECT_EQ(asked.at(0).at(1).toString(), QString());
  offersFor(QStringLiteral("zzz1234"));
  model_.pick(static_cast<int>(model_.currentOptions().size()) - 1);
  EXPECT_EQ(asked.at(1).at(0).toString(), QString());
  EXPECT_EQ(asked.at(1).at(1).toString(), QStringLiteral("zzz1234"));
  EXPECT_EQ(added.count(), 0);

  // The dialog's answer makes the act in the user's acts, then adds it.
  QSignalSpy focus(&model_, &ActsPickerModel::focusRequested);
  model_.saveCustomAct(QStringLiteral("Geste maison"), QStringLiteral("ZZZZ123"));
  ASSERT_TRUE(added.wait(30000));
  const auto made = store_->byId(added.at(0).at(0).toString());
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->code(), std::optional<QString>(QStringLiteral("ZZZZ123")));
  EXPECT_EQ(focus.count(), 1);

  // A refused custom act is reported and adds nothing.
  QSignalSpy failed(&model_, &ActsPickerModel::failed);
  model_.saveCustomAct(QStringLiteral("   "), QString());
  ASSERT_TRUE(failed.wait(30000));
  EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
  EXPECT_EQ(added.count(), 1);
}

TEST_F(ActsPickerModelTest, BackspaceRemovesTheLastActOnlyFromAnEmptyQuery) {
  QSignalSpy removed(&model_, &ActsPickerModel::removeLastRequested);
  // Nothing selected: the key goes on to the field.
  EXPECT_FALSE(model_.backspace());
  model_.setSelection({QStringLiteral("a"), QStringLiteral("b")});
  model_.setQuery(QStringLiteral("x"));
  EXPECT_FALSE(model_.backspace());
  model_.setQuery(QString());
  EXPECT_TRUE(model_.backspace());
  EXPECT_EQ(removed.count(), 1);
}

TEST_F(ActsPickerModelTest, AFailedSearchStillOffersOwnActsAndTheCustomEntry) {
  ownAct(QStringLiteral("Arthroscopie du genou"), QStringLiteral("NFFC004"));
  model_.useActiveActs();
  catalogs_->failSearch = true;
  QSignalSpy failed(&model_, &ActsPickerModel::failed);
  EXPECT_EQ(offersFor(QStringLiteral("genou")),
            (QStringList{QStringLiteral("own:NFFC004"), QStringLiteral("custom:genou")}));
  EXPECT_EQ(failed.count(), 0);
}

TEST_F(ActsPickerModelTest, ChipsFollowUseAndSelection) {
  const CatalogItem knee =
      ownAct(QStringLiteral("Arthroscopie du genou"), QStringLiteral("NFFC004"));
  // An act no procedure uses is never a chip.
  model_.useActiveActs();
  EXPECT_TRUE(model_.suggestions().isEmpty());
  std::vector<CatalogItem> ranked = {CatalogItem(
      knee.id(), knee.kind(), knee.label(), knee.code(), knee.actIds(), knee.color(),
      knee.display(), false, 3, knee.inReference(), knee.officialLabel(), knee.price())};
  model_.setRankedActs(ranked);
  ASSERT_EQ(model_.suggestions().size(), 1);
  QSignalSpy added(&model_, &ActsPickerModel::actAdded);
  model_.pickSuggestion(0);
  EXPECT_EQ(added.count(), 1);
  model_.setSelection({knee.id()});
  EXPECT_TRUE(model_.suggestions().isEmpty());
}

}  // namespace
}  // namespace tavrel::client::catalogs

TAVREL_TEST_MAIN(argc, argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
