/*
 * Moves the application from one page to another. A location is parsed, matched to a chain of
 * routes and passed through their guards before anything shown is touched. Then the feature
 * containers are entered, the new pages made and the old ones disposed. Containers the new chain
 * does not use go last, because a page keeps a plain pointer to its container. The list of open
 * features and the current outlet route carry over between calls and decide what is reused.
 */
#include "client/foundation/routing/router.h"

#include <algorithm>

namespace tavrel::client::routing {
namespace {

// Guards that keep redirecting are a fault of the route table; this many
// redirects end the resolution.
constexpr int kMaxRedirects = 16;

QStringList segmentsOf(const QString& path) {
  return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Depth-first search with backtracking: a route is pushed before its children are tried and popped
// if they fail, so a failed call leaves `chain` as it found it. `rest` holds the segments that the
// routes further out have not taken.
bool match(const std::vector<Route>& routes, const QStringList& rest,
           std::vector<const Route*>& chain) {
  for (const Route& route : routes) {
    const QStringList own = segmentsOf(route.path);
    if (own.size() > rest.size()) continue;
    bool prefix = true;
    for (qsizetype i = 0; i < own.size() && prefix; ++i) {
      // A segment starting with ':' takes whatever stands in its place; the value itself is not
      // recorded.
      prefix = own[i] == rest[i] || own[i].startsWith(QLatin1Char(':'));
    }
    if (!prefix) continue;
    const QStringList remaining = rest.mid(own.size());
    chain.push_back(&route);
    // A route with children cannot end a path by itself. For "/a" with nothing left after "a", one
    // of its children must have an empty path.
    if (route.children.empty() ? remaining.isEmpty() : match(route.children, remaining, chain)) {
      return true;
    }
    chain.pop_back();
  }
  return false;
}

}  // namespace

Location Location::parse(const QString& text) {
  const qsizetype mark = text.indexOf(QLatin1Char('?'));
  if (mark < 0) return {text, {}};
  return {text.left(mark), QUrlQuery(text.mid(mark + 1))};
}

std::shared_ptr<void> Page::scoped(const QString& name) const {
  for (const auto& [objectName, value] : objects_) {
    if (objectName == name) return value;
  }
  return nullptr;
}

QObject* Page::scopedObject(const QString& name) const {
  for (const auto& [objectName, object] : qobjects_) {
    if (objectName == name) return object;
  }
  return nullptr;
}

Router::Router(const Container& root, std::vector<Route> routes)
    : root_(root), routes_(std::move(routes)) {}

Router::~Router() {
  disposePage(outletPage_);
  disposePage(page_);
  while (!features_.empty()) features_.pop_back();
}

// Each redirect replaces `location`, query included, and matching starts again from the root. The
// caller's object is changed even when the result is empty, which is why go passes a copy of its
// own.
std::vector<const Route*> Router::resolve(Location& location) const {
  // The bound is inclusive: 16 redirects may be followed, and a 17th gives the empty chain.
  for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
    std::vector<const Route*> chain;
    if (!match(routes_, segmentsOf(location.path), chain)) return {};
    std::optional<QString> redirect;
    for (const Route* route : chain) {
      for (const Guard& guard : route->guards) {
        redirect = guard(root_, location);
        if (redirect) break;
      }
      if (redirect) break;
    }
    if (!redirect) return chain;
    location = Location::parse(*redirect);
  }
  return {};
}

bool Router::outletHandles(const QString& path) const {
  if (outletRoute_ == nullptr || page_ == nullptr) return false;
  // Where the path lies, before any guard sends it elsewhere.
  std::vector<const Route*> chain;
  if (!match(routes_, segmentsOf(Location::parse(path).path), chain)) return false;
  return std::find(chain.begin(), chain.end(), outletRoute_) != chain.end();
}

bool Router::go(const QString& text) {
  Location location = Location::parse(text);
  const std::vector<const Route*> chain = resolve(location);
  if (chain.empty()) return false;
  const auto outlet =
      std::find_if(chain.begin(), chain.end(), [](const Route* r) { return r->outlet; });
  const size_t outletIndex = static_cast<size_t>(outlet - chain.begin());
  // An outlet route that ends the chain has nothing to put inside it and is shown as a plain page.
  // Without an outlet the index equals the chain's size, so this is false and `*outlet` is not
  // read below.
  const bool hasOutlet = outlet != chain.end() && outletIndex + 1 < chain.size();

  if (hasOutlet && page_ != nullptr && outletRoute_ == *outlet) {
    // Below the outlet already shown: only the outlet's page changes.
    const Container& container = enterFeatures(chain, chain.size());
    std::unique_ptr<Page> old = std::move(outletPage_);
    outletPage_ = makePage(*chain.back(), location, container);
    disposePage(old);
  } else {
    std::unique_ptr<Page> oldOutlet = std::move(outletPage_);
    std::unique_ptr<Page> old = std::move(page_);
    if (hasOutlet) {
      // The outer page sees only features down to the outlet route, while the page inside it sees
      // those of the whole chain.
      page_ = makePage(**outlet, location, enterFeatures(chain, outletIndex + 1));
      outletPage_ = makePage(*chain.back(), location, enterFeatures(chain, chain.size()));
      outletRoute_ = *outlet;
    } else {
      page_ = makePage(*chain.back(), location, enterFeatures(chain, chain.size()));
      outletRoute_ = nullptr;
    }
    // The inner page goes before the page that hosts it.
    disposePage(oldOutlet);
    disposePage(old);
  }
  // Must follow the disposal of the old pages, whose objects came from these containers.
  leaveFeaturesOutside(chain);
  location_ = location;
  return true;
}

const Container& Router::enterFeatures(const std::vector<const Route*>& chain, size_t end) {
  const Container* innermost = &root_;
  for (size_t i = 0; i < end; ++i) {
    const Route* route = chain[i];
    if (!route->feature) continue;
    auto it = std::find_if(features_.begin(), features_.end(),
                           [route](const Feature& f) { return f.route == route; });
    if (it == features_.end()) {
      // The parent is the nearest feature further out, or the root. The container is held by
      // pointer, so its address stays good when `features_` grows.
      auto container = std::make_unique<Container>(innermost);
      route->feature(*container);
      container->commit();
      features_.push_back({route, std::move(container)});
      // The push may have moved the vector's elements, so the iterator is taken anew.
      it = features_.end() - 1;
    }
    innermost = it->container.get();
  }
  return *innermost;
}

void Router::leaveFeaturesOutside(const std::vector<const Route*>& chain) {
  // Walks backwards so that erasing leaves the indices still to come unchanged, and an inner
  // container goes before the parent it points to.
  for (size_t i = features_.size(); i-- > 0;) {
    if (std::find(chain.begin(), chain.end(), features_[i].route) == chain.end()) {
      features_.erase(features_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

std::unique_ptr<Page> Router::makePage(const Route& route, const Location& location,
                                       const Container& container) const {
  auto page = std::make_unique<Page>();
  page->route_ = &route;
  page->location_ = location;
  page->container_ = &container;
  for (const ScopedObject& object : route.scoped) {
    ScopedObject::Made made = object.make(container, location);
    // A plain pointer is enough here, since `objects_` keeps the same object alive as long as the
    // page.
    if (made.disposable != nullptr) page->disposables_.push_back(made.disposable);
    if (made.object != nullptr) page->qobjects_.emplace_back(object.name, made.object);
    page->objects_.emplace_back(object.name, std::move(made.value));
  }
  return page;
}

void Router::disposePage(std::unique_ptr<Page>& page) {
  if (page == nullptr) return;
  for (auto it = page->disposables_.rbegin(); it != page->disposables_.rend(); ++it) {
    (*it)->dispose();
  }
  page.reset();
}

}  // namespace tavrel::client::routing
