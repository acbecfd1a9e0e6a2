#pragma once
// The listeners of an ad service and the events waiting for them. Services post events as
// outcomes happen; Pump, on the main thread once per frame, hands them to the listeners.
// Post may be called from any thread; everything else belongs to the main thread.
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/services/AdService.h"

namespace engine::services {

class AdEventQueue {
 public:
  AdListenerId AddListener(AdListener listener);
  void RemoveListener(AdListenerId id);
  size_t ListenerCount() const { return listeners_.size(); }

  void Post(AdEvent event);
  size_t Pending() const;

  // Delivers the events posted before this call, each to every listener. A listener that
  // throws is logged as an error; delivery goes on with the next listener.
  void Pump();

 private:
  struct Slot {
    AdListenerId id;
    AdListener listener;
    bool removed = false;
  };

  mutable std::mutex mutex_;  // guards pending_
  std::vector<AdEvent> pending_;
  std::vector<std::shared_ptr<Slot>> listeners_;
  AdListenerId nextId_ = 1;
};

// An ad service whose events wait in an AdEventQueue: the listener plumbing every service
// shares. A service posts to events_ as its outcomes happen.
class QueuedAdService : public IAdService {
 public:
  AdListenerId AddListener(AdListener listener) final { return events_.AddListener(std::move(listener)); }
  void RemoveListener(AdListenerId id) final { events_.RemoveListener(id); }
  void Pump() final { events_.Pump(); }

 protected:
  AdEventQueue events_;
};

}  // namespace engine::services
