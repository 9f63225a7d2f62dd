/*
 * Gives QML its fixed texts, icon strings and legal document indexes through three singletons.
 * Each getter forwards to the l10n functions, `shellIcon` or the links functions when it is read,
 * so the objects store nothing and need no order of calls. The properties are CONSTANT: a binding
 * is not told of a later change. Legal documents cross into QML as plain ints, which `linkText`
 * checks before it turns them back into the enum.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

#include "client/foundation/links/legal_document.h"
#include "client/l10n/app_localizations.h"
#include "shell_icons.h"

// The French texts for the interface's QML.
//
// Thread rules: the application's thread only.
namespace tavrel::client::app {

class StartupTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QString title READ title CONSTANT FINAL)
  Q_PROPERTY(QString note READ note CONSTANT FINAL)

 public:
  // The QML engine creates the singleton itself, so the constructor must be callable without
  // arguments.
  explicit StartupTexts(QObject* parent = nullptr) : QObject(parent) {}
  QString title() const { return l10n::startupErrorTitle(); }
  QString note() const { return l10n::startupErrorNote(); }
};

class ShellTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QString brandLead READ brandLead CONSTANT FINAL)
  Q_PROPERTY(QString brandEmphasis READ brandEmphasis CONSTANT FINAL)
  Q_PROPERTY(QString settings READ settings CONSTANT FINAL)
  Q_PROPERTY(QString lock READ lock CONSTANT FINAL)
  Q_PROPERTY(QString more READ more CONSTANT FINAL)
  Q_PROPERTY(QString settingsIcon READ settingsIcon CONSTANT FINAL)
  Q_PROPERTY(QString lockIcon READ lockIcon CONSTANT FINAL)
  Q_PROPERTY(QString moreIcon READ moreIcon CONSTANT FINAL)

 public:
  explicit ShellTexts(QObject* parent = nullptr) : QObject(parent) {}
  QString brandLead() const { return l10n::brandWordmarkLead(); }
  QString brandEmphasis() const { return l10n::brandWordmarkEmphasis(); }
  QString settings() const { return l10n::navSettings(); }
  QString lock() const { return l10n::navLock(); }
  QString more() const { return l10n::navMore(); }
  // The key is a plain string, so the compiler does not catch a misspelt one.
  QString settingsIcon() const { return shellIcon(QStringLiteral("settings")); }
  QString lockIcon() const { return shellIcon(QStringLiteral("lock")); }
  QString moreIcon() const { return shellIcon(QStringLiteral("more")); }
};

// The legal documents for the links that open them: their indexes (in
// the order of LegalDocument) and their link texts.
class LegalDocuments : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(int termsOfUse READ termsOfUse CONSTANT FINAL)
  Q_PROPERTY(int termsOfSale READ termsOfSale CONSTANT FINAL)
  Q_PROPERTY(int privacy READ privacy CONSTANT FINAL)
  Q_PROPERTY(int legalNotice READ legalNotice CONSTANT FINAL)

 public:
  explicit LegalDocuments(QObject* parent = nullptr) : QObject(parent) {}
  // The enumerator's own number, so a value read here can be handed back to `linkText` unchanged.
  int termsOfUse() const { return int(links::LegalDocument::termsOfUse); }
  int termsOfSale() const { return int(links::LegalDocument::termsOfSale); }
  int privacy() const { return int(links::LegalDocument::privacy); }
  int legalNotice() const { return int(links::LegalDocument::legalNotice); }
  Q_INVOKABLE QString linkText(int document) const {
    // Checked before the cast, so that only numbers from 0 to `legalNotice` become a
    // LegalDocument; -1 gives an empty text. The bound takes `legalNotice` as the last enumerator:
    // one added after it is refused until the bound moves.
    if (document < 0 || document > int(links::LegalDocument::legalNotice)) return QString();
    return links::linkTextOf(static_cast<links::LegalDocument>(document));
  }
};

}  // namespace tavrel::client::app
