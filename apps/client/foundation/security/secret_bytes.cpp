#include "client/foundation/security/secret_bytes.h"

#include <cstring>
#include <memory>

namespace tavrel::client::security {
namespace {

// A store the compiler may not drop as dead: the buffer is freed right
// after, which is exactly when an ordinary memset would be elided.
void zero(void* data, size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  while (size-- > 0) *p++ = 0;
}

}  // namespace

void wipe(QByteArray& bytes) {
  // Only heap data has a header; literals and raw data are read-only.
  if (bytes.data_ptr().isMutable() && !bytes.isEmpty()) {
    zero(const_cast<char*>(bytes.constData()), static_cast<size_t>(bytes.size()));
  }
  bytes = QByteArray();
}

void wipe(QString& text) {
  if (text.data_ptr().isMutable() && !text.isEmpty()) {
    zero(const_cast<QChar*>(text.constData()), static_cast<size_t>(text.size()) * sizeof(QChar));
  }
  text = QString();
}

bridge::ByteList makeSecret(QByteArray&& bytes) {
  auto* own = new QByteArray(bytes.constData(), bytes.size());
  // A buffer that another holder still shares is theirs to clear.
  if (bytes.isDetached()) {
    wipe(bytes);
  } else {
    bytes = QByteArray();
  }
  return bridge::ByteList(own, [](const QByteArray* held) {
    auto* mutableHeld = const_cast<QByteArray*>(held);
    wipe(*mutableHeld);
    delete mutableHeld;
  });
}

void wipe(const bridge::ByteList& bytes) {
  if (!bytes) return;
  // The list is const for readers; the buffer is ours to clear once done.
  wipe(*const_cast<QByteArray*>(bytes.get()));
}

}  // namespace tavrel::client::security
