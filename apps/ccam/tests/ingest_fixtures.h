// Small crafted dBase III tables and table sources for the import tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ccam/ingest/table_source.h"

namespace ccam::ingest::testing {

struct FixtureColumn {
  std::string name;
  std::uint8_t length;
};

// Writes a dBase III file: version 0x03, the header, 32-byte descriptors, the
// 0x0D end of descriptors, the records and the 0x1A end-of-file byte. Fields
// are written as the raw bytes given (a std::string may hold any bytes),
// left-aligned and space-padded; a row whose first field text starts with
// "*DELETED*" is written as a deleted record.
class DbfBuilder {
 public:
  explicit DbfBuilder(std::vector<FixtureColumn> columns) : columns_(std::move(columns)) {}

  DbfBuilder& row(std::vector<std::string> fields, bool deleted = false) {
    rows_.push_back({std::move(fields), deleted});
    return *this;
  }

  std::vector<std::uint8_t> bytes() const {
    std::size_t record_length = 1;
    for (const auto& c : columns_) record_length += c.length;
    const std::size_t header_length = 32 + 32 * columns_.size() + 1;
    std::vector<std::uint8_t> out(32, 0);
    out[0] = 0x03;
    out[1] = 125;
    out[2] = 1;
    out[3] = 1;
    put32(out, 4, static_cast<std::uint32_t>(rows_.size()));
    put16(out, 8, static_cast<std::uint16_t>(header_length));
    put16(out, 10, static_cast<std::uint16_t>(record_length));
    for (const auto& c : columns_) {
      std::vector<std::uint8_t> d(32, 0);
      for (std::size_t i = 0; i < c.name.size() && i < 11; ++i) {
        d[i] = static_cast<std::uint8_t>(c.name[i]);
      }
      d[11] = 'C';
      d[16] = c.length;
      out.insert(out.end(), d.begin(), d.end());
    }
    out.push_back(0x0D);
    for (const auto& [fields, deleted] : rows_) {
      out.push_back(deleted ? '*' : ' ');
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        std::string f = i < fields.size() ? fields[i] : std::string();
        f.resize(columns_[i].length, ' ');
        out.insert(out.end(), f.begin(), f.end());
      }
    }
    out.push_back(0x1A);
    return out;
  }

 private:
  static void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  static void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  }

  std::vector<FixtureColumn> columns_;
  std::vector<std::pair<std::vector<std::string>, bool>> rows_;
};

// A table source over files held in memory by upper-case table name.
class MapSource final : public TableSource {
 public:
  std::map<std::string, std::vector<std::uint8_t>> dbf;
  std::map<std::string, std::string> txt;

  bool has_table(std::string_view name) const override { return dbf.contains(std::string(name)); }
  tavrel::Expected<std::unique_ptr<ByteStream>, IngestError> open_table(
      std::string_view name) override {
    const auto it = dbf.find(std::string(name));
    if (it == dbf.end()) {
      return tavrel::make_unexpected(
          IngestError{IngestError::Kind::kMissingTables, {}, {}, {}, {std::string(name)}, 0});
    }
    opened.push_back(std::string(name));
    return std::unique_ptr<ByteStream>(std::make_unique<MemoryStream>(it->second));
  }
  tavrel::Expected<std::optional<std::string>, IngestError> read_text_table(
      std::string_view name) override {
    const auto it = txt.find(std::string(name));
    if (it == txt.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
  }

  // The tables opened, in order.
  std::vector<std::string> opened;
};

}  // namespace ccam::ingest::testing
