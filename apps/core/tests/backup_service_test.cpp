// The backup service over a real session's stores: what a failing store and
// a short password leave, the password's form C, and the kind of a file.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "api/backup.h"
#include "modules/procedure_log/application/backup/backup_workbook_writing.h"
#include "modules/procedure_log/application/backup/encrypted_backup.h"
#include "modules/procedure_log/application/backup/encrypted_backup_creation.h"
#include "session_fixture.h"

namespace tavrel::core::procedure_log {
namespace {

// Fails every read; the other calls are never made by a backup.
class UnreadableTemplates final : public TemplateRecords {
 public:
  StoreResult<std::vector<TemplateEntry>> all() override {
    return make_unexpected(std::string("templates unreadable"));
  }
  StoreResult<void> save(const TemplateEntry&) override { return {}; }
  StoreResult<void> save_all(const std::vector<TemplateEntry>&) override { return {}; }
  StoreResult<void> delete_one(const crypto::Uuid&) override { return {}; }
  StoreResult<void> delete_all(const std::vector<crypto::Uuid>&) override { return {}; }
};

// Counts the reads of the real catalog store it wraps.
class CountedCatalog final : public CatalogRecords {
 public:
  explicit CountedCatalog(std::shared_ptr<CatalogRecords> real) : real_(std::move(real)) {}
  StoreResult<List> all() override {
    ++reads;
    return real_->all();
  }
  StoreResult<void> save(const CatalogEntry& e) override { return real_->save(e); }
  StoreResult<void> save_all(const std::vector<CatalogEntry>& e) override {
    return real_->save_all(e);
  }
  StoreResult<void> delete_one(const crypto::Uuid& id) override { return real_->delete_one(id); }
  StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) override {
    return real_->delete_all(ids);
  }
  StoreResult<std::optional<CatalogEntry>> update(const crypto::Uuid& id,
                                                  const ItemChange& change) override {
    return real_->update(id, change);
  }
  std::atomic<int> reads = 0;

 private:
  std::shared_ptr<CatalogRecords> real_;
};

class BackupServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(core_.open());
    service_ = backup_service(*core_.current()->services);
    // Cheap costs, so that each sealing takes milliseconds.
    service_.costs = {8, 1, 1};
  }

  testing::CoreFixture core_;
  BackupService service_;
};

TEST_F(BackupServiceTest, AFailingStoreEndsTheBackupWithItsText) {
  service_.templates = std::make_shared<UnreadableTemplates>();
  const auto bytes = write_backup_workbook(service_);
  ASSERT_FALSE(bytes);
  EXPECT_EQ(bytes.error(), ProcedureLogError::with_text(ProcedureLogError::Kind::kStorage,
                                                        "templates unreadable"));
  const auto sealed = create_encrypted_backup_file(service_, "motdepasse");
  ASSERT_FALSE(sealed);
  EXPECT_EQ(core_error_from_procedure_log(ProcedureLogError(sealed.error())).code,
            CoreErrorCode::storage);
}

TEST_F(BackupServiceTest, PasswordsAreCountedInFormCBeforeAnythingIsRead) {
  auto catalog = std::make_shared<CountedCatalog>(service_.catalogs);
  service_.catalogs = catalog;
  // Seven letters, four of them written as e + U+0301.
  const auto short_one = create_encrypted_backup_file(service_, "e\u0301e\u0301e\u0301e\u0301abc");
  ASSERT_FALSE(short_one);
  EXPECT_EQ(core_error_from_procedure_log(ProcedureLogError(short_one.error())).code,
            CoreErrorCode::backupPasswordTooShort);
  EXPECT_EQ(catalog->reads, 0);

  // Eight letters in decomposed form are eight characters, and open under
  // the precomposed spelling.
  const auto sealed = create_encrypted_backup_file(service_, "e\u0301le\u0301gante");
  ASSERT_TRUE(sealed);
  EXPECT_EQ(catalog->reads, 1);
  const auto opened = read_encrypted_backup(*sealed, "\u00e9l\u00e9gante");
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, *write_backup_workbook(service_));
}

TEST(BackupFileKindTest, LeadingBytesAloneDecide) {
  struct Case {
    Bytes bytes;
    std::optional<BackupFileKind> kind;
  };
  const Case cases[] = {
      {{'O', 'R', 'V', 'A', 'N', 'E', 'S', 0x1A}, BackupFileKind::encrypted},
      {{0x50, 0x4B, 0x03, 0x04}, BackupFileKind::workbook},
      {{'O', 'R', 'V', 'A', 'N', 'E', 'S', 0x00}, std::nullopt},
      {{0x50, 0x4B, 0x03}, std::nullopt},
      {{}, std::nullopt},
  };
  // No core is started in this process: the kind needs none.
  for (const Case& test : cases) {
    const auto kind = backup::backup_file_kind(test.bytes);
    if (test.kind) {
      ASSERT_TRUE(kind);
      EXPECT_EQ(*kind, *test.kind);
    } else {
      ASSERT_FALSE(kind);
      EXPECT_EQ(kind.error(), core_error(CoreErrorCode::invalidBackupFile, "unknown file type"));
    }
  }
}

TEST(BackupOperationsTest, CreationsNeedAStartedCore) {
  EXPECT_EQ(backup::create_backup_workbook().error().code, CoreErrorCode::notInitialized);
  EXPECT_EQ(backup::create_encrypted_backup("motdepasse").error().code,
            CoreErrorCode::notInitialized);
}

}  // namespace
}  // namespace tavrel::core::procedure_log
