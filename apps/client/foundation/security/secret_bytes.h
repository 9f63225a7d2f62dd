#pragma once

#include <QByteArray>
#include <QString>

#include "client/foundation/bridge/record_list.h"

// Secrets held only for the length of one operation: the device secret,
// the biometric key and their stored text. A secret made here zeroes its
// buffer when its last holder lets it go; `wipe` zeroes a buffer in place,
// including every copy that shares it (so the caller must hold no copy
// that is still meant to be read).
//
// Thread rules: plain values; a secret is used from one thread at a time.
namespace tavrel::client::security {

// Zeroes the bytes of `bytes` where they lie, without detaching, then
// empties it. Static or raw data (which cannot hold a secret) is only
// emptied.
void wipe(QByteArray& bytes);
void wipe(QString& text);

// A byte list that owns a private copy of `bytes` and zeroes it when the
// last reference goes; `bytes` itself is wiped unless it shares its buffer
// with another holder.
bridge::ByteList makeSecret(QByteArray&& bytes);

// Zeroes a byte list received from elsewhere (a decoded reply) once it is
// no longer needed. A null list is left alone.
void wipe(const bridge::ByteList& bytes);

}  // namespace tavrel::client::security
