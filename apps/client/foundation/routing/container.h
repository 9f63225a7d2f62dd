#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

// The dependency container: services by type, in three lifetimes.
//
//   instance        a ready object given at registration
//   singleton       made when the container is committed, in registration
//                   order, its parameters taken from the container by type
//   lazy singleton  made on its first request, then kept
//
// A container may have a parent: what it does not hold it asks the parent
// for. A feature's services live in a child container that is disposed
// with the feature; disposing calls `dispose` on every object it made or
// was given that is `Disposable`, newest first, and forgets them.
//
// Thread rules: the application's thread only.
namespace tavrel::client::routing {

class Disposable {
 public:
  virtual ~Disposable() = default;
  virtual void dispose() = 0;
};

class Container {
 public:
  explicit Container(const Container* parent = nullptr) : parent_(parent) {}
  ~Container() { dispose(); }
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  template <class T>
  using Factory = std::function<std::shared_ptr<T>(const Container&)>;

  template <class T>
  void addInstance(std::shared_ptr<T> value) {
    Entry& entry = add<T>(Kind::instance);
    entry.value = value;
    entry.disposable = disposableOf(value);
    created_.push_back(&entry);
  }

  template <class T>
  void addSingleton(Factory<T> make) {
    add<T>(Kind::singleton).make = erase(std::move(make));
  }

  template <class T>
  void addLazySingleton(Factory<T> make) {
    add<T>(Kind::lazySingleton).make = erase(std::move(make));
  }

  // T made from the container's `Parameters`, each taken by type.
  template <class T, class... Parameters>
  static Factory<T> construct() {
    return [](const Container& c) { return std::make_shared<T>(c.get<Parameters>()...); };
  }

  // Makes the singletons, in registration order. Once only.
  void commit();

  // The service of type T here or in a parent; null when none is registered.
  template <class T>
  std::shared_ptr<T> get() const {
    return std::static_pointer_cast<T>(find(std::type_index(typeid(T))));
  }

  template <class T>
  bool has() const {
    return holds(std::type_index(typeid(T)));
  }

  // Disposes what this container holds (not its parent's); idempotent.
  void dispose();

 private:
  enum class Kind { instance, singleton, lazySingleton };
  struct Entry {
    Kind kind;
    std::function<std::shared_ptr<void>(const Container&, Disposable*&)> make;
    std::shared_ptr<void> value;
    Disposable* disposable = nullptr;
  };

  template <class T>
  Entry& add(Kind kind) {
    Entry& entry = entries_[std::type_index(typeid(T))];
    entry = Entry{kind, {}, {}, nullptr};
    order_.push_back(std::type_index(typeid(T)));
    return entry;
  }

  template <class T>
  static Disposable* disposableOf(const std::shared_ptr<T>& value) {
    if constexpr (std::is_base_of_v<Disposable, T>) {
      return value.get();
    } else {
      return nullptr;
    }
  }

  template <class T>
  static std::function<std::shared_ptr<void>(const Container&, Disposable*&)> erase(
      Factory<T> make) {
    return [make = std::move(make)](const Container& c, Disposable*& disposable) {
      std::shared_ptr<T> value = make(c);
      disposable = disposableOf(value);
      return std::shared_ptr<void>(std::move(value));
    };
  }

  std::shared_ptr<void> find(std::type_index type) const;
  bool holds(std::type_index type) const;
  std::shared_ptr<void> make(Entry& entry) const;

  const Container* parent_;
  // Lazy singletons are made by const lookups.
  mutable std::unordered_map<std::type_index, Entry> entries_;
  std::vector<std::type_index> order_;
  mutable std::vector<Entry*> created_;
  bool committed_ = false;
};

}  // namespace tavrel::client::routing
