// Fuzzes the dBase III reader: the input is one table file; every record is
// read and every field converted by each field reader.
#include <cstdint>
#include <memory>
#include <span>

#include "ccam/ingest/dbf_table.h"

namespace {

// Serves the fuzz input as the content of whatever table is asked for, so the reader can run
// without an archive.
class OneTable final : public ccam::ingest::TableSource {
 public:
  explicit OneTable(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool has_table(std::string_view) const override { return true; }
  tavrel::Expected<std::unique_ptr<ccam::ingest::ByteStream>, ccam::ingest::IngestError> open_table(
      std::string_view) override {
    // Each call builds a new stream over the whole input, whatever name was given.
    return std::unique_ptr<ccam::ingest::ByteStream>(
        std::make_unique<ccam::ingest::MemoryStream>(bytes_));
  }
  tavrel::Expected<std::optional<std::string>, ccam::ingest::IngestError> read_text_table(
      std::string_view) override {
    // Succeeds with an absent text, not an error.
    return std::optional<std::string>();
  }

 private:
  // A view of libFuzzer's buffer, which the object does not own; it is valid for the one call that
  // builds the object.
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OneTable source(std::span<const std::uint8_t>(data, size));
  auto table = ccam::ingest::read_dbf_table(source, "R_FUZZ");
  if (!table) return 0;
  const auto columns = table->columns();
  // The cap bounds the work spent on one input; an error or an absent record ends the loop sooner.
  for (int i = 0; i < 100000; ++i) {
    auto record = ccam::ingest::next_dbf_record(*table);
    if (!record || !*record) break;
    for (const auto& c : columns) {
      (void)ccam::ingest::dbf_text_field(**record, c);
      (void)ccam::ingest::dbf_date_field(**record, c);
      (void)ccam::ingest::parse_dbf_decimal(ccam::ingest::dbf_text_field(**record, c), 2);
    }
    (void)ccam::ingest::dbf_joined_text(**record, columns);
  }
  return 0;
}
