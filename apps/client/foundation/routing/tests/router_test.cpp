// The router over a route table shaped like the application's: a vault
// route, a shell with an outlet and a guard, a feature under "/procedures"
// with its own container, a settings page, and route-scoped objects.
#include "client/foundation/routing/router.h"

#include <gtest/gtest.h>

namespace tavrel::client::routing {
namespace {

struct Session {
  bool unlocked = false;
};

// Counts how many were made and disposed, per kind.
struct Counted : Disposable {
  // Keeps a reference to the caller's `disposed` count, while `made` is needed only during
  // construction.
  explicit Counted(int& made, int& disposed) : disposed_(disposed) { ++made; }
  void dispose() override { ++disposed_; }
  int& disposed_;
};

struct Tally {
  int made = 0;
  int disposed = 0;
};

struct FeatureStore : Counted {
  using Counted::Counted;
};
struct PageController : Counted {
  using Counted::Counted;
  QString filter;
};
struct ShellController : Counted {
  using Counted::Counted;
};
// A page object the view layer reaches.
struct SheetController : QObject {};

// Sets up a router whose guards read one shared Session. A test flips `session_->unlocked` and
// navigates again; the change has no effect until the next go, because guards run only during
// resolution.
class RouterTest : public ::testing::Test {
 protected:
  RouterTest() {
    root_.addInstance(session_);
    root_.commit();
    router_ = std::make_unique<Router>(root_, routes());
  }

  std::vector<Route> routes() {
    const Guard requireUnlocked = [](const Container& c,
                                     const Location&) -> std::optional<QString> {
      if (c.get<Session>()->unlocked) return std::nullopt;
      return QStringLiteral("/vault");
    };
    // The mirror image of requireUnlocked. For either state of the session only one of the two
    // redirects, so the vault and the shell cannot send a navigation back and forth.
    const Guard leaveWhenUnlocked = [](const Container& c,
                                       const Location&) -> std::optional<QString> {
      if (c.get<Session>()->unlocked) return QStringLiteral("/");
      return std::nullopt;
    };
    const auto page = [](const char* path, const char* name) {
      Route r;
      r.path = QString::fromLatin1(path);
      r.page = QString::fromLatin1(name);
      return r;
    };
    // The empty path takes no segment, which makes this the child chosen for plain "/procedures".
    Route journal = page("", "journal");
    journal.scoped.push_back(ScopedObject::of<PageController>(
        QStringLiteral("journal"), [this](const Container& c, const Location& l) {
          // Runs inside go, while the page is being made. The request also creates the lazy
          // FeatureStore, so visiting the journal is what raises `features_.made`.
          EXPECT_NE(c.get<FeatureStore>(), nullptr);  // the feature's services reach the page
          auto controller = std::make_shared<PageController>(pages_.made, pages_.disposed);
          controller->filter = l.query.queryItemValue(QStringLiteral("filter"));
          return controller;
        }));
    // Has no page name because it is never shown itself: it has children, so a chain cannot end
    // here, and it is not an outlet.
    Route procedures = page("procedures", "");
    procedures.feature = [this](Container& c) {
      c.addLazySingleton<FeatureStore>([this](const Container&) {
        return std::make_shared<FeatureStore>(features_.made, features_.disposed);
      });
    };
    Route ccam = page("ccam", "ccam");
    ccam.view = QStringLiteral("qrc:/ccam/CcamPage.qml");
    ccam.scoped.push_back(ScopedObject::of<SheetController>(
        QStringLiteral("sheet"),
        [](const Container&, const Location&) { return std::make_shared<SheetController>(); }));
    procedures.children = {journal, page("todo", "todo"), ccam, page("export", "export")};
    // Matches only when nothing is left after the shell, as for "/". Its guard redirects every
    // time, so the route needs no page.
    Route toProcedures = page("/", "");
    toProcedures.guards.push_back([](const Container&, const Location&) {
      return std::optional(QStringLiteral("/procedures"));
    });
    Route shell = page("/", "shell");
    shell.outlet = true;
    shell.guards.push_back(requireUnlocked);
    shell.scoped.push_back(ScopedObject::of<ShellController>(
        QStringLiteral("autoLock"), [this](const Container&, const Location&) {
          return std::make_shared<ShellController>(shells_.made, shells_.disposed);
        }));
    shell.children = {toProcedures, procedures, page("settings", "settings")};
    Route vault = page("/vault", "vault");
    vault.guards.push_back(leaveWhenUnlocked);
    return {vault, shell};
  }

