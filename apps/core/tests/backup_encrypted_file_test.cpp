// The encrypted backup file: header checks, passwords, kinds of files and
// the failures callers see.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "crypto/random.h"
#include "foundation/text/normalize_nfc.h"
#include "modules/procedure_log/application/backup/backup_file_kind.h"
#include "modules/procedure_log/application/backup/encrypted_backup.h"
#include "modules/procedure_log/application/backup/encrypted_backup_format.h"

namespace tavrel::core::procedure_log {
namespace {

// Cheap costs keep the table fast; the costs of real files are used below.
constexpr Argon2Costs kCheap{8, 1, 1};
// Thirteen characters, above the minimum of eight, so a refusal in these tests is not due to its
// length.
const std::string kPassword = "correct horse";
// Begins like a ZIP archive but is not a real workbook: encryption treats the content as plain
// bytes and gives back the same twelve.
const Bytes kWorkbook = {'P', 'K', 3, 4, 'w', 'o', 'r', 'k', 'b', 'o', 'o', 'k'};

// Seals anew at each call, so a test can damage its copy without touching another's. It returns a
// value, which rules out ASSERT, so a failure is recorded and an empty file returned.
Bytes sealed(const Argon2Costs& costs = kCheap) {
  auto file = write_encrypted_backup(kWorkbook, kPassword, costs);
  EXPECT_TRUE(file);
  return file ? *file : Bytes{};
}

// Writes the lowest byte first, as the header stores its numbers: 131,073 becomes 01 00 02 00. The
// tests use offset 9 for the memory, 13 for the passes and 17 for the lanes. The four bytes must
// lie within the file.
void set_u32(Bytes& file, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(BackupEncryptedFileTest, ReadsBackWhatItWrote) {
  const Bytes file = sealed(kNewBackupCosts);
  // 37 header bytes, 12 of content and 41 added by the encryption make 90. The 41 are a version
  // byte, a nonce of 24 and a tag of 16.
  ASSERT_EQ(file.size(), kEncryptedBackupHeaderSize + kWorkbook.size() + 41);
  // Compares the signature, version 1 and the three costs: 65,536 KiB of memory, 3 passes and 1
  // lane. The comparison stops at byte 21 because the salt that follows differs in each file.
  EXPECT_EQ(
      Bytes(file.begin(), file.begin() + 21),
      (Bytes{'O', 'R', 'V', 'A', 'N', 'E', 'S', 0x1A, 1, 0, 0, 1, 0, 3, 0, 0, 0, 1, 0, 0, 0}));
  auto read = read_encrypted_backup(file, kPassword);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, kWorkbook);
  // Two files of one workbook differ (salt and nonce are fresh).
  EXPECT_NE(sealed(), sealed());
}

TEST(BackupEncryptedFileTest, HeaderAndPasswordCases) {
  using P = EncryptedBackupProblem;
  struct Case {
    const char* name;
    // Applied to a freshly sealed file before it is read, so each case differs from a readable
    // file only by this change, its password or its costs.
    std::function<void(Bytes&)> damage;
    P problem;
    std::string password = kPassword;
    // The case that lowers the lanes needs its own costs. Each lane takes at least 8 KiB, so it
    // seals with 16 KiB and 2 lanes, and 1 lane is then still a valid header.
    Argon2Costs costs = kCheap;
  };
  // The expected problem shows how far the reading gets. Costs outside their range stop at the
  // header and a newer version is reported as such. Once the header passes, a changed salt, cost
  // or payload byte looks the same as a wrong password, because all that is known is that
  // authentication failed.
  const Case cases[] = {
      {"7 bytes", [](Bytes& f) { f.resize(7); }, P::kDamagedHeader},
      {"empty", [](Bytes& f) { f.clear(); }, P::kDamagedHeader},
      {"wrong magic", [](Bytes& f) { f[0] = 'o'; }, P::kDamagedHeader},
      {"7 magic bytes then not 0x1A", [](Bytes& f) { f[7] = 0x1B; }, P::kDamagedHeader},
      {"36 bytes", [](Bytes& f) { f.resize(36); }, P::kDamagedHeader},
      {"version 0", [](Bytes& f) { f[8] = 0; }, P::kDamagedHeader},
      {"memory 131,073 KiB", [](Bytes& f) { set_u32(f, 9, 131'073); }, P::kDamagedHeader},
      {"memory 7 KiB", [](Bytes& f) { set_u32(f, 9, 7); }, P::kDamagedHeader},
      {"0 passes", [](Bytes& f) { set_u32(f, 13, 0); }, P::kDamagedHeader},
      {"17 passes", [](Bytes& f) { set_u32(f, 13, 17); }, P::kDamagedHeader},
      {"0 lanes", [](Bytes& f) { set_u32(f, 17, 0); }, P::kDamagedHeader},
      {"5 lanes", [](Bytes& f) { set_u32(f, 17, 5); }, P::kDamagedHeader},
      {"16 KiB with 4 lanes", [](Bytes& f) { set_u32(f, 9, 16), set_u32(f, 17, 4); },
       P::kDamagedHeader},
      {"version 2", [](Bytes& f) { f[8] = 2; }, P::kUnsupportedVersion},
      {"version 255", [](Bytes& f) { f[8] = 255; }, P::kUnsupportedVersion},
      {"exactly the 37 header bytes", [](Bytes& f) { f.resize(37); }, P::kWrongPassword},
      {"payload shorter than a blob", [](Bytes& f) { f.resize(37 + 40); }, P::kWrongPassword},
      {"truncated payload", [](Bytes& f) { f.pop_back(); }, P::kWrongPassword},
      {"changed salt byte", [](Bytes& f) { f[30] ^= 1; }, P::kWrongPassword},
      {"changed payload byte", [](Bytes& f) { f[60] ^= 1; }, P::kWrongPassword},
      {"blob version byte", [](Bytes& f) { f[37] = 2; }, P::kWrongPassword},
      {"memory moved within range", [](Bytes& f) { set_u32(f, 9, 16); }, P::kWrongPassword},
      {"passes moved within range", [](Bytes& f) { set_u32(f, 13, 2); }, P::kWrongPassword},
      {"lanes moved within range",
       [](Bytes& f) { set_u32(f, 17, 1); },
       P::kWrongPassword,
       kPassword,
       {16, 1, 2}},
      {"another password", [](Bytes&) {}, P::kWrongPassword, "correct horsf"},
      {"empty password", [](Bytes&) {}, P::kWrongPassword, ""},
  };
  for (const Case& c : cases) {
    Bytes file = sealed(c.costs);
    c.damage(file);
    const auto read = read_encrypted_backup(file, c.password);
    ASSERT_FALSE(read) << c.name;
    // The error is either a backup problem or a cryptographic one. The kind is checked first, as
    // std::get would throw on the other.
    ASSERT_TRUE(std::holds_alternative<P>(read.error())) << c.name;
    EXPECT_EQ(std::get<P>(read.error()), c.problem) << c.name;
  }
}

TEST(BackupEncryptedFileTest, TheWidestReadableCostsAreAccepted) {
  // 128 MiB, 16 passes and 4 lanes are each still read: the derivation runs
  // and only the key is wrong.
  for (const Argon2Costs costs :
       {Argon2Costs{131'072, 1, 1}, Argon2Costs{8, 16, 1}, Argon2Costs{32, 1, 4}}) {
    // Sealed at the cheap costs and then relabelled, which avoids sealing at the high ones. The
    // key derived on reading no longer fits, so a wrong password is the expected answer, while a
    // refused cost would give a damaged header.
    Bytes file = sealed();
    set_u32(file, 9, costs.memory_kib);
    set_u32(file, 13, costs.iterations);
    set_u32(file, 17, costs.lanes);
    const auto read = read_encrypted_backup(file, kPassword);
    ASSERT_FALSE(read);
    EXPECT_EQ(std::get<EncryptedBackupProblem>(read.error()),
              EncryptedBackupProblem::kWrongPassword)
        << costs.memory_kib << " " << costs.iterations << " " << costs.lanes;
  }
}

TEST(BackupEncryptedFileTest, PasswordsAreCountedInCharactersAfterNormalization) {
  // The literal is split after each accent because a hex escape takes in every hex digit that
  // follows: \x81 followed by e would be read as one longer number.
  const std::string decomposed =
      "e\xCC\x81"
      "e\xCC\x81"
      "e\xCC\x81"
      "e\xCC\x81";  // 4 × é
  const std::string precomposed = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  EXPECT_EQ(text::normalize_nfc(decomposed), precomposed);
  EXPECT_EQ(text::normalize_nfc("Ångström"), "Ångström");
  EXPECT_EQ(text::normalize_nfc(""), "");
  // A byte that is not valid UTF-8 becomes the replacement character U+FFFD, three bytes long, and
  // is not an error.
  EXPECT_EQ(text::normalize_nfc("a\xFF"), "a\xEF\xBF\xBD");

  // Seven characters are refused; eight accented ones (16 bytes) are not.
  const auto seven = write_encrypted_backup(kWorkbook,
                                            "\xC3\xA9"
                                            "abcdef",
                                            kCheap);
  // One accented letter and six plain ones are 7 characters but 8 bytes, so a count in bytes would
  // have let this password through.
  ASSERT_FALSE(seven);
  EXPECT_EQ(std::get<EncryptedBackupProblem>(seven.error()),
            EncryptedBackupProblem::kPasswordTooShort);
  // Eight decomposed letters are sixteen characters before normalization
  // and eight after; either typing opens the file.
  const std::string typed_decomposed = decomposed + decomposed;
  // The test normalizes the password itself, before writing here and before each reading below, so
  // both typings end up as the same bytes.
  const std::string password = text::normalize_nfc(typed_decomposed);
  // Exactly the minimum: the 16 code points typed have become 8.
  EXPECT_EQ(password_chars(password), 8u);
  const auto file = write_encrypted_backup(kWorkbook, password, kCheap);
  ASSERT_TRUE(file);
  for (const std::string& typed : {typed_decomposed, precomposed + precomposed}) {
    const auto read = read_encrypted_backup(*file, text::normalize_nfc(typed));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, kWorkbook);
  }
}

TEST(BackupEncryptedFileTest, CryptographicFailuresAreInternal) {
  {
    ::crypto::ScopedRandomFailure no_random;
    const auto file = write_encrypted_backup(kWorkbook, kPassword, kCheap);
    ASSERT_FALSE(file);
    EXPECT_EQ(std::get<CryptoError>(file.error()), CryptoError::kRandomUnavailable);
  }
  // Four lanes need 32 KiB and only 16 are given. In a file being read these costs count as a
  // damaged header, but when writing they come from the caller and give a cryptographic error.
  const auto refused = write_encrypted_backup(kWorkbook, kPassword, {16, 1, 4});
  ASSERT_FALSE(refused);
  EXPECT_EQ(std::get<CryptoError>(refused.error()), CryptoError::kInvalidKeyDerivationParameters);
}

TEST(BackupEncryptedFileTest, FailuresReachTheUserInterfaceAsCoreErrors) {
  struct Case {
    EncryptedBackupError error;
    CoreErrorCode code;
    std::string detail;
  };
  const Case cases[] = {
      {EncryptedBackupProblem::kDamagedHeader, CoreErrorCode::invalidBackupFile,
       "damaged encryption header"},
      {EncryptedBackupProblem::kUnsupportedVersion, CoreErrorCode::unsupportedBackupVersion, ""},
      {EncryptedBackupProblem::kWrongPassword, CoreErrorCode::wrongBackupPassword, ""},
      {EncryptedBackupProblem::kPasswordTooShort, CoreErrorCode::backupPasswordTooShort, ""},
      {CryptoError::kRandomUnavailable, CoreErrorCode::internal,
       "the system random generator is unavailable"},
      {CryptoError::kEncryptionFailed, CoreErrorCode::internal, "encryption failed"},
  };
  for (const Case& c : cases) {
    // The conversion takes two steps, first to the general backup error and then to the core
    // error, so the table covers both together.
    const CoreError error = core_error_from_backup(backup_error_from_crypto(c.error));
    EXPECT_EQ(error.code, c.code);
    // An empty expected detail stands for no detail, since a missing one is compared as empty
    // text.
    EXPECT_EQ(error.detail.value_or(""), c.detail);
  }
}

TEST(BackupEncryptedFileTest, TellsFileKindsByTheirLeadingBytes) {
  struct Case {
    const char* name;
    Bytes file;
    // No value means that the bytes match neither kind of file.
    std::optional<BackupFileKind> kind;
  };
  const Case cases[] = {
      {"the signature alone", {'O', 'R', 'V', 'A', 'N', 'E', 'S', 0x1A}, BackupFileKind::encrypted},
      {"an encrypted file", sealed(), BackupFileKind::encrypted},
      {"the ZIP signature alone", {0x50, 0x4B, 0x03, 0x04}, BackupFileKind::workbook},
      {"a ZIP archive", {0x50, 0x4B, 0x03, 0x04, 0x14, 0, 0, 0}, BackupFileKind::workbook},
      {"three bytes", {0x50, 0x4B, 0x03}, std::nullopt},
      {"nothing", {}, std::nullopt},
      {"magic then another byte", {'O', 'R', 'V', 'A', 'N', 'E', 'S', 0x00}, std::nullopt},
      {"an empty ZIP archive", {0x50, 0x4B, 0x05, 0x06}, std::nullopt},
  };
  // Only the leading bytes decide, so a bare signature is enough, but it must be complete: three
  // bytes of the ZIP one are not. An empty ZIP archive starts with another record and can't be a
  // workbook.
  for (const Case& c : cases) EXPECT_EQ(backup_file_kind(c.file), c.kind) << c.name;
}

}  // namespace
}  // namespace tavrel::core::procedure_log
