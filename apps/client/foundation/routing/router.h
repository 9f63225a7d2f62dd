#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/routing/container.h"

// The router: a tree of routes, each matching one or more path segments,
// resolved against a location, guarded, and shown either as the whole
// application's page or, below a route with an outlet (the shell), inside
// that route's page.
//
// Resolution: the path's non-empty segments are matched against the routes
// in registration order; a route matches when its segments begin the rest
// of the path, and then its children take what remains (with nothing left,
// a route with children continues into them, which selects the child "/").
// The first complete chain wins. The chain's guards run from the outermost
// route in; the first that names a path redirects there.
//
// Lifetimes: a route with a feature has a child container, made when the
// first page below it is entered and disposed when the last one leaves.
// Route-scoped objects are made for each visit of their page, from the
// innermost container of the chain, and disposed when the page goes. A new
// page is entered before the old one is left, so moving between the pages
// of one feature keeps its container.
//
// Thread rules: the application's thread only.
namespace tavrel::client::routing {

struct Location {
  QString path;  // without the query
  QUrlQuery query;
  static Location parse(const QString& text);
};

// What a guard returns: nothing to let the navigation through, else the
// path to go to instead.
using Guard = std::function<std::optional<QString>(const Container&, const Location&)>;

// One object made for each visit of a page, named for the page to find it.
struct ScopedObject {
  struct Made {
    std::shared_ptr<void> value;
    Disposable* disposable = nullptr;
    // The same object when it is a QObject, for the view layer.
    QObject* object = nullptr;
  };
  QString name;
  std::function<Made(const Container&, const Location&)> make;

  template <class T>
  static ScopedObject of(
      QString name, std::function<std::shared_ptr<T>(const Container&, const Location&)> make) {
    return {std::move(name), [make = std::move(make)](const Container& c, const Location& l) {
              std::shared_ptr<T> value = make(c, l);
              Disposable* disposable = nullptr;
              if constexpr (std::is_base_of_v<Disposable, T>) disposable = value.get();
              QObject* object = nullptr;
              if constexpr (std::is_base_of_v<QObject, T>) object = value.get();
              return Made{std::move(value), disposable, object};
            }};
  }
};

struct Route {
  QString path;  // "" or "/" for the child "/", else "a" or "a/b"
  QString page;  // what the page shows, named for the view layer
  // The view shown for the page inside its outlet: the URL of its QML
  // file; empty for the shell's empty page.
  QString view;
  std::vector<Guard> guards;
  std::vector<ScopedObject> scoped;
  // Registrations of the feature whose pages lie below this route.
  std::function<void(Container&)> feature;
  // The pages of the children appear inside this route's page.
  bool outlet = false;
  std::vector<Route> children;
};

// A page on screen: the route it shows, the location it was opened with,
// and its route-scoped objects.
class Page {
 public:
  const Route& route() const { return *route_; }
  const Location& location() const { return location_; }
  // The route-scoped object under `name`, or null.
  std::shared_ptr<void> scoped(const QString& name) const;
  template <class T>
  std::shared_ptr<T> scoped(const QString& name) const {
    return std::static_pointer_cast<T>(scoped(name));
  }
  // The route-scoped object under `name` when it is a QObject, else null.
  QObject* scopedObject(const QString& name) const;
  // The container the page's services come from.
  const Container& container() const { return *container_; }

 private:
  friend class Router;
  const Route* route_ = nullptr;
  Location location_;
  const Container* container_ = nullptr;
  std::vector<std::pair<QString, std::shared_ptr<void>>> objects_;
  std::vector<std::pair<QString, QObject*>> qobjects_;
  std::vector<Disposable*> disposables_;
};

class Router {
 public:
  // `root` holds the application-wide services; it outlives the router.
  Router(const Container& root, std::vector<Route> routes);
  ~Router();

  // Resolves `location` and shows it: below the route with an outlet that
  // is already shown, only the outlet's page changes; otherwise the whole
  // page does. A location that matches no route, or redirects without end,
  // changes nothing and answers false.
  bool go(const QString& location);

  // The whole application's page, and the outlet's page when the whole page
  // has an outlet; null when there is none.
  const Page* page() const { return page_.get(); }
  const Page* outletPage() const { return outletPage_.get(); }
  // The location shown, after redirects.
  const Location& location() const { return location_; }
  // Whether the outlet shown handles `path`: it lies below the outlet's
  // route, whatever the guards would then decide.
  bool outletHandles(const QString& path) const;

  // The chain of routes `location` resolves to after its guards, outermost
  // first; empty when none matches.
  std::vector<const Route*> resolve(Location& location) const;

 private:
  struct Feature {
    const Route* route;
    std::unique_ptr<Container> container;
  };

  std::unique_ptr<Page> makePage(const Route& route, const Location& location,
                                 const Container& container) const;
  static void disposePage(std::unique_ptr<Page>& page);
  const Container& enterFeatures(const std::vector<const Route*>& chain, size_t end);
  void leaveFeaturesOutside(const std::vector<const Route*>& chain);

  const Container& root_;
  std::vector<Route> routes_;
  std::unique_ptr<Page> page_;
  std::unique_ptr<Page> outletPage_;
  const Route* outletRoute_ = nullptr;
  std::vector<Feature> features_;  // outermost first
  Location location_;
};

}  // namespace tavrel::client::routing
