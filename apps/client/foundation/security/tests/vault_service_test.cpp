// VaultService on the real core: the secret goes to the store only after
// the core succeeded, a missing secret never reaches the core's counter,
// the biometric key follows the core's slot, the two secret-write mends
// (creation keeps its recovery code, a PIN change never leaves a stale
// secret behind), and a secure store that fails its check before a
// creation, restore or PIN change leaves everything as it was.
#include "client/foundation/security/vault_service.h"

#include <gtest/gtest.h>

#include "client/foundation/async/future_steps.h"
#include "client/foundation/security/secure_device_secret_store.h"
#include "client/foundation/security/tests/vault_fixture.h"
#include "client/l10n/biometric_texts.h"

namespace tavrel::client::security {
namespace {

using async::readyFuture;
using bridge::CoreErrorCode;
using testing::codeOf;
using testing::CoreVaultTest;
using testing::CountingRepository;
using testing::MemorySecretStore;
using testing::wait;

// Neither PIN may be "000000": the tests pass that value wherever they need a PIN the core
// refuses.
const QString kPin = QStringLiteral("123456");
const QString kOtherPin = QStringLiteral("654321");

// A biometric store that offers a fingerprint and keeps the key in memory.
class TestBiometricStore : public BiometricKeyStore {
 public:
  // The answer is fixed and ignores key and readFailure, so support stays available even when a
  // read is made to fail.
  QFuture<BiometricSupport> support() override {
    return readyFuture(BiometricSupport{BiometricStatus::available, BiometricKind::fingerprint});
  }
  // A planned readFailure is looked at before the key, so it wins even while a key is held. With
  // neither a failure nor a key, the read reports unavailable, as a store with nothing to give.
  QFuture<BiometricResult<bridge::ByteList>> read(const BiometricPrompt&) override {
    if (readFailure)
      return readyFuture(BiometricResult<bridge::ByteList>(
          tavrel::make_unexpected(BiometricError(BiometricFailure{*readFailure}))));
    if (!key)
      return readyFuture(BiometricResult<bridge::ByteList>(tavrel::make_unexpected(
          BiometricError(BiometricFailure{BiometricFailureReason::unavailable}))));
    return readyFuture(BiometricResult<bridge::ByteList>(bridge::makeBytes(*key)));
  }
  QFuture<BiometricResult<void>> write(const bridge::ByteList& written,
                                       const BiometricPrompt&) override {
    key = *written;
    // QByteArray shares its buffer on assignment, so key still points at the caller's bytes here.
    // Detaching gives it a copy of its own, which survives if that buffer is later overwritten in
    // place.
    key->detach();
    return readyFuture(BiometricResult<void>());
  }
  QFuture<BiometricResult<void>> remove() override {
    // Counted before the refusal, so a test can tell that a removal was tried even when it failed
    // and the key stayed.
    ++removes;
    if (failRemoves)
      return readyFuture(BiometricResult<void>(tavrel::make_unexpected(
          BiometricError(BiometricFailure{BiometricFailureReason::lockedOut}))));
    key.reset();
    return readyFuture(BiometricResult<void>());
  }

  std::optional<QByteArray> key;
  std::optional<BiometricFailureReason> readFailure;
  bool failRemoves = false;
  int removes = 0;
};

class VaultServiceTest : public CoreVaultTest {
 protected:
  // The base SetUp starts the core, and it has to run before the service is built on top of it.
  // The service gets the same store objects the fixture holds, so a test can change a store's
  // behaviour or look into it between two calls.
  void SetUp() override {
    CoreVaultTest::SetUp();
    service_ = std::make_unique<VaultService>(repository_, secrets_, biometrics_);
  }

  // Leaves a locked vault whose secret sits in secrets_. ASSERT inside a helper returns from the
  // helper alone: a failure is recorded, but the calling test goes on.
  void createAndLock() {
    const auto created = wait(service_->create(kPin));
    ASSERT_TRUE(created) << bridge::describe(created.error()).toStdString();
    ASSERT_TRUE(service_->lock());
  }

  // Spends one real attempt on each call. Any outcome other than wrongPin gives nullopt, an
  // unexpected success included, because codeOf has no code for it. Past that check the error is
  // known to hold a CoreError, so the pointer can be dereferenced.
  std::optional<uint32_t> attemptsLeftAfterAWrongPin() {
    const auto wrong = wait(service_->unlockWithPin(QStringLiteral("000000")));
    if (codeOf(wrong) != CoreErrorCode::wrongPin) return std::nullopt;
    return testing::coreErrorOf(wrong.error())->attemptsLeft();
  }

