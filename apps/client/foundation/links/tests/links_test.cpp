// The legal documents' addresses and lists, and the browser opener over
// the runner's real URL-opener service, offscreen: refused without a
// handler, taken by a URL handler once one is set.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "client/foundation/links/legal_document.h"
#include "client/foundation/links/link_opener.h"
#include "runner/services/url_opener_service.h"

namespace tavrel::client::links {
namespace {

// Takes the browser's place and keeps the URLs it receives in order. QDesktopServices finds take
// by its name at run time, so it has to stay a slot with a QUrl parameter.
class Handler : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void take(const QUrl& url) { opened << url; }
};

TEST(LegalDocuments, AddressesAndListsByEdition) {
  EXPECT_EQ(addressOf(LegalDocument::termsOfUse), QStringLiteral("https://tavrel.fr/cgu/"));
  EXPECT_EQ(addressOf(LegalDocument::termsOfSale), QStringLiteral("https://tavrel.fr/cgv/"));
  EXPECT_EQ(addressOf(LegalDocument::privacy),
            QStringLiteral("https://tavrel.fr/confidentialite/"));
  // Parsed as a URL to check the parts separately: both slashes belong to the path, and nothing
  // follows it as a query.
  const QUrl notice(addressOf(LegalDocument::legalNotice));
  EXPECT_EQ(notice.scheme(), QStringLiteral("https"));
  EXPECT_EQ(notice.path(), QStringLiteral("/mentions-legales/"));
  EXPECT_FALSE(notice.hasQuery());
  EXPECT_EQ(legalDocumentsOf(bridge::AppEdition::desktop),
            (QList{LegalDocument::termsOfUse, LegalDocument::termsOfSale, LegalDocument::privacy,
                   LegalDocument::legalNotice}));
  EXPECT_EQ(legalDocumentsOf(bridge::AppEdition::mobile),
            (QList{LegalDocument::termsOfUse, LegalDocument::privacy, LegalDocument::legalNotice}));
  EXPECT_EQ(linkTextOf(LegalDocument::termsOfUse), QStringLiteral("Conditions d\u2019utilisation"));
  EXPECT_EQ(toString(LegalDocument::privacy), QStringLiteral("LegalDocument.privacy"));
}

TEST(BrowserLinkOpener, RefusedOffscreenAndTakenByAHandler) {
  runner::services::UrlOpenerService service(nullptr);
  BrowserLinkOpener opener(&service);
  const QString address = addressOf(LegalDocument::privacy);
  // Has to come before setUrlHandler: with no handler the call gets as far as the service, which
  // answers false. The null opener on the next line already stops at its own check.
  EXPECT_FALSE(opener.open(address));
  EXPECT_FALSE(BrowserLinkOpener(nullptr).open(address));

  Handler handler;
  // The registration holds for the whole process, so it is removed once the address has been
  // opened. EXPECT_TRUE lets the test go on after a failure, so the removal still runs.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &handler, "take");
  EXPECT_TRUE(opener.open(address));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  // Comparing the whole list also shows that the two refused attempts never reached the handler.
  EXPECT_EQ(handler.opened, QList<QUrl>{QUrl(address)});
}

}  // namespace
}  // namespace tavrel::client::links

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests returns before the application object exists, so it needs no display
  // platform.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}

#include "links_test.moc"
