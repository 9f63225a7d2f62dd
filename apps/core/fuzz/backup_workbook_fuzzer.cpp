// Feeds workbooks to the backup workbook reader. The first byte chooses the
// form: even, the rest is the file's bytes as they are; odd, the rest edits
// one of our own backups (a small logbook with every kind of record) part
// by part before it is packed again, so that the reading meets damaged XML,
// cells and records behind a valid archive. The reading must end with
// contents or a refusal that carries its detail, and must give the same
// answer twice.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/procedure_log/application/backup/backup_snapshot.h"
#include "modules/procedure_log/application/backup/backup_workbook_assembly.h"
#include "modules/procedure_log/application/backup/backup_workbook_reading.h"

using namespace tavrel::core;
using namespace tavrel::core::procedure_log;

namespace {

crypto::Uuid id(std::uint8_t n) {
  crypto::Uuid::Bytes bytes{};
  bytes[6] = 0x70;
  bytes[8] = 0x80;
  bytes[15] = n;
  return crypto::Uuid(bytes);
}

CatalogEntry item(std::uint8_t n, CatalogKind kind, std::string label,
                  std::optional<std::string> code = std::nullopt) {
  CatalogEntry entry;
  entry.id = id(n);
  entry.kind = kind;
  entry.label = std::move(label);
  entry.code = std::move(code);
  return entry;
}

// The parts of one of our backups, by name, uncompressed.
struct Part {
  std::string name;
  std::string content;
};

std::vector<Part> seed_parts() {
  BackupSnapshot snapshot;
  snapshot.catalog = {item(1, CatalogKind::tag, "Urgent"),
                      item(2, CatalogKind::surgeryType, "Arthroscopie"),
                      item(3, CatalogKind::codification, "Réduction", "QZFA001")};
  snapshot.catalog[1].act_ids = {id(3)};
  SnapshotProcedure procedure;
  procedure.entry.id = id(10);
  procedure.entry.content.surgery_date = std::chrono::year{2025} / 3 / 14;
  procedure.surgery_date = procedure.entry.content.surgery_date;
  procedure.entry.content.last_name = "Dupont";
  procedure.entry.content.tags = {id(1)};
  procedure.entry.content.surgery_types = {{id(2), std::nullopt}};
  procedure.entry.content.acts = {EntryAct{id(3), 1, 0, {'A'}, {}, {}}};
  procedure.entry.content.payments = {
      EntryPayment{id(11), std::chrono::year{2025} / 4 / 1, "", 100, {}}};
  procedure.entry.content.notes = std::string(33'000, 'n');
  snapshot.procedures = {procedure};
  TemplateEntry model;
  model.id = id(20);
  model.name = "Modèle";
  model.acts = procedure.entry.content.acts;
  snapshot.templates = {model};
  snapshot.payment_delay_days = 30;
  snapshot.favorite_chapters = {3, 12};
  auto bytes = assemble_backup_workbook(snapshot);
  std::vector<Part> parts;
  if (!bytes) return parts;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  for (zip_int64_t i = 0; archive != nullptr && i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    Part part{stat.name, std::string(stat.size, '\0')};
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    zip_fread(file, part.content.data(), part.content.size());
    zip_fclose(file);
    parts.push_back(std::move(part));
  }
  if (archive != nullptr) zip_discard(archive);
  zip_error_fini(&error);
  return parts;
}

Bytes pack(const std::vector<Part>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  for (const Part& part : parts) {
    zip_source_t* source = zip_source_buffer(archive, part.content.data(), part.content.size(), 0);
    if (zip_file_add(archive, part.name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(source);
    }
  }
  Bytes bytes;
  if (zip_close(archive) == 0) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
      bytes.resize(static_cast<std::size_t>(stat.size));
      zip_source_read(target, bytes.data(), bytes.size());
      zip_source_close(target);
    }
  } else {
    zip_discard(archive);
  }
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

// Edits of four bytes each: part, two bytes of offset, and the new byte;
// an offset past the end of the part cuts the part there.
Bytes edited_backup(const std::uint8_t* data, std::size_t size) {
  static const std::vector<Part> seed = seed_parts();
  std::vector<Part> parts = seed;
  if (parts.empty()) return {};
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    Part& part = parts[data[i] % parts.size()];
    const std::size_t offset = (static_cast<std::size_t>(data[i + 1]) << 8 | data[i + 2]) * 7;
    if (offset < part.content.size()) {
      part.content[offset % part.content.size()] = static_cast<char>(data[i + 3]);
    } else if (!part.content.empty()) {
      part.content.resize(data[i + 3] % part.content.size());
    }
  }
  return pack(parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Bytes file =
      data[0] % 2 == 0 ? Bytes(data + 1, data + size) : edited_backup(data + 1, size - 1);
  const UtcTime when{};
  const auto first = read_backup_workbook(file, when);
  const auto second = read_backup_workbook(file, when);
  if (first.has_value() != second.has_value()) __builtin_trap();
  if (!first) {
    if (!(first.error() == second.error())) __builtin_trap();
    if (first.error().kind() == BackupError::Kind::kInvalidFile && first.error().text().empty()) {
      __builtin_trap();
    }
    return 0;
  }
  if (first->procedures.size() != second->procedures.size()) __builtin_trap();
  return 0;
}
