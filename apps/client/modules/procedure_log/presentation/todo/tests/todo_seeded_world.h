#pragma once

// The to-do tests on the seeder's sealed rules nomenclature, dated
// 01/03/2026, a sector-two surgeon's profile stored, and five patients
// saved by the client calls: DURAND without acts, MARTIN priced at 100 €
// and unpaid, PETIT paid without follow-up, BERNARD with an incompatible
// pair, LEROY with an 80 € over-fee and no estimate. The target defines
// TAVREL_SEED_REFERENCE (the seeder's path).
#include "client/modules/procedure_log/data/billing_profile_store.h"
#include "client/testing/shell/todo_test_world.h"
#include "seed_reference/seeded_vault.h"

namespace tavrel::client::todo::testing {

template <class World>
class Seeded : public World {
 protected:
  using F = procedure_editor::ProcedureField;

  void openVault() override {
    const auto seeded = tavrel::testing::seedReference(this->data_.path());
    ASSERT_TRUE(seeded) << "the seeder failed";
    this->startCore();
    if (this->HasFatalFailure()) return;
    const auto opened = await(
        bridge::unlock(seeded->pin, std::make_shared<const QByteArray>(seeded->deviceSecret)));
    ASSERT_TRUE(opened) << bridge::describe(opened.error()).toStdString();
  }

  void populate() override {
    const auto profile = await(this->profileStore_->save(
        bridge::BillingProfile(bridge::Specialty::surgeryObstetrics, bridge::ConventionSector::two,
                               bridge::PracticeOption::none)));
    ASSERT_TRUE(profile) << bridge::describe(profile.error()).toStdString();
    durand_ = this->save(QStringLiteral("DURAND"), QDate(2026, 2, 25)).id();
    martin_ =
        this->save(QStringLiteral("MARTIN"), QDate(2026, 1, 15), acts({act("AAAA001")}, 0)).id();
    petit_ =
        this->save(QStringLiteral("PETIT"), QDate(2025, 12, 1), acts({act("AAAA002")}, 0, true))
            .id();
    bernard_ = this->save(QStringLiteral("BERNARD"), QDate(2026, 2, 20),
                          acts({act("INCA001"), act("INCB001")}, 0))
                   .id();
    leroy_ =
        this->save(QStringLiteral("LEROY"), QDate(2026, 2, 25), acts({act("AAAA003")}, 8000)).id();
  }

  // The catalog item of a reference act, added as the acts picker does.
  static QString act(const char* code) {
    const auto item = await(bridge::addReferenceAct(QString::fromLatin1(code)));
    EXPECT_TRUE(item) << code;
    return item ? item->id() : QString();
  }
  static std::function<bridge::ProcedureInput(bridge::ProcedureInput)> acts(QStringList ids,
                                                                            qint64 overFee,
                                                                            bool settled = false) {
    return [ids, overFee, settled](bridge::ProcedureInput input) {
      std::vector<bridge::BilledActInput> list;
      for (const QString& id : ids)
        list.push_back(bridge::BilledActInput(id, std::nullopt, std::nullopt, QString(),
                                              std::nullopt, std::nullopt));
      input = World::with(input, F::acts, QVariant::fromValue(bridge::makeList(std::move(list))));
      input = World::with(input, F::overFee, overFee);
      return World::with(input, F::settled, settled);
    };
  }

  QString durand_, martin_, petit_, bernard_, leroy_;
};

}  // namespace tavrel::client::todo::testing
