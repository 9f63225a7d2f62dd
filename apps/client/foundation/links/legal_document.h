#pragma once

#include <QList>
#include <QString>

#include "client/foundation/bridge/client_records.h"

// The legal documents published on the product's web site, in their
// order, with the page of each and the text of its link.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::links {

enum class LegalDocument { termsOfUse, termsOfSale, privacy, legalNotice };

// The product web site's host.
inline constexpr char kProductHost[] = "tavrel.fr";

// "LegalDocument.termsOfUse".
QString toString(LegalDocument document);
// "https://" + host + "/" + segment + "/": "https://tavrel.fr/cgu/".
QString addressOf(LegalDocument document);
// "Conditions d’utilisation".
QString linkTextOf(LegalDocument document);
// The four in order; any edition but desktop leaves the terms of sale out.
QList<LegalDocument> legalDocumentsOf(bridge::AppEdition edition);

// The message shown when the browser could not be opened.
QString browserUnavailableMessage();

}  // namespace tavrel::client::links
