// The to-do services over a real store file: the payment delay setting,
// the row of one procedure, and the listing read from the stores.
#include "modules/procedure_log/application/attention_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "documents_fixture.h"
#include "entry_fixture.h"
#include "foundation/documents/document_registry.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_services.h"
#include "modules/procedure_log/infrastructure/records/procedure_log_stores.h"
#include "session_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::ymd;

// Builds the services over a store of its own for each test: the registry is opened on the store,
// and the services on the documents of that registry. What one test saves is therefore not seen by
// the next.
class AttentionServices : public ::testing::Test {
 protected:
  AttentionServices() {
    auto registry =
        open_document_registry(kSessionDocuments, store_.store(), core::testing::device_actor(5));
    // EXPECT is used because the ASSERT macros return from the function, which a constructor
    // doesn't allow.
    EXPECT_TRUE(registry);
    registry_ = std::make_shared<const DocumentRegistry>(std::move(*registry));
    services_ =
        assemble_procedure_log_services(open_procedure_log_documents(*registry_), store_.store(),
                                        std::make_shared<const core::testing::FixedClock>());
  }
  const ProcedureLogServices& services() { return *services_; }

  // Declared first and so destroyed last, after the services and the registry that were opened on
  // it.
  core::testing::DeviceStore store_;
  std::shared_ptr<const DocumentRegistry> registry_;
  std::optional<ProcedureLogServices> services_;
};

TEST_F(AttentionServices, PaymentDelayReadsAndRefusals) {
  // Nothing has been stored yet, so the reading gives the default of 15 days.
  auto initial = payment_delay(services());
  ASSERT_TRUE(initial);
  EXPECT_EQ(*initial, 15);
  // Writes to the profile store directly, past the range check of store_payment_delay. A stored
  // 400 is above the limit of 365 and reads as the default of 15.
  ASSERT_TRUE(services().stores.profile->set_payment_delay_days(400));
  EXPECT_EQ(payment_delay(services()).value_or(0), 15);

  auto longest = store_payment_delay(services(), 365);
  ASSERT_TRUE(longest);
  EXPECT_EQ(*longest, 365);
  // Zero is a valid delay, meaning that payment is expected on the day of the surgery, and must
  // not be taken for a missing setting.
  auto same_day = store_payment_delay(services(), 0);
  ASSERT_TRUE(same_day);
  EXPECT_EQ(*same_day, 0);

  auto refused = store_payment_delay(services(), 366);
  ASSERT_FALSE(refused);
  EXPECT_EQ(core_error_from_procedure_log(std::move(refused).error()).code,
            CoreErrorCode::invalidInput);
  // The refused 366 leaves the last accepted value in place. The fallback of 99 keeps a failed
  // read from passing as the stored 0.
  EXPECT_EQ(payment_delay(services()).value_or(99), 0);
}

TEST_F(AttentionServices, RowOfOneProcedure) {
  // The result has two levels: the outer one tells whether the reading worked, the inner one
  // whether there is such a procedure. An unknown id is a successful reading with no row.
  auto unknown = attention_for_procedure(services(), id(9));
  ASSERT_TRUE(unknown);
  EXPECT_FALSE(*unknown);

  // Operated today with an act and an over-fee, followed up: nothing to do,
  // but the row is there.
  EntryContent quiet;
  // The same day as the fixed clock's, so the default payment delay of 15 days has not run out.
  quiet.surgery_date = ymd(2026, 12, 15);
  quiet.acts = {EntryAct{id(1), {}, {}, {}, {}, {}}};
  quiet.over_fee = 0;
  quiet.follow_up_notes = "revu";
  ASSERT_TRUE(store_procedure(services(), id(2), quiet));
  auto row = attention_for_procedure(services(), id(2));
  // Both levels are checked before the row is dereferenced below.
  ASSERT_TRUE(row && *row);
  EXPECT_TRUE((*row)->row.active.empty());
  EXPECT_TRUE((*row)->row.ignored.empty());
  EXPECT_EQ((*row)->today, ymd(2026, 12, 15));

  EntryContent empty;
  // 14 days before today, one short of the payment delay, and with no act entered. The billing
  // filter must list it and leave out the complete procedure 2.
  empty.surgery_date = ymd(2026, 12, 1);
  ASSERT_TRUE(store_procedure(services(), id(3), empty));
  auto listed = collect_attention(services(), AttentionFilter::billing);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->listing.rows.size(), 1u);
  EXPECT_EQ(listed->listing.rows[0].row.entry.id, id(3));
  EXPECT_FALSE(listed->profile_set);

  ASSERT_TRUE(remove_procedure(services(), id(3)));
  // A removed procedure answers like an unknown one: no error and no row.
  auto deleted = attention_for_procedure(services(), id(3));
  ASSERT_TRUE(deleted);
  EXPECT_FALSE(*deleted);
  // Only the complete procedure is left, so the counters fall back to their defaults.
  auto after = collect_attention(services(), AttentionFilter::all, false);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->listing.counts, AttentionCounts{});
}

}  // namespace
}  // namespace tavrel::core::procedure_log
