// The catalog operations through the bridge's dispatch, as the user
// interface calls them: arguments and the item record in their wire form,
// on a real store with an unlocked vault.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/vault.h"
#include "bridge_port_fixture.h"
#include "sync_reply_reader.h"
#include "vault_fixture.h"

namespace tavrel::core {
namespace {

using testing::async_call;
using testing::error_code_of;
using testing::Message;
using testing::ReplyReader;
using testing::text_bytes;
using testing::u32_bytes;

// The operation, kind and error numbers are written out here instead of taken from the core's
// enums, so renumbering on the core's side makes these tests fail.
constexpr std::int32_t kEnsure = 31;
constexpr std::int32_t kList = 50;
constexpr std::int32_t kMerge = 58;
constexpr std::uint32_t kCodification = 3;
constexpr std::uint32_t kPathology = 0;
constexpr int kLocked = 3;
constexpr int kInvalidInput = 12;

// Joins the parts with nothing between them. Each part carries its own length or has a fixed size,
// so the order of the parts is the whole layout.
Message request(std::initializer_list<Message> parts) {
  Message out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The fields of one CatalogItem, in their wire order.
struct WireItem {
  std::string id;
  std::uint32_t kind = 0;
  std::string label;
  std::optional<std::string> code;
  std::vector<std::string> act_ids;
  std::optional<std::uint32_t> color;
  std::string display;
  bool archived = false;
  std::uint32_t usage_count = 0;
  std::optional<bool> in_force;
  std::optional<std::string> official_label;
  std::optional<std::int64_t> tariff;
};

// The fields have no tags, so they must be read in exactly the order they were written; one read
// too many or too few shifts everything after it. Callers check at_end() to catch that.
WireItem read_item(ReplyReader& reader) {
  WireItem item;
  item.id = reader.text();
  item.kind = reader.u32();
  item.label = reader.text();
  item.code = reader.optional_text();
  for (std::uint32_t n = reader.u32(); n > 0; --n) item.act_ids.push_back(reader.text());
  // An optional number is a presence byte, followed by the value only when that byte is 1.
  if (reader.u8() == 1) item.color = reader.u32();
  item.display = reader.text();
  item.archived = reader.boolean();
  item.usage_count = reader.u32();
  if (reader.u8() == 1) item.in_force = reader.boolean();
  item.official_label = reader.optional_text();
  item.tariff = reader.optional_i64();
  return item;
}

// Gives none both when no reply came and when the reply is an error; an error is also recorded as
// a failure with its code.
std::optional<WireItem> ensure(std::uint32_t kind, std::string_view label,
                               std::optional<std::string_view> code) {
  // An absent code is the single byte 0; a present one is the byte 1 followed by the text.
  const Message code_part = code ? request({Message{1}, text_bytes(*code)}) : Message{0};
  const auto reply = async_call(kEnsure, request({u32_bytes(kind), text_bytes(label), code_part}));
  if (!reply) return std::nullopt;
  ReplyReader reader(*reply);
  if (reader.action() != 0) {
    ADD_FAILURE() << "error " << error_code_of(*reply);
    return std::nullopt;
  }
  WireItem item = read_item(reader);
  EXPECT_TRUE(reader.at_end());
  return item;
}

// The ids in rank_for cross as a count followed by each text. An error reply records a failure and
// gives an empty list, but a missing reply gives an empty list with no failure recorded here, so
// callers should check the size.
std::vector<WireItem> list(std::uint32_t kind, const std::vector<std::string>& rank_for = {}) {
  Message ids = u32_bytes(static_cast<std::uint32_t>(rank_for.size()));
  for (const std::string& id : rank_for) {
    const Message text = text_bytes(id);
    ids.insert(ids.end(), text.begin(), text.end());
  }
  const auto reply = async_call(kList, request({u32_bytes(kind), Message{0}, ids}));
  std::vector<WireItem> out;
  if (!reply) return out;
  ReplyReader reader(*reply);
  if (reader.action() != 0) {
    ADD_FAILURE() << "error " << error_code_of(*reply);
    return out;
  }
  for (std::uint32_t n = reader.u32(); n > 0; --n) out.push_back(read_item(reader));
  EXPECT_TRUE(reader.at_end());
  return out;
}

TEST(CatalogDispatch, EnsureListAndMergeCrossInTheirWireForm) {
  ASSERT_TRUE(testing::fresh_vault());

  // Spaces around both texts are dropped and the code is put in upper case, while the space inside
  // it stays: " aaaa 001 " becomes "AAAA 001".
  const auto act = ensure(kCodification, "  Trépanation ", " aaaa 001 ");
  ASSERT_TRUE(act);
  EXPECT_EQ(act->kind, kCodification);
  EXPECT_EQ(act->label, "Trépanation");
  EXPECT_EQ(act->code, "AAAA 001");
  EXPECT_EQ(act->usage_count, 0u);
  EXPECT_FALSE(act->archived);
  EXPECT_FALSE(act->color);
  // An item with a code always says whether it is in force.
  EXPECT_TRUE(act->in_force.has_value());

  const auto listed = list(kCodification);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, act->id);
  EXPECT_EQ(listed[0].display, act->display);

  // Neither value has a code, so the fields that come from the nomenclature, in_force and tariff,
  // must be absent as well.
  const auto source = ensure(kPathology, "Arthrose", std::nullopt);
  const auto target = ensure(kPathology, "Gonarthrose", std::nullopt);
  ASSERT_TRUE(source && target);
  EXPECT_FALSE(source->code);
  EXPECT_FALSE(source->in_force);
  EXPECT_FALSE(source->tariff);

  // Ids are parsed before anything is read.
  const auto bad = async_call(kMerge, request({text_bytes("not an id"), text_bytes(target->id)}));
  ASSERT_TRUE(bad);
  EXPECT_EQ(error_code_of(*bad), kInvalidInput);

  const auto merged = async_call(kMerge, request({text_bytes(source->id), text_bytes(target->id)}));
  ASSERT_TRUE(merged);
  ReplyReader reader(*merged);
  ASSERT_EQ(reader.action(), 0);
  // The reply is the number of procedures rewritten: none here, since the vault is fresh and no
  // procedure was saved.
  EXPECT_EQ(reader.u32(), 0u);
  EXPECT_TRUE(reader.at_end());
  // The source is gone after the merge and the target keeps its own id.
  const auto left = list(kPathology);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, target->id);

  // Locking comes last because every call above needs the unlocked vault; the same list request
  // that worked before must now be refused.
  ASSERT_TRUE(vault::lock());
  EXPECT_EQ(
      error_code_of(*async_call(kList, request({u32_bytes(kPathology), Message{0}, u32_bytes(0)}))),
      kLocked);
}

}  // namespace
}  // namespace tavrel::core
