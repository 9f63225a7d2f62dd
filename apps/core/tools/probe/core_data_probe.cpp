// core-data-probe: drives the core's real operations on a data directory, for
// the end-to-end checks of the backup and export files.
//
//   core-data-probe fill DIR                     a new vault in DIR (its PIN and
//                                                device secret kept beside it),
//                                                then the fixture logbook; prints
//                                                {"deleted":ID}
//   core-data-probe backup DIR OUT               the backup workbook
//   core-data-probe encrypted DIR PASSWORD OUT   the encrypted backup
//   core-data-probe import DIR FILE [PASSWORD]   imports a backup file; prints the
//                                                report as JSON
//   core-data-probe erase DIR                    erases every procedure, template,
//                                                catalog value and the profile
//                                                with the kept PIN; prints the
//                                                report's counts as JSON
//   core-data-probe dump DIR                     prints canonical JSON of the
//                                                logbook (logbook_dump.h)
//   core-data-probe export DIR START END xlsx|csv OUT
//                                                the procedures export of the
//                                                period (dates YYYY-MM-DD), every
//                                                section, no comparison, with the
//                                                French interface's texts
//
// A failure of the core prints {"code":N,"detail":"..."} (N the error code's
// wire index) on standard output and exits with 3; a usage or file error
// exits with 2.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/app.h"
#include "api/backup.h"
#include "api/erase.h"
#include "api/exports.h"
#include "api/vault.h"
#include "fixture_logbook.h"
#include "french_export_labels.h"
#include "logbook_dump.h"

namespace {

namespace core = tavrel::core;
namespace fs = std::filesystem;

constexpr const char* kPin = "274915";
constexpr int kCoreFailure = 3;
constexpr int kUsageFailure = 2;

int report(const core::CoreError& error) {
  nlohmann::json out = {{"code", static_cast<int>(error.code)}, {"detail", nullptr}};
  if (error.detail) out["detail"] = *error.detail;
  std::cout << out.dump() << '\n';
  return kCoreFailure;
}

bool write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

tavrel::Expected<void, core::CoreError> start(const std::string& dir) {
  core::app::init_app();
  return core::app::init_core({dir, "linux", "Sonde"});
}

tavrel::Expected<void, core::CoreError> unlock(const fs::path& dir) {
  if (auto started = start(dir.string()); !started) return started;
  return core::vault::unlock(std::string(kPin), read_file(dir / "device_secret"));
}

int fill(const fs::path& dir) {
  if (auto started = start(dir.string()); !started) return report(started.error());
  auto enrolled = core::vault::create_vault(std::string(kPin));
  if (!enrolled) return report(enrolled.error());
  const auto secret = enrolled->device_secret.span();
  std::ofstream(dir / "pin") << kPin;
  if (!write_file(dir / "device_secret", {secret.begin(), secret.end()})) return kUsageFailure;
  auto filled = core::probe::fill_fixture_logbook();
  if (!filled) return report(filled.error());
  std::cout << nlohmann::json{{"deleted", *filled}}.dump() << '\n';
  return 0;
}

int save(tavrel::Expected<core::Bytes, core::CoreError> bytes, const fs::path& out) {
  if (!bytes) return report(bytes.error());
  return write_file(out, *bytes) ? 0 : kUsageFailure;
}

// A date as YYYY-MM-DD, checked by the core (2025-02-30 reaches it).
std::optional<core::CalendarDate> parse_date(const std::string& text) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d-%u-%u%c", &year, &month, &day, &tail) != 3) {
    return std::nullopt;
  }
  return core::CalendarDate{year, month, day};
}

int export_file(const std::vector<std::string>& args) {
  const auto start = parse_date(args[2]);
  const auto end = parse_date(args[3]);
  if (!start || !end || (args[4] != "xlsx" && args[4] != "csv")) return kUsageFailure;
  if (auto open = unlock(args[1]); !open) return report(open.error());
  const core::exports::ExportOrder order{
      {*start, *end}, core::procedure_log::Comparison::none, args[4] == "xlsx", true, true, true};
  return save(core::exports::export_procedures(order, core::probe::french_export_labels()),
              args[5]);
}

int import_file(const std::vector<std::string>& args) {
  if (auto open = unlock(args[1]); !open) return report(open.error());
  std::optional<std::string> password;
  if (args.size() == 4) password = args[3];
  const auto bytes = read_file(args[2]);
  auto imported = core::backup::import_backup(bytes, std::move(password));
  if (!imported) return report(imported.error());
  std::cout << nlohmann::json{{"procedures_added", imported->procedures_added},
                              {"procedures_skipped", imported->procedures_skipped},
                              {"templates_added", imported->templates_added},
                              {"catalog_items_added", imported->catalog_items_added},
                              {"billing_profile_imported", imported->billing_profile_imported}}
                   .dump()
            << '\n';
  return 0;
}

int erase_all(const fs::path& dir) {
  if (auto open = unlock(dir); !open) return report(open.error());
  using core::procedure_log::CatalogKind;
  const core::procedure_log::EraseScope everything{
      true,
      true,
      {CatalogKind::pathology, CatalogKind::surgeryType, CatalogKind::laboratory,
       CatalogKind::codification, CatalogKind::tag, CatalogKind::adverseEventType},
      true};
  auto erased =
      core::erase::erase_data(everything, std::string(kPin), read_file(dir / "device_secret"));
  if (!erased) return report(erased.error());
  std::cout << nlohmann::json{{"procedures", erased->procedures},
                              {"templates", erased->templates},
                              {"billing_profile", erased->billing_profile}}
                   .dump()
            << '\n';
  return 0;
}

int dump(const std::string& dir) {
  if (auto open = unlock(dir); !open) return report(open.error());
  auto text = core::probe::dump_logbook();
  if (!text) return report(text.error());
  std::cout << *text << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "fill") return fill(args[1]);
  if (args.size() == 3 && args[0] == "backup") {
    if (auto open = unlock(args[1]); !open) return report(open.error());
    return save(core::backup::create_backup_workbook(), args[2]);
  }
  if (args.size() == 4 && args[0] == "encrypted") {
    if (auto open = unlock(args[1]); !open) return report(open.error());
    return save(core::backup::create_encrypted_backup(std::string(args[2])), args[3]);
  }
  if (args.size() == 6 && args[0] == "export") return export_file(args);
  if ((args.size() == 3 || args.size() == 4) && args[0] == "import") return import_file(args);
  if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
  if (args.size() == 2 && args[0] == "erase") return erase_all(args[1]);
  std::cerr
      << "usage: core-data-probe fill DIR | backup DIR OUT | encrypted DIR PASSWORD OUT | "
         "export DIR START END xlsx|csv OUT | import DIR FILE [PASSWORD] | erase DIR | dump DIR\n";
  return kUsageFailure;
}
