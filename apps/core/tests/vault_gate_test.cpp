// The vault gate before there is anything to open: every operation before
// the core exists, the refusals that need no key derivation, and a damaged
// record. The core state is filled once per process, so the life of the
// core here is one scenario.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/vault.h"
#include "foundation/vault/recovery_code.h"
#include "vault_fixture.h"

namespace tavrel::core {
namespace {

using testing::kOtherPin;
using testing::kPin;

// Buffers handed to the operations, kept here so that the test can see
// that each one was zeroed (with its length kept) when the call returned.
class Arguments {
 public:
  std::string&& text(std::string_view value) {
    texts_.push_back(std::make_unique<std::string>(value));
    sizes_.push_back(value.size());
    return std::move(*texts_.back());
  }
  Bytes&& bytes(std::size_t size) {
    bytes_.push_back(std::make_unique<Bytes>(size, std::uint8_t{0x5a}));
    return std::move(*bytes_.back());
  }
  std::string&& code() { return text(vault::encode_recovery_code(vault::MasterKey())); }

  bool all_wiped() const {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      if (texts_[i]->size() != sizes_[i]) return false;
      if (!std::all_of(texts_[i]->begin(), texts_[i]->end(), [](char c) { return c == 0; }))
        return false;
    }
    return std::all_of(bytes_.begin(), bytes_.end(), [](const auto& buffer) {
      return std::all_of(buffer->begin(), buffer->end(), [](std::uint8_t b) { return b == 0; });
    });
  }

 private:
  std::vector<std::unique_ptr<std::string>> texts_;
  std::vector<std::size_t> sizes_;
  std::vector<std::unique_ptr<Bytes>> bytes_;
};

template <class T>
std::optional<CoreError> error_of(const Expected<T, CoreError>& result) {
  if (result) return std::nullopt;
  return result.error();
}

struct Call {
  std::string name;
  std::function<std::optional<CoreError>(Arguments&)> run;
  std::optional<CoreError> expected;
};

void run_calls(const std::vector<Call>& calls) {
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    Arguments arguments;
    EXPECT_EQ(call.run(arguments), call.expected);
    EXPECT_TRUE(arguments.all_wiped());
  }
}

CoreError code(CoreErrorCode value) { return core_error(value); }

// Every operation that checks the core state, with well-formed arguments.
std::vector<Call> every_call(CoreError expected) {
  using namespace vault;
  return {
      {"access_state", [](Arguments&) { return error_of(access_state()); }, expected},
      {"biometric_unlock_enabled", [](Arguments&) { return error_of(biometric_unlock_enabled()); },
       expected},
      {"lock", [](Arguments&) { return error_of(lock()); }, expected},
      {"create_vault", [](Arguments& a) { return error_of(create_vault(a.text(kPin))); }, expected},
      {"restore_vault",
       [](Arguments& a) { return error_of(restore_vault(a.code(), a.text(kPin), true)); },
       expected},
      {"unlock", [](Arguments& a) { return error_of(unlock(a.text(kPin), a.bytes(32))); },
       expected},
      {"unlock_with_biometrics",
       [](Arguments& a) { return error_of(unlock_with_biometrics(a.bytes(32))); }, expected},
      {"change_pin",
       [](Arguments& a) {
         return error_of(change_pin(a.text(kPin), a.bytes(32), a.text(kOtherPin)));
       },
       expected},
      {"enable_biometric_unlock",
       [](Arguments& a) { return error_of(enable_biometric_unlock(a.text(kPin), a.bytes(32))); },
       expected},
      {"disable_biometric_unlock", [](Arguments&) { return error_of(disable_biometric_unlock()); },
       expected},
      {"reveal_recovery_code",
       [](Arguments& a) { return error_of(reveal_recovery_code(a.text(kPin), a.bytes(32))); },
       expected},
      {"renew_recovery_key",
       [](Arguments& a) { return error_of(renew_recovery_key(a.text(kPin), a.bytes(32))); },
       expected},
      {"adopt_recovery_key",
       [](Arguments& a) {
         return error_of(adopt_recovery_key(a.text(kPin), a.bytes(32), a.code()));
       },
       expected},
      {"reset_device",
       [](Arguments& a) { return error_of(reset_device(a.text(kPin), a.bytes(32))); }, expected},
      {"erase_everywhere",
       [](Arguments& a) { return error_of(erase_everywhere(a.text(kPin), a.bytes(32))); },
       expected},
  };
}

