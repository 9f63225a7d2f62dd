#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "entry_fixture.h"
#include "modules/procedure_log/domain/catalog_index.h"

namespace tavrel::core::procedure_log {
namespace {

using testing::id;
using testing::item;

TEST(CatalogLabels, DisplayTextByCodeAndLabel) {
  struct Case {
    const char* name;
    std::optional<std::string> code;
    std::string label;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"label only", std::nullopt, "Hernie", "Hernie"},
      {"no code and an empty label gives an empty text", std::nullopt, "", ""},
      {"code and label", "K40", "Hernie inguinale", "K40 \u2014 Hernie inguinale"},
      {"code and an empty label gives the code alone", "K40", "", "K40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CatalogIndex index =
        index_catalog_items({item(id(1), CatalogKind::pathology, c.label, c.code)});
    EXPECT_EQ(catalog_item_label(index, id(1)), std::optional<std::string>(c.expected));
  }
}

TEST(CatalogLabels, ListsSkipUnknownIdsAndKeepRepeats) {
  const CatalogIndex index = index_catalog_items({
      item(id(1), CatalogKind::pathology, "A"), item(id(2), CatalogKind::pathology, "B"),
      item(id(1), CatalogKind::pathology, "A again"),  // a later item replaces the earlier
  });
  EXPECT_EQ(index.size(), 2u);
  EXPECT_EQ(catalog_item_label(index, id(9)), std::nullopt);
  const std::vector<crypto::Uuid> none;
  EXPECT_TRUE(catalog_labels(index, none).empty());
  const std::vector<crypto::Uuid> unknown = {id(8), id(9)};
  EXPECT_TRUE(catalog_labels(index, unknown).empty());
  const std::vector<crypto::Uuid> mixed = {id(1), id(9), id(2), id(1)};
  EXPECT_EQ(catalog_labels(index, mixed), (std::vector<std::string>{"A again", "B", "A again"}));
}

}  // namespace
}  // namespace tavrel::core::procedure_log
