// The writer's sheet buffers hold the plain cell texts: no block of them
// goes back to the heap unzeroed, neither while the sheet grows nor when the
// writer ends. This executable replaces the global operator new and delete
// so that every freed block can be searched for a text written to a cell.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "xlsx/workbook_writer.h"

namespace {

// Lives in static storage, so that the test's own heap never holds it.
constexpr std::string_view kMarker = "Lefèvre-Zygomatique-7QX";

std::atomic<bool> watching{false};
std::atomic<int> unwiped_blocks{0};

void check_freed(void* block) {
  if (block == nullptr || !watching.load()) return;
  const std::size_t size = malloc_usable_size(block);
  if (memmem(block, size, kMarker.data(), kMarker.size()) != nullptr) ++unwiped_blocks;
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept {
  check_freed(block);
  std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }

namespace xlsx {
namespace {

TEST(WorkbookWriterWipeTest, NoFreedBlockHoldsACellText) {
  // Sizes that make the sheet buffer grow many times, a refused text among
  // them; then the workbook is saved and the writer ends.
  watching = true;
  {
    WorkbookWriter writer;
    ASSERT_TRUE(writer.add_sheet("Sheet"));
    for (std::uint64_t row = 0; row < 4'000; ++row) {
      ASSERT_TRUE(writer.write_text(row, 0, kMarker));
      ASSERT_TRUE(writer.write_number(row, 1, static_cast<double>(row)));
    }
    ASSERT_EQ(writer.write_text(4'000, 0, "\xC3(").error(), WriterError::kTextNotUtf8);
    ASSERT_TRUE(writer.write_text(4'000, 0, kMarker));
    auto bytes = writer.save();
    ASSERT_TRUE(bytes);
    // The package is the caller's to keep; zeroed here so that only the
    // writer's own blocks are judged.
    explicit_bzero(bytes->data(), bytes->size());
  }
  watching = false;
  EXPECT_EQ(unwiped_blocks.load(), 0);
}

}  // namespace
}  // namespace xlsx
