/*
 * Picks the French sentence that goes with one biometric event, worded for the kind of sensor. The
 * public functions share one path: each builds its four wordings, for Face ID, Touch ID, the
 * fingerprint and the rest, and hands them to byKind, which returns the one that matches the
 * kind's name. Nothing is kept between calls.
 */
#include "biometric_texts.h"

namespace tavrel::client::security::texts {
namespace {

// The four wordings are all plain strings, so the compiler cannot notice two of them swapped: pass
// them in the order of the parameters. The comparison is exact and case-sensitive, so "faceid"
// ends at `other`.
QString byKind(const QString& kind, QString faceId, QString touchId, QString fingerprint,
               QString other) {
  if (kind == QLatin1String("faceId")) return faceId;
  if (kind == QLatin1String("touchId")) return touchId;
  if (kind == QLatin1String("fingerprint")) return fingerprint;
  return other;
}

}  // namespace

QString biometricUnlockLabel(const QString& kind) {
  return byKind(kind, QStringLiteral("Déverrouiller avec Face ID"),
                QStringLiteral("Déverrouiller avec Touch ID"),
                QStringLiteral("Déverrouiller avec l\u2019empreinte digitale"),
                QStringLiteral("Déverrouiller avec la biométrie"));
}

QString biometricLockedOut(const QString& kind) {
  return byKind(kind, QStringLiteral("Trop de tentatives avec Face ID. Saisissez votre code PIN."),
                QStringLiteral("Trop de tentatives avec Touch ID. Saisissez votre code PIN."),
                QStringLiteral("Trop de tentatives avec l\u2019empreinte digitale. Saisissez "
                               "votre code PIN."),
                QStringLiteral("Trop de tentatives. Saisissez votre code PIN."));
}

QString biometricInvalidated(const QString& kind) {
  // The shared ending starts with the space that parts it from its subject. "désactivé" and
  // "réactivez-le" are masculine singular and agree with "Le déverrouillage", so a new subject put
  // before them must be too.
  const QString tail = QStringLiteral(
      " a été désactivé. Saisissez votre code PIN, puis réactivez-le dans Réglages.");
  return byKind(kind, QStringLiteral("Le déverrouillage avec Face ID") + tail,
                QStringLiteral("Le déverrouillage avec Touch ID") + tail,
                QStringLiteral("Le déverrouillage avec l\u2019empreinte digitale") + tail,
                QStringLiteral("Le déverrouillage biométrique") + tail);
}

QString biometricUnavailable(const QString& kind) {
  return byKind(
      kind, QStringLiteral("Face ID n\u2019est pas disponible. Saisissez votre code PIN."),
      QStringLiteral("Touch ID n\u2019est pas disponible. Saisissez votre code PIN."),
      QStringLiteral(
          "L\u2019empreinte digitale n\u2019est pas disponible. Saisissez votre code PIN."),
      QStringLiteral("La biométrie n\u2019est pas disponible. Saisissez votre code PIN."));
}

QString biometricEnableReason(const QString& kind) {
  return byKind(kind, QStringLiteral("Activer le déverrouillage avec Face ID"),
                QStringLiteral("Activer le déverrouillage avec Touch ID"),
                QStringLiteral("Activer le déverrouillage avec l\u2019empreinte digitale"),
                QStringLiteral("Activer le déverrouillage biométrique"));
}

}  // namespace tavrel::client::security::texts