  // Gives the outer page's name, then '>' and the inner one when there is an outlet page, as in
  // "shell>journal".
  QString shown() const {
    const Page* page = router_->page();
    if (page == nullptr) return QStringLiteral("<none>");
    QString text = page->route().page;
    if (const Page* outlet = router_->outletPage()) text += QLatin1Char('>') + outlet->route().page;
    return text;
  }

  std::shared_ptr<Session> session_ = std::make_shared<Session>();
  Container root_;
  std::unique_ptr<Router> router_;
  Tally features_, pages_, shells_;
};

// The cases share one router, so each starts from the page the previous one left. Unlocked
// "/vault" takes two redirects, to "/" and then to "/procedures". Locked "/" goes straight to the
// vault, since the shell's guard runs before that of its child. Extra slashes in "//settings/" are
// ignored when matching but stay in the stored path.
TEST_F(RouterTest, ResolvesTheLocationsThroughTheGuards) {
  const struct {
    bool unlocked;
    const char* location;
    const char* shown;
    const char* path;
  } cases[] = {
      {false, "/", "vault", "/vault"},
      {false, "/procedures/ccam", "vault", "/vault"},
      {false, "/settings", "vault", "/vault"},
      {true, "/", "shell>journal", "/procedures"},
      {true, "/vault", "shell>journal", "/procedures"},
      {true, "/procedures", "shell>journal", "/procedures"},
      {true, "/procedures/todo", "shell>todo", "/procedures/todo"},
      {true, "/procedures/ccam?act=ABCD001", "shell>ccam", "/procedures/ccam"},
      {true, "//settings/", "shell>settings", "//settings/"},
  };
  for (const auto& c : cases) {
    session_->unlocked = c.unlocked;
    ASSERT_TRUE(router_->go(QString::fromLatin1(c.location))) << c.location;
    EXPECT_EQ(shown(), QString::fromLatin1(c.shown)) << c.location;
    EXPECT_EQ(router_->location().path, QString::fromLatin1(c.path)) << c.location;
  }
}

TEST_F(RouterTest, AQueryReachesThePageAndUnknownPathsChangeNothing) {
  session_->unlocked = true;
  ASSERT_TRUE(router_->go(QStringLiteral("/procedures?filter=pending-payment")));
  EXPECT_EQ(router_->outletPage()->scoped<PageController>(QStringLiteral("journal"))->filter,
            QStringLiteral("pending-payment"));
  for (const char* unknown : {"/procedurestodo", "/procedures/todo/more", "/nowhere"}) {
    EXPECT_FALSE(router_->go(QString::fromLatin1(unknown))) << unknown;
    EXPECT_EQ(shown(), QStringLiteral("shell>journal")) << unknown;
  }
}

TEST_F(RouterTest, AFeatureLivesWhileItsPagesAreShown) {
  session_->unlocked = true;
  ASSERT_TRUE(router_->go(QStringLiteral("/procedures")));
  // Holding the pointer keeps the first store's memory in use after its disposal, so the later
  // comparison cannot be confused by a new store at the same address.
  const auto first = router_->outletPage()->container().get<FeatureStore>();
  ASSERT_TRUE(router_->go(QStringLiteral("/procedures/ccam")));
  ASSERT_TRUE(router_->go(QStringLiteral("/procedures")));
  EXPECT_EQ(router_->outletPage()->container().get<FeatureStore>(), first);
  EXPECT_EQ(features_.made, 1);
  EXPECT_EQ(features_.disposed, 0);

  // Settings lies below the shell but outside the procedures route, so the feature's container is
  // dropped while the shell stays.
  ASSERT_TRUE(router_->go(QStringLiteral("/settings")));
  EXPECT_EQ(features_.disposed, 1);
  // No route in this chain has a feature, so the page was made from the root container, which
  // knows no FeatureStore.
  EXPECT_EQ(router_->outletPage()->container().get<FeatureStore>(), nullptr);
  ASSERT_TRUE(router_->go(QStringLiteral("/procedures")));
  EXPECT_NE(router_->outletPage()->container().get<FeatureStore>(), first);
  EXPECT_EQ(features_.made, 2);
}

TEST_F(RouterTest, PageObjectsLiveOneVisitAndTheShellsLiveWithTheShell) {
  session_->unlocked = true;
  ASSERT_TRUE(router_->go(QStringLiteral("/procedures")));
  ASSERT_TRUE(router_->go(QStringLiteral("/procedures/todo")));
  ASSERT_TRUE(router_->go(QStringLiteral("/procedures")));
  EXPECT_EQ(pages_.made, 2);  // a new journal controller for each visit
  EXPECT_EQ(pages_.disposed, 1);
  EXPECT_EQ(shells_.made, 1);

  // A lock: the whole page goes to the vault, the shell and feature go.
  session_->unlocked = false;
  // The vault's chain has no outlet, so both old pages are replaced by one and the current outlet
  // route is cleared. That is why outletHandles answers false below, even for a path the table
  // knows.
  ASSERT_TRUE(router_->go(QStringLiteral("/vault")));
  EXPECT_EQ(shown(), QStringLiteral("vault"));
  EXPECT_EQ(pages_.disposed, 2);
  EXPECT_EQ(shells_.disposed, 1);
  EXPECT_EQ(features_.disposed, 1);
  EXPECT_FALSE(router_->outletHandles(QStringLiteral("/procedures")));

  session_->unlocked = true;
  ASSERT_TRUE(router_->go(QStringLiteral("/")));
  EXPECT_EQ(shells_.made, 2);
  // It is enough that the path's chain contains the shell; the page shown at this moment is the
  // journal.
  EXPECT_TRUE(router_->outletHandles(QStringLiteral("/procedures/export")));
  EXPECT_TRUE(router_->outletHandles(QStringLiteral("/settings")));
  // The path is known, but its chain is the vault route alone, so showing it would replace the
  // whole page.
  EXPECT_FALSE(router_->outletHandles(QStringLiteral("/vault")));
}

TEST_F(RouterTest, TheViewLayerReachesOnlyThePagesQObjects) {
  session_->unlocked = true;
  ASSERT_TRUE(router_->go(QStringLiteral("/procedures/ccam")));
  const Page* outlet = router_->outletPage();
  ASSERT_NE(outlet, nullptr);
  EXPECT_EQ(outlet->route().view, QStringLiteral("qrc:/ccam/CcamPage.qml"));
  QObject* sheet = outlet->scopedObject(QStringLiteral("sheet"));
  ASSERT_NE(sheet, nullptr);
  // The object is stored as a shared_ptr<void>, so the type asked for has to be the one given to
  // ScopedObject::of; nothing checks it at run time.
  EXPECT_EQ(sheet, outlet->scoped<SheetController>(QStringLiteral("sheet")).get());
  EXPECT_EQ(outlet->scopedObject(QStringLiteral("other")), nullptr);

  ASSERT_TRUE(router_->go(QStringLiteral("/procedures")));
  // The journal's controller is no QObject: the view layer cannot reach it.
  EXPECT_EQ(router_->outletPage()->scopedObject(QStringLiteral("journal")), nullptr);
  // The object is there all the same: scoped finds it by name, while scopedObject lists only what
  // was a QObject when the page was made.
  EXPECT_NE(router_->outletPage()->scoped<PageController>(QStringLiteral("journal")), nullptr);
  EXPECT_TRUE(router_->outletPage()->route().view.isEmpty());
}

}  // namespace
}  // namespace tavrel::client::routing
