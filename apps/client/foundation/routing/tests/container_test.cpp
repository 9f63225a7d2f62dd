// The container's three lifetimes, lookups through the parent, and what
// disposing a container does.
#include "client/foundation/routing/container.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tavrel::client::routing {
namespace {

// Shared by the tests, so each one clears it before it starts.
QStringList journal;  // what the test services did, in order

struct Repository {
  int id = 0;
};

struct Service : Disposable {
  explicit Service(std::shared_ptr<Repository> r) : repository(std::move(r)) {
    journal << QStringLiteral("make service");
  }
  void dispose() override { journal << QStringLiteral("dispose service"); }
  std::shared_ptr<Repository> repository;
};

struct Store : Disposable {
  Store(std::shared_ptr<Service> s, std::shared_ptr<Repository> r)
      : service(std::move(s)), repository(std::move(r)) {
    journal << QStringLiteral("make store");
  }
  void dispose() override { journal << QStringLiteral("dispose store"); }
  std::shared_ptr<Service> service;
  std::shared_ptr<Repository> repository;
};

TEST(ContainerTest, MakesSingletonsAtCommitAndLazyOnesOnFirstRequest) {
  journal.clear();
  Container root;
  auto repository = std::make_shared<Repository>(Repository{7});
  root.addInstance(repository);
  // Registered ahead of Service on purpose: if commit made lazy services too, "make store" would
  // show up in the journal below.
  root.addLazySingleton<Store>(Container::construct<Store, Service, Repository>());
  root.addSingleton<Service>(Container::construct<Service, Repository>());
  EXPECT_TRUE(journal.isEmpty());
  root.commit();
  EXPECT_EQ(journal, QStringList{QStringLiteral("make service")});

  const auto store = root.get<Store>();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->repository, repository);  // parameters by type
  EXPECT_EQ(store->service, root.get<Service>());
  EXPECT_EQ(root.get<Store>(), store);  // kept
  EXPECT_EQ(journal, (QStringList{QStringLiteral("make service"), QStringLiteral("make store")}));
  // A missing type gives a null pointer, which the cast in get passes on as null.
  EXPECT_EQ(root.get<int>(), nullptr);  // nothing registered
}

TEST(ContainerTest, AChildAsksItsParentAndDisposesOnlyWhatItMade) {
  journal.clear();
  Container root;
  root.addInstance(std::make_shared<Repository>());
  root.addSingleton<Service>(Container::construct<Service, Repository>());
  root.commit();
  {
    Container feature(&root);
    feature.addLazySingleton<Store>(Container::construct<Store, Service, Repository>());
    feature.commit();
    // The factory receives the child container, which has no Service of its own, so the lookup
    // climbs to root and yields the same object.
    EXPECT_EQ(feature.get<Store>()->service, root.get<Service>());
    EXPECT_TRUE(feature.has<Service>());
    EXPECT_FALSE(root.has<Store>());
    feature.dispose();
    // The first call emptied the list of created objects, so this one, and the destructor's after
    // it, find nothing to do.
    feature.dispose();  // once only
    // The registration went with the object, so the lookup does not make a second Store; it asks
    // root, which has none.
    EXPECT_EQ(feature.get<Store>(), nullptr);
  }
  // No "dispose service" yet, because root made that one and is still alive.
  EXPECT_EQ(journal, (QStringList{QStringLiteral("make service"), QStringLiteral("make store"),
                                  QStringLiteral("dispose store")}));
  EXPECT_NE(root.get<Service>(), nullptr);
}

TEST(ContainerTest, DisposesNewestFirst) {
  journal.clear();
  {
    // The inner scope ends root before the journal is read, so the disposals checked below come
    // from the destructor.
    Container root;
    root.addInstance(std::make_shared<Repository>());
    root.addSingleton<Service>(Container::construct<Service, Repository>());
    root.addSingleton<Store>(Container::construct<Store, Service, Repository>());
    root.commit();
  }
  // Store holds Service, so it has to go first. Repository is not Disposable and leaves no trace.
  EXPECT_EQ(journal,
            (QStringList{QStringLiteral("make service"), QStringLiteral("make store"),
                         QStringLiteral("dispose store"), QStringLiteral("dispose service")}));
}

}  // namespace
}  // namespace tavrel::client::routing
