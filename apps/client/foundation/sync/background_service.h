#pragma once

// A service that runs only while the vault is unlocked: the session starts
// it when the vault opens and stops it when the vault closes.
namespace tavrel::client::sync {

class BackgroundService {
 public:
  virtual ~BackgroundService() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
};

}  // namespace tavrel::client::sync