  std::shared_ptr<CountingRepository> repository_ = std::make_shared<CountingRepository>();
  std::shared_ptr<MemorySecretStore> secrets_ = std::make_shared<MemorySecretStore>();
  std::shared_ptr<TestBiometricStore> biometrics_ = std::make_shared<TestBiometricStore>();
  // Declared last, so it is destroyed first, while the repository and stores it was given still
  // exist.
  std::unique_ptr<VaultService> service_;
};

// A key is planted and its removal made to fail before the vault is created: creation must try the
// removal once, and still succeed when it is refused.
TEST_F(VaultServiceTest, CreationStoresTheSecretThatOpensTheVault) {
  biometrics_->key = QByteArray(32, 'k');
  biometrics_->failRemoves = true;
  const auto created = wait(service_->create(kPin));
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->secretStored);
  EXPECT_EQ(created->recoveryCode.size(), 69);
  ASSERT_TRUE(secrets_->held);
  EXPECT_EQ(secrets_->held->size(), 32);
  EXPECT_EQ(biometrics_->removes, 1)
      << "a creation forgets any biometric key, whatever the outcome";

  // The service reads the secret back from the store to unlock, so a successful unlock shows that
  // the bytes kept are the ones the core expects, not merely 32 bytes of something.
  ASSERT_TRUE(service_->lock());
  EXPECT_EQ(service_->accessState()->status(), bridge::AccessStatus::locked);
  ASSERT_TRUE(wait(service_->unlockWithPin(kPin)));
  EXPECT_EQ(service_->accessState()->status(), bridge::AccessStatus::unlocked);
}

TEST_F(VaultServiceTest, WithoutAStoredSecretNothingReachesTheCoreCounter) {
  createAndLock();
  const QByteArray secret = *secrets_->held;
  secrets_->held.reset();
  // The right and the wrong PIN must give the same answer. A wrongPin for the second one would
  // mean that it had been compared by the core.
  for (const QString& pin : {kPin, QStringLiteral("000000")}) {
    EXPECT_EQ(codeOf(wait(service_->unlockWithPin(pin))), CoreErrorCode::deviceSecretInvalid);
  }
  EXPECT_EQ(codeOf(wait(service_->revealRecoveryCode(kPin))), CoreErrorCode::deviceSecretInvalid);
  EXPECT_EQ(codeOf(wait(service_->changePin(kPin, kOtherPin))), CoreErrorCode::deviceSecretInvalid);
  // This count covers unlock alone; the reveal and the PIN change take other repository methods.
  // The attempts left, checked below, would show a try spent by any of them.
  EXPECT_EQ(repository_->unlocks, 0);
  // Back with its secret, the first wrong PIN leaves all but one attempt.
  secrets_->held = secret;
  // Four left after one wrong PIN means five before it. Had the "000000" of the loop been counted
  // too, three would be left here.
  EXPECT_EQ(attemptsLeftAfterAWrongPin(), 4u);
}

TEST_F(VaultServiceTest, AChangedPinReplacesTheSecretOnlyOnSuccess) {
  createAndLock();
  ASSERT_TRUE(wait(service_->unlockWithPin(kPin)));
  // A value copy, so later writes to the store cannot alter what the comparisons below are made
  // against.
  const QByteArray before = *secrets_->held;
  EXPECT_EQ(codeOf(wait(service_->changePin(QStringLiteral("000000"), kOtherPin))),
            CoreErrorCode::wrongPin);
  EXPECT_EQ(*secrets_->held, before);

  const auto changed = wait(service_->changePin(kPin, kOtherPin));
  ASSERT_TRUE(changed) << bridge::describe(changed.error()).toStdString();
  ASSERT_TRUE(secrets_->held);
  // The core hands out a new secret with the new PIN, so the stored one must differ from the one
  // held before.
  EXPECT_NE(*secrets_->held, before);
  ASSERT_TRUE(service_->lock());
  // The answer is wrongPin and not deviceSecretInvalid: the new secret was found and the old PIN
  // went as far as the core.
  EXPECT_EQ(codeOf(wait(service_->unlockWithPin(kPin))), CoreErrorCode::wrongPin);
  EXPECT_TRUE(wait(service_->unlockWithPin(kOtherPin)));
}

// Only writes fail here, the store's check passes, so the core does create the vault. An error at
// that point would lose the recovery code of a vault that already exists; the result is therefore
// a success with secretStored false.
TEST_F(VaultServiceTest, ACreationWhoseSecretCannotBeStoredStillGivesItsKey) {
  secrets_->failWrites = true;
  const auto created = wait(service_->create(kPin));
  ASSERT_TRUE(created);
  EXPECT_FALSE(created->secretStored);
  EXPECT_EQ(created->recoveryCode.size(), 69);
  EXPECT_EQ(secrets_->writes, 2) << "the write is tried once more";
  EXPECT_FALSE(secrets_->held);
}

TEST_F(VaultServiceTest, APinChangeWhoseSecretCannotBeStoredLeavesNoStaleSecret) {
  createAndLock();
  ASSERT_TRUE(wait(service_->unlockWithPin(kPin)));
  secrets_->failWrites = true;
  // Creation has already written once, so the two tries of the PIN change are measured as a
  // difference from this count.
  const int writes = secrets_->writes;
  // The core has accepted the new PIN by the time the writes fail, so the call reports that the
  // device secret is unusable instead of a success.
  EXPECT_EQ(codeOf(wait(service_->changePin(kPin, kOtherPin))), CoreErrorCode::deviceSecretInvalid);
  EXPECT_EQ(secrets_->writes - writes, 2);
  EXPECT_FALSE(secrets_->held) << "the old secret no longer opens the vault";

  ASSERT_TRUE(service_->lock());
  const int unlocks = repository_->unlocks;
  // Even the correct new PIN stops at the missing secret, before the core's unlock is called, so
  // no attempt is spent.
  EXPECT_EQ(codeOf(wait(service_->unlockWithPin(kOtherPin))), CoreErrorCode::deviceSecretInvalid);
  EXPECT_EQ(repository_->unlocks, unlocks) << "the core's counter is not reached";
}

TEST_F(VaultServiceTest, ResetDeletesTheSecretAfterTheCoreAgreed) {
  createAndLock();
  ASSERT_TRUE(wait(service_->unlockWithPin(kPin)));
  // A refused PIN must leave the secret in place, since the vault still exists and needs it to
  // open.
  EXPECT_EQ(codeOf(wait(service_->resetDevice(QStringLiteral("000000")))), CoreErrorCode::wrongPin);
  EXPECT_TRUE(secrets_->held);
  ASSERT_TRUE(wait(service_->resetDevice(kPin)));
  EXPECT_FALSE(secrets_->held);
  EXPECT_EQ(service_->accessState()->status(), bridge::AccessStatus::uninitialized);
}

TEST_F(VaultServiceTest, RestoreStoresTheNewSecretAndRenewalKeepsIt) {
  const auto created = wait(service_->create(kPin));
  ASSERT_TRUE(created);
  const QString code = *wait(service_->renewRecoveryKey(kPin));
  EXPECT_NE(code, created->recoveryCode);
  const QByteArray kept = *secrets_->held;
  ASSERT_TRUE(service_->lock());

  // The vault is still there, locked, when it is restored with the renewed code under another PIN.
  // The restore passes without replacing anything, yet brings a new secret that must take the
  // place of the old one.
  const auto restored = wait(service_->restore(kOtherPin, code, false));
  ASSERT_TRUE(restored) << bridge::describe(restored.error()).toStdString();
  EXPECT_FALSE(restored->replacedExisting());
  EXPECT_NE(*secrets_->held, kept);
  ASSERT_TRUE(service_->lock());
  EXPECT_TRUE(wait(service_->unlockWithPin(kOtherPin)));
}

// Looks at the step as well as the error type, so a store that failed while reading does not pass
// for one that failed its check.
bool isFailedCheck(const bridge::CallError& error) {
  const auto* store = std::get_if<bridge::SecureStoreError>(&error);
  return store != nullptr && store->step == bridge::SecureStoreStep::check;
}

// The first half has no vault and checks creation; the second has one and checks the PIN change
// and the restore. The second fault can be tried in the same loop only because the first left the
// core uninitialized.
TEST_F(VaultServiceTest, AFailedStoreCheckCreatesReplacesAndChangesNothing) {
  for (const auto fault :
       {bridge::SecureStoreFault::unavailable, bridge::SecureStoreFault::other}) {
    secrets_->checkFault = fault;
    const auto created = wait(service_->create(kPin));
    ASSERT_FALSE(created);
    EXPECT_TRUE(isFailedCheck(created.error())) << bridge::describe(created.error()).toStdString();
    EXPECT_EQ(service_->accessState()->status(), bridge::AccessStatus::uninitialized);
    EXPECT_EQ(secrets_->writes, 0);
  }

  secrets_->checkFault.reset();
  const auto created = wait(service_->create(kPin));
  ASSERT_TRUE(created);
  const QString code = *wait(service_->renewRecoveryKey(kPin));
  const QByteArray secret = *secrets_->held;
  // Taken while the store still works, this count and the secret above are the state that both
  // refused calls must leave behind.
  const int writes = secrets_->writes;
  secrets_->checkFault = bridge::SecureStoreFault::unavailable;

  const auto changed = wait(service_->changePin(kPin, kOtherPin));
  ASSERT_FALSE(changed);
  EXPECT_TRUE(isFailedCheck(changed.error()));
  ASSERT_TRUE(service_->lock());
  const auto restored = wait(service_->restore(kOtherPin, code, false));
  ASSERT_FALSE(restored);
  EXPECT_TRUE(isFailedCheck(restored.error()));

  EXPECT_EQ(secrets_->writes, writes);
  EXPECT_EQ(*secrets_->held, secret);
  EXPECT_EQ(service_->accessState()->status(), bridge::AccessStatus::locked);
  secrets_->checkFault.reset();
  // Both refused calls carried this PIN, so wrongPin shows that neither took effect in the core.
  EXPECT_EQ(codeOf(wait(service_->unlockWithPin(kOtherPin))), CoreErrorCode::wrongPin);
  EXPECT_TRUE(wait(service_->unlockWithPin(kPin))) << "the old PIN and secret still open it";
}

TEST_F(VaultServiceTest, WithoutAPlatformStoreNoVaultIsCreated) {
  // The runner offers no secure store: the real store fails its check.
  VaultService service(repository_,
                       std::make_shared<SecureDeviceSecretStore>(
                           deviceSecretKey(QStringLiteral("default")), nullptr),
                       biometrics_);
  const auto created = wait(service.create(kPin));
  ASSERT_FALSE(created);
  const auto* store = std::get_if<bridge::SecureStoreError>(&created.error());
  ASSERT_NE(store, nullptr) << bridge::describe(created.error()).toStdString();
  // The failure must come from the check step, which runs before the core is asked, and not from a
  // write after the vault exists.
  EXPECT_EQ(store->step, bridge::SecureStoreStep::check);
  EXPECT_EQ(store->fault, bridge::SecureStoreFault::unavailable);
  EXPECT_EQ(service.accessState()->status(), bridge::AccessStatus::uninitialized);
}

// A default BiometricUnlock is the whole answer when there is no biometric store, and its support
// reads as unsupported and generic. The counting repository shows that it was given without a
// query to the core.
TEST_F(VaultServiceTest, WithoutBiometricsTheCoreIsNeverAsked) {
  VaultService none(repository_, secrets_, std::make_shared<NoBiometricKeyStore>());
  ASSERT_TRUE(wait(none.create(kPin)));
  const BiometricUnlock unlock = wait(none.biometricUnlock());
  EXPECT_EQ(unlock, BiometricUnlock{});
  EXPECT_EQ(unlock.support,
            (BiometricSupport{BiometricStatus::unsupported, BiometricKind::generic}));
  EXPECT_EQ(repository_->biometricQueries, 0);
}

TEST_F(VaultServiceTest, NoBiometricStoreFailsAsUnavailableAndLeavesTheSlot) {
  ASSERT_TRUE(wait(service_->create(kPin)));
  ASSERT_TRUE(wait(
      service_->enableBiometricUnlock(kPin, biometricEnablePrompt(BiometricKind::fingerprint))));
  ASSERT_TRUE(service_->lock());
  // Shares the core and the secret store with service_ but has no biometric store, as if the key
  // had become unreachable after biometric unlock was enabled.
  VaultService none(repository_, secrets_, std::make_shared<NoBiometricKeyStore>());
  const auto failed = wait(none.unlockWithBiometrics(biometricUnlockPrompt()));
  ASSERT_FALSE(failed);
  EXPECT_EQ(std::get<BiometricFailure>(failed.error()).reason, BiometricFailureReason::unavailable);
  // An unavailable store is no proof that the key is bad, so the core's slot stays. A failed query
  // counts as false and fails the test.
  EXPECT_EQ(bridge::biometricUnlockEnabled().value_or(false), true);
}

TEST_F(VaultServiceTest, ARejectedBiometricKeyTurnsIntoInvalidatedAndDisablesIt) {
  ASSERT_TRUE(wait(service_->create(kPin)));
  ASSERT_TRUE(wait(
      service_->enableBiometricUnlock(kPin, biometricEnablePrompt(BiometricKind::fingerprint))));
  EXPECT_TRUE(wait(service_->biometricUnlock()).enabled);
  ASSERT_TRUE(service_->lock());
  // This unlock with the untouched key must work first, so that the failure further down can be
  // put down to the one flipped bit.
  ASSERT_TRUE(wait(service_->unlockWithBiometrics(biometricUnlockPrompt())));
  ASSERT_TRUE(service_->lock());

  (*biometrics_->key)[0] = static_cast<char>((*biometrics_->key)[0] ^ 1);
  const auto failed = wait(service_->unlockWithBiometrics(biometricUnlockPrompt()));
  ASSERT_FALSE(failed);
  // The store hands over the altered key without complaint and the core rejects it. The service
  // turns that into invalidated, then clears both sides: the core's slot and the stored key.
  EXPECT_EQ(std::get<BiometricFailure>(failed.error()).reason, BiometricFailureReason::invalidated);
  EXPECT_FALSE(wait(service_->biometricUnlock()).enabled);
  EXPECT_FALSE(biometrics_->key);
}

TEST_F(VaultServiceTest, AnInvalidatedStoreDisablesBiometricUnlock) {
  ASSERT_TRUE(wait(service_->create(kPin)));
  ASSERT_TRUE(wait(
      service_->enableBiometricUnlock(kPin, biometricEnablePrompt(BiometricKind::fingerprint))));
  ASSERT_TRUE(service_->lock());
  // The order matters: cancelled must leave the slot enabled, while invalidated disables it.
  // Swapped, the cancelled case would find it already off.
  for (auto [reason, stillEnabled] : {std::pair{BiometricFailureReason::cancelled, true},
                                      std::pair{BiometricFailureReason::invalidated, false}}) {
    biometrics_->readFailure = reason;
    const auto failed = wait(service_->unlockWithBiometrics(biometricUnlockPrompt()));
    ASSERT_FALSE(failed);
    EXPECT_EQ(std::get<BiometricFailure>(failed.error()).reason, reason);
    // The fallback is the opposite of the expected value, so a query that fails can never pass as
    // the right answer: for cancelled it would give false where true is expected.
    EXPECT_EQ(bridge::biometricUnlockEnabled().value_or(!stillEnabled), stillEnabled);
  }
}

TEST(BiometricTexts, FailureMessagesByReasonAndKind) {
  struct Row {
    BiometricFailureReason reason;
    BiometricKind kind;
    // Without a value, no message is to be shown at all, which differs from an empty text.
    std::optional<QString> text;
  };
  // The kind is worked into the text for lockedOut and unavailable, while the invalidated and
  // general messages do not name it. The last row passes a raw 4 and expects the general message.
  const Row rows[] = {
      {BiometricFailureReason::cancelled, BiometricKind::faceId, std::nullopt},
      {BiometricFailureReason::lockedOut, BiometricKind::touchId,
       QStringLiteral("Trop de tentatives avec Touch ID. Saisissez votre code PIN.")},
      {BiometricFailureReason::invalidated, BiometricKind::generic,
       QStringLiteral("Le déverrouillage biométrique a été désactivé. Saisissez votre code PIN, "
                      "puis réactivez-le dans Réglages.")},
      {BiometricFailureReason::unavailable, BiometricKind::fingerprint,
       QStringLiteral(
           "L\u2019empreinte digitale n\u2019est pas disponible. Saisissez votre code PIN.")},
      {static_cast<BiometricFailureReason>(4), BiometricKind::faceId,
       QStringLiteral("Une erreur s\u2019est produite. Réessayez.")},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(biometricFailureMessage(row.reason, row.kind), row.text)
        << toString(BiometricFailure{row.reason}).toStdString();
  }
  EXPECT_EQ(toString(BiometricFailure{BiometricFailureReason::unavailable}),
            QStringLiteral("BiometricFailure(unavailable)"));
}

}  // namespace
}  // namespace tavrel::client::security
