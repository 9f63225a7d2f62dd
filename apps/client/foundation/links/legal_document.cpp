/*
 * Turns a legal document into its page address, its French link text and its qualified name, and
 * picks the documents an edition lists. The address joins the host constant with a path segment
 * private to this code. In each switch legalNotice breaks out to the return below, so every path
 * yields a string, and a document added to the enum would pass for the legal notice until it gets
 * its own case.
 */
#include "client/foundation/links/legal_document.h"

namespace tavrel::client::links {
namespace {

// Frozen: the pages' paths on the web site.
QString segmentOf(LegalDocument document) {
  switch (document) {
    case LegalDocument::termsOfUse:
      return QStringLiteral("cgu");
    case LegalDocument::termsOfSale:
      return QStringLiteral("cgv");
    case LegalDocument::privacy:
      return QStringLiteral("confidentialite");
    case LegalDocument::legalNotice:
      break;
  }
  return QStringLiteral("mentions-legales");
}

}  // namespace

QString toString(LegalDocument document) {
  switch (document) {
    case LegalDocument::termsOfUse:
      return QStringLiteral("LegalDocument.termsOfUse");
    case LegalDocument::termsOfSale:
      return QStringLiteral("LegalDocument.termsOfSale");
    case LegalDocument::privacy:
      return QStringLiteral("LegalDocument.privacy");
    case LegalDocument::legalNotice:
      break;
  }
  return QStringLiteral("LegalDocument.legalNotice");
}

QString addressOf(LegalDocument document) {
  // The segment sits between two slashes, so legalNotice gets the path /mentions-legales/, closing
  // slash included.
  return QStringLiteral("https://") + QLatin1String(kProductHost) + u'/' + segmentOf(document) +
         u'/';
}

QString linkTextOf(LegalDocument document) {
  switch (document) {
    case LegalDocument::termsOfUse:
      return QStringLiteral("Conditions d\u2019utilisation");
    case LegalDocument::termsOfSale:
      return QStringLiteral("Conditions de vente");
    case LegalDocument::privacy:
      return QStringLiteral("Confidentialité");
    case LegalDocument::legalNotice:
      break;
  }
  return QStringLiteral("Mentions légales");
}

QList<LegalDocument> legalDocumentsOf(bridge::AppEdition edition) {
  // Desktop is the one edition tested by name; an edition added later gets the three-document list
  // until it is named here.
  if (edition == bridge::AppEdition::desktop)
    return {LegalDocument::termsOfUse, LegalDocument::termsOfSale, LegalDocument::privacy,
            LegalDocument::legalNotice};
  return {LegalDocument::termsOfUse, LegalDocument::privacy, LegalDocument::legalNotice};
}

QString browserUnavailableMessage() {
  return QStringLiteral("Impossible d\u2019ouvrir le navigateur.");
}

}  // namespace tavrel::client::links
