// Encrypted backup files against independent code (@noble/hashes' argon2id
// and @noble/ciphers' xchacha20poly1305, run by node): ours open there into
// the workbook openpyxl reads, and theirs open here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/text/normalize_nfc.h"
#include "modules/procedure_log/application/backup/encrypted_backup.h"
#include "modules/procedure_log/application/export_tables/workbook_rendering.h"
#include "openpyxl_view.h"
#include "storage_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the oracle script opens the file. Binary mode prevents any newline conversion.
void write_file(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Reads through the stream buffer, which skips no whitespace bytes. A file that can't be opened
// gives empty bytes, which then fail the comparison with the workbook.
Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Runs the oracle script; its exit status.
int run_oracle(const std::string& mode, const fs::path& input, const std::string& password,
               const fs::path& out) {
  // The single quotes pass spaces and accented bytes through the shell unchanged, so paths and
  // passwords given here must not contain a single quote themselves.
  const std::string command =
      std::string(TAVREL_NODE_PROGRAM) +
      " '" TAVREL_SOURCE_DIR "/apps/core/tests/oracle/encrypted_backup.mjs' '" TAVREL_NODE_MODULES
      "' " +
      mode + " '" + input.string() + "' '" + password + "' '" + out.string() + "'";
  // The form of a non-zero status depends on the platform, so callers compare it only with 0.
  return std::system(command.c_str());
}

Bytes sample_workbook() {
  // A real workbook is needed here, not arbitrary bytes, because openpyxl has to open it after
  // decryption.
  const ExportTable table{.title = "backup",
                          .columns = {"key", "value"},
                          .rows = {{cell::Text{"format"}, cell::Text{"orvane_backup"}},
                                   {cell::Text{"version"}, cell::Integer{1}}},
                          .autofilter = false};
  auto bytes = render_workbook({table}, "yyyy-mm-dd");
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : Bytes{};
}

TEST(BackupEncryptedOracleTest, OursOpenThereAndTheirsHere) {
  testing::TempDir dir;
  // Typed decomposed, sealed normalized: the oracle gets the NFC bytes.
  const std::string password = text::normalize_nfc(
      "me\xCC\x81"
      "decin-de\xCC\x81"
      "sert");
  const Bytes workbook = sample_workbook();
  // Uses the costs of real files, so the independent derivation is checked with the parameters
  // users get.
  const auto file = write_encrypted_backup(workbook, password, kNewBackupCosts);
  ASSERT_TRUE(file);
  write_file(dir.path() / "ours.orvane", *file);
  ASSERT_EQ(run_oracle("open", dir.path() / "ours.orvane", password, dir.path() / "opened.xlsx"),
            0);
  const Bytes opened = read_file(dir.path() / "opened.xlsx");
  // The decrypted file must equal the original byte for byte. Opening it with openpyxl then shows
  // that it is also a readable workbook.
  EXPECT_EQ(opened, workbook);
  const auto view = xlsx::testing::openpyxl_view(opened);
  ASSERT_TRUE(view.is_array());
  EXPECT_EQ(view[0]["name"], "backup");
  EXPECT_EQ(view[0]["cells"][3][3], "orvane_backup");

  // A wrong password fails there too.
  EXPECT_NE(run_oracle("open", dir.path() / "ours.orvane", password + "x", dir.path() / "no"), 0);

  // The other direction: the script seals the same workbook with the same password. Salt and nonce
  // differ between files, so the decrypted content is compared and not the encrypted files.
  write_file(dir.path() / "plain.xlsx", workbook);
  ASSERT_EQ(run_oracle("seal", dir.path() / "plain.xlsx", password, dir.path() / "theirs.orvane"),
            0);
  const auto read = read_encrypted_backup(read_file(dir.path() / "theirs.orvane"), password);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, workbook);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