TEST(VaultGateTest, BeforeInitialisationWithoutVaultAndWithADamagedRecord) {
  ASSERT_EQ(core_state(), nullptr);
  run_calls(every_call(code(CoreErrorCode::notInitialized)));

  // The two questions that answer before the core exists.
  EXPECT_EQ(vault::pin_length(), 6u);
  for (const auto& [pin, valid] : std::vector<std::pair<std::string, bool>>{
           {"000000", true},
           {"999999", true},
           {"00000", false},
           {"0000000", false},
           {"", false},
           {"00 000", false},
           {"00000a", false},
           {"\xd9\xa0\xd9\xa0\xd9\xa0", false},  // three Arabic-Indic zeros, six bytes
           {"\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa0\xd9\xa0", false},
           {"\xef\xbc\x90\xef\xbc\x90", false},  // two full-width zeros, six bytes
           {std::string("00000\0", 6), false},
       }) {
    EXPECT_EQ(vault::is_valid_pin(pin), valid) << pin.size();
  }

  ASSERT_TRUE(app::init_core({testing::data_dir().string(), "linux", "Bloc opératoire 2"}));
  EXPECT_EQ(testing::access(), testing::access_is(vault::AccessStatus::uninitialized));

  // Without a vault: what needs a session says locked before looking at its
  // arguments, the rest refuses bad arguments in their order, then finds no
  // vault. Nothing is written.
  using namespace vault;
  const CoreError locked = code(CoreErrorCode::locked);
  const CoreError missing = code(CoreErrorCode::vaultMissing);
  const CoreError bad_pin = code(CoreErrorCode::invalidPinFormat);
  const CoreError bad_secret = code(CoreErrorCode::deviceSecretInvalid);
  run_calls({
      {"biometric_unlock_enabled",
       [](Arguments&) -> std::optional<CoreError> {
         auto enabled = biometric_unlock_enabled();
         if (!enabled) return enabled.error();
         return *enabled ? std::optional(code(CoreErrorCode::internal)) : std::nullopt;
       },
       std::nullopt},
      {"lock", [](Arguments&) { return error_of(lock()); }, std::nullopt},
      {"lock again", [](Arguments&) { return error_of(lock()); }, std::nullopt},
      {"disable_biometric_unlock", [](Arguments&) { return error_of(disable_biometric_unlock()); },
       std::nullopt},
      {"unlock", [](Arguments& a) { return error_of(unlock(a.text(kPin), a.bytes(32))); }, missing},
      {"unlock, five digits",
       [](Arguments& a) { return error_of(unlock(a.text("20461"), a.bytes(32))); }, bad_pin},
      {"unlock, letter",
       [](Arguments& a) { return error_of(unlock(a.text("20461a"), a.bytes(32))); }, bad_pin},
      {"unlock, 31-byte secret",
       [](Arguments& a) { return error_of(unlock(a.text(kPin), a.bytes(31))); }, bad_secret},
      {"unlock, both bad",
       [](Arguments& a) { return error_of(unlock(a.text("20461"), a.bytes(31))); }, bad_pin},
      {"unlock_with_biometrics",
       [](Arguments& a) { return error_of(unlock_with_biometrics(a.bytes(32))); }, missing},
      {"change_pin",
       [](Arguments& a) {
         return error_of(change_pin(a.text(kPin), a.bytes(32), a.text(kOtherPin)));
       },
       missing},
      {"change_pin, bad new PIN",
       [](Arguments& a) {
         return error_of(change_pin(a.text(kPin), a.bytes(32), a.text("7719020")));
       },
       bad_pin},
      {"change_pin, 33-byte secret",
       [](Arguments& a) { return error_of(change_pin(a.text(kPin), a.bytes(33), a.text("x"))); },
       bad_secret},
      {"reveal_recovery_code",
       [](Arguments& a) { return error_of(reveal_recovery_code(a.text(kPin), a.bytes(32))); },
       missing},
      {"enable_biometric_unlock, bad PIN",
       [](Arguments& a) { return error_of(enable_biometric_unlock(a.text("1"), a.bytes(1))); },
       locked},
      {"renew_recovery_key, bad PIN",
       [](Arguments& a) { return error_of(renew_recovery_key(a.text("1"), a.bytes(1))); }, locked},
      {"adopt_recovery_key, bad code",
       [](Arguments& a) {
         return error_of(adopt_recovery_key(a.text("1"), a.bytes(1), a.text("?")));
       },
       locked},
      {"reset_device", [](Arguments& a) { return error_of(reset_device(a.text("1"), a.bytes(1))); },
       locked},
      {"erase_everywhere",
       [](Arguments& a) { return error_of(erase_everywhere(a.text(kPin), a.bytes(32))); }, locked},
      {"create_vault, letter",
       [](Arguments& a) { return error_of(create_vault(a.text("20a613"))); }, bad_pin},
      {"restore_vault, bad PIN",
       [](Arguments& a) { return error_of(restore_vault(a.code(), a.text("20461"), false)); },
       bad_pin},
      {"restore_vault, bad code",
       [](Arguments& a) {
         return error_of(restore_vault(a.text("0123-4567"), a.text(kPin), false));
       },
       code(CoreErrorCode::invalidRecoveryCode)},
  });
  EXPECT_EQ(testing::table_rows(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(testing::access(), testing::access_is(vault::AccessStatus::uninitialized));

  // A record that does not decode: every operation that reads it reports
  // it and leaves its bytes alone; a biometric key of the wrong length is
  // refused before the record is read.
  ASSERT_TRUE(testing::run_sql(testing::database_file(),
                               "INSERT INTO vault(key, value) VALUES('record', x'01020304')"));
  const std::string before = testing::dump_tables(testing::database_file());
  const CoreError corrupted = core_error(CoreErrorCode::storage, "the vault record is corrupted");
  const CoreError rejected = code(CoreErrorCode::biometricKeyRejected);
  run_calls({
      {"access_state", [](Arguments&) { return error_of(access_state()); }, corrupted},
      {"biometric_unlock_enabled", [](Arguments&) { return error_of(biometric_unlock_enabled()); },
       corrupted},
      {"disable_biometric_unlock", [](Arguments&) { return error_of(disable_biometric_unlock()); },
       corrupted},
      {"unlock_with_biometrics, 31 bytes",
       [](Arguments& a) { return error_of(unlock_with_biometrics(a.bytes(31))); }, rejected},
      {"unlock_with_biometrics, 33 bytes",
       [](Arguments& a) { return error_of(unlock_with_biometrics(a.bytes(33))); }, rejected},
      {"unlock_with_biometrics, empty",
       [](Arguments& a) { return error_of(unlock_with_biometrics(a.bytes(0))); }, rejected},
      {"unlock_with_biometrics, 32 bytes",
       [](Arguments& a) { return error_of(unlock_with_biometrics(a.bytes(32))); }, corrupted},
      {"unlock", [](Arguments& a) { return error_of(unlock(a.text(kPin), a.bytes(32))); },
       corrupted},
      {"create_vault", [](Arguments& a) { return error_of(create_vault(a.text(kPin))); },
       corrupted},
      {"restore_vault, replace",
       [](Arguments& a) { return error_of(restore_vault(a.code(), a.text(kPin), true)); },
       corrupted},
  });
  EXPECT_EQ(testing::dump_tables(testing::database_file()), before);
}

}  // namespace
}  // namespace tavrel::core
