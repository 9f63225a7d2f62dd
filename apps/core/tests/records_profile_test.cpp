// The profile and favourite-chapter stores: defaults, the accepted and
// refused stored texts, writes that remove keys, and writes that change
// nothing.
#include <gtest/gtest.h>

#include "modules/procedure_log/infrastructure/records/favorite_chapter_records.h"
#include "modules/procedure_log/infrastructure/records/profile_records.h"
#include "records_fixture.h"

namespace tavrel::core {
namespace {

using namespace procedure_log;
using testing::date;
using testing::RecordsDocument;

// Drives the profile and favourite-chapter stores against documents that also receive raw root
// values, then checks both what the stores read back and what their writes leave behind. The raw
// writes and the store go through the same handle, so a store made before a value is planted still
// sees it. Counting announcements empties the receiver, so a test drains it first and then
// measures just the writes that follow. A write that changes nothing shows up as zero
// announcements.
void put_root(RecordsDocument& doc, std::string_view key, crdt::ScalarValue value) {
  doc.plant([&](const crdt::Document&, crdt::Transaction& tx) -> Expected<void, DocumentError> {
    if (!tx.put(crdt::ObjId::root(), key, value))
      return make_unexpected(DocumentError::crdt("plant"));
    return {};
  });
}

TEST(RecordsProfile, FreshDocumentGivesTheDefaults) {
  RecordsDocument profile("procedure_log.profile");
  auto store = make_profile_records(profile.handle());
  EXPECT_EQ(*store->billing_profile(), std::nullopt);
  EXPECT_EQ(*store->redevance(), RedevanceSchedule{});
  EXPECT_EQ(*store->optam_engagement(), EngagementSchedule{});
  EXPECT_EQ(*store->payment_delay_days(), 15);
}

TEST(RecordsProfile, StoredTextsAcceptedAndRefused) {
  struct Row {
    const char* key;
    const char* text;
    bool accepted;
  };
  // The first word of a redevance text is the base amount, and the rest are date:amount changes.
  // Their order is free, but a repeated date, a date without zero padding, a leading zero or a
  // plus sign refuses the text. Extra spaces and tabs between billing words are tolerated, while a
  // fourth word or a capital letter is not.
  const std::vector<Row> rows = {
      {"billing_profile", "anesthesia sector_2 optam_co", true},
      {"billing_profile", "anesthesia sector_2 optam_aco", true},
      {"billing_profile", "  surgery_obstetrics\tsector_1  none ", true},
      {"billing_profile", "other not_contracted optam", false},
      {"billing_profile", "other sector_1 none none", false},
      {"billing_profile", "Other sector_1 none", false},
      {"billing_profile", "pediatrics sector_1 optam_co", false},
      {"redevance", "1250 2025-01-01:1300", true},
      {"redevance", "1250 2026-01-01:1400 2025-01-01:1300", true},
      {"redevance", "01250", false},
      {"redevance", "+1250", false},
      {"redevance", "10001", false},
      {"redevance", "0 2101-01-01:5", false},
      {"redevance", "0 2025-01-01:5 2025-01-01:6", false},
      {"redevance", "0 2025-1-5:5", false},
      {"optam_engagement", "2024-01-01:5000/3000 2023-01-01:4000/2000", true},
      {"optam_engagement", "2024-01-01:10001/3000", false},
      {"optam_engagement", "2024-01-01:5000", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.key) + " = " + row.text);
    // A new document per row keeps a value planted by an earlier row from deciding this one.
    RecordsDocument profile("procedure_log.profile");
    auto store = make_profile_records(profile.handle());
    put_root(profile, row.key, crdt::ScalarValue::str(row.text));
    if (std::string_view(row.key) == "billing_profile") {
      EXPECT_EQ(store->billing_profile()->has_value(), row.accepted);
    } else if (std::string_view(row.key) == "redevance") {
      // A refused text reads as the default schedule and not as an error, so an accepted row must
      // hold something other than the default; here those rows start at 1250.
      EXPECT_EQ(*store->redevance() != RedevanceSchedule{}, row.accepted);
    } else {
      EXPECT_EQ(!store->optam_engagement()->steps.empty(), row.accepted);
    }
  }
  // 25 changes is one too many.
  std::string many = "0";
  // Days 1 to 25 give distinct, padded dates such as 2025-01-09:1, so neither the duplicate rule
  // nor the date format can cause the refusal.
  for (int d = 1; d <= 25; ++d)
    many += " 2025-01-" + std::string(d < 10 ? "0" : "") + std::to_string(d) + ":1";
  RecordsDocument profile("procedure_log.profile");
  put_root(profile, "redevance", crdt::ScalarValue::str(many));
  // The whole text is dropped; keeping the first 24 changes would not equal the default.
  EXPECT_EQ(*make_profile_records(profile.handle())->redevance(), RedevanceSchedule{});
}

TEST(RecordsProfile, WritesStoreTheTextsAndRemoveDefaultValues) {
  RecordsDocument profile("procedure_log.profile");
  auto store = make_profile_records(profile.handle());
  // Reads the raw text past the store, which shows the exact stored form and tells a missing key
  // (nullopt) from a default.
  auto root_string = [&](std::string_view key) {
    return testing::with_document(profile.handle(), [&](DocumentState& state) {
      return *read_doc_string(state.document, crdt::ObjId::root(), key);
    });
  };
  // Written with its words even though the combination is refused on reading.
  ASSERT_TRUE(store->set_billing_profile(
      {Specialty::other, ConventionSector::notContracted, PracticeOption::optam}));
  EXPECT_EQ(root_string("billing_profile"), "other not_contracted optam");
  EXPECT_EQ(*store->billing_profile(), std::nullopt);
  const BillingProfile anesthesia{Specialty::anesthesia, ConventionSector::two,
                                  PracticeOption::optamAco};
  ASSERT_TRUE(store->set_billing_profile(anesthesia));
  // optamAco is written with the word optam_co, and that word reads back as optamAco.
  EXPECT_EQ(root_string("billing_profile"), "anesthesia sector_2 optam_co");
  EXPECT_EQ(*store->billing_profile(), anesthesia);

  (void)profile.announcements();
  // The key is absent and the value is the default, so there is nothing to remove and no edit is
  // announced.
  ASSERT_TRUE(store->set_redevance(RedevanceSchedule{}));
  EXPECT_EQ(profile.announcements(), 0);
  put_root(profile, "redevance", crdt::ScalarValue::str("1250 2026-01-01:1400 2025-01-01:1300"));
  auto read = *store->redevance();
  // The planted changes are out of date order. Writing back the schedule just read still replaces
  // the text, now sorted by date.
  ASSERT_TRUE(store->set_redevance(read));
  EXPECT_EQ(root_string("redevance"), "1250 2025-01-01:1300 2026-01-01:1400");
  ASSERT_TRUE(store->set_redevance(RedevanceSchedule{}));
  EXPECT_EQ(root_string("redevance"), std::nullopt);

  EngagementSchedule steps;
  steps.steps[date(2024, 1, 1)] = {5000, 3000};
  ASSERT_TRUE(store->set_optam_engagement(steps));
  EXPECT_EQ(root_string("optam_engagement"), "2024-01-01:5000/3000");
  EXPECT_EQ(*store->optam_engagement(), steps);

  // The write of 400 succeeds, but reading then gives the default 15, while 365 is read back as
  // stored.
  ASSERT_TRUE(store->set_payment_delay_days(400));
  EXPECT_EQ(*store->payment_delay_days(), 15);
  ASSERT_TRUE(store->set_payment_delay_days(365));
  EXPECT_EQ(*store->payment_delay_days(), 365);
  ASSERT_TRUE(store->set_payment_delay_days(15));
  // The store would answer 15 with or without the key, so the document itself is asked whether the
  // key is gone.
  EXPECT_EQ(testing::with_document(profile.handle(),
                                   [](DocumentState& state) {
                                     return *read_doc_int(state.document, crdt::ObjId::root(),
                                                          "payment_delay_days");
                                   }),
            std::nullopt);

  ASSERT_TRUE(store->clear());
  EXPECT_EQ(*store->billing_profile(), std::nullopt);
  EXPECT_EQ(*store->optam_engagement(), EngagementSchedule{});
}

TEST(RecordsProfile, ClearLeavesValuesOfAnotherType) {
  RecordsDocument profile("procedure_log.profile");
  // Each value has a different type from the one the store uses under that key, so clear finds
  // nothing of its own to remove and makes no edit.
  put_root(profile, "billing_profile", crdt::ScalarValue::integer(1));
  put_root(profile, "redevance", crdt::ScalarValue::integer(2));
  put_root(profile, "optam_engagement", crdt::ScalarValue::timestamp(3));
  put_root(profile, "payment_delay_days", crdt::ScalarValue::str("30"));
  (void)profile.announcements();
  auto store = make_profile_records(profile.handle());
  ASSERT_TRUE(store->clear());
  EXPECT_EQ(profile.announcements(), 0);
  // The text "30" is not converted to a number, so the default applies.
  EXPECT_EQ(*store->payment_delay_days(), 15);
}

TEST(RecordsFavorites, KeysAreReadNumericallyAndWritesChangeOnlyWhatDiffers) {
  RecordsDocument favorites("procedure_log.favorites");
  auto store = make_favorite_chapter_records(favorites.handle());
  EXPECT_TRUE(store->favorite_chapters().empty());
  // Only 0 and 4294967295 count here. The others have no digits, a sign, a trailing letter, a
  // number one past the 32-bit maximum, or a different prefix.
  for (const char* key : {"chapter:", "chapter:-1", "chapter:1a", "chapter:4294967296", "chapter:0",
                          "chapter:4294967295", "chapters:5"}) {
    put_root(favorites, key, crdt::ScalarValue::integer(1));
  }
  // The key alone makes a chapter a favourite when reading, whatever the type of its value.
  put_root(favorites, "chapter:7", crdt::ScalarValue::str("yes"));
  (void)favorites.announcements();
  ASSERT_TRUE(store->set_favorite(10, true));
  ASSERT_TRUE(store->set_favorite(2, true));
  EXPECT_EQ(store->favorite_chapters(), (std::set<std::uint32_t>{0, 2, 7, 10, 4294967295u}));
  EXPECT_EQ(favorites.announcements(), 2);

  // Baseline for the calls below, which ask for a state that already holds and so must add no
  // stored chunk.
  const auto chunks = favorites.chunks();
  ASSERT_TRUE(store->set_favorite(10, true));
  ASSERT_TRUE(store->set_favorite(12, false));
  // Only an integer is removed: chapter 7 holds a text.
  ASSERT_TRUE(store->set_favorite(7, false));
  ASSERT_TRUE(store->add_favorites({}));
  ASSERT_TRUE(store->add_favorites({2, 10}));
  EXPECT_EQ(favorites.chunks(), chunks);
  EXPECT_EQ(favorites.announcements(), 0);

  // The repeated 30 is written once and both chapters share one edit: one announcement, two
  // operations.
  ASSERT_TRUE(store->add_favorites({30, 31, 30}));
  EXPECT_EQ(favorites.announcements(), 1);
  EXPECT_EQ(favorites.last_change_ops(), 2u);
  // Chapter 2 holds an integer written by the store, so it goes, while 7 with its text stays.
  ASSERT_TRUE(store->set_favorite(2, false));
  EXPECT_EQ(store->favorite_chapters(), (std::set<std::uint32_t>{0, 7, 10, 30, 31, 4294967295u}));
}

}  // namespace
}  // namespace tavrel::core
