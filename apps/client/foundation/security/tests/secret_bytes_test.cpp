// Secrets zero their own buffer when let go, and never another holder's.
#include "client/foundation/security/secret_bytes.h"

#include <gtest/gtest.h>

namespace tavrel::client::security {
namespace {

TEST(SecretBytes, ASecretKeepsItsOwnCopyAndLeavesASharedSourceAlone) {
  QByteArray source(32, 's');
  const QByteArray sharer = source;  // shares the buffer
  bridge::ByteList secret = makeSecret(std::move(source));
  EXPECT_EQ(sharer, QByteArray(32, 's')) << "another holder's bytes stay";
  EXPECT_EQ(*secret, QByteArray(32, 's'));
  EXPECT_NE(secret->constData(), sharer.constData());
  wipe(secret);
  EXPECT_TRUE(secret->isEmpty());
  EXPECT_EQ(sharer, QByteArray(32, 's'));
}

TEST(SecretBytes, WipeClearsTheBufferOfEveryCopyAndSparesLiterals) {
  QByteArray bytes(8, 'x');
  QByteArray copy = bytes;
  wipe(bytes);
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_EQ(copy, QByteArray(8, '\0'));
  QByteArray literal = QByteArrayLiteral("static");
  wipe(literal);  // read-only data: only let go
  EXPECT_TRUE(literal.isEmpty());
  QString text = QStringLiteral("static");
  wipe(text);
  EXPECT_TRUE(text.isEmpty());
}

}  // namespace
}  // namespace tavrel::client::security
