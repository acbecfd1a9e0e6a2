#include "engine/services/AdEventQueue.h"

#include <algorithm>
#include <exception>

#include "engine/runtime/Log.h"

namespace engine::services {

AdListenerId AdEventQueue::AddListener(AdListener listener) {
  AdListenerId id = nextId_++;
  listeners_.push_back(std::make_shared<Slot>(Slot{id, std::move(listener)}));
  return id;
}

void AdEventQueue::RemoveListener(AdListenerId id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [id](const std::shared_ptr<Slot>& s) { return s->id == id; });
  if (it == listeners_.end()) return;
  // A delivery in progress may hold the slot; the flag stops it from calling again.
  (*it)->removed = true;
  listeners_.erase(it);
}

void AdEventQueue::Post(AdEvent event) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(event));
}

size_t AdEventQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void AdEventQueue::Pump() {
  std::vector<AdEvent> events;
  {
    std::lock_guard lock(mutex_);
    events.swap(pending_);
  }
  for (const AdEvent& event : events) {
    // Listeners may add or remove listeners while they run; deliver to a snapshot.
    std::vector<std::shared_ptr<Slot>> slots = listeners_;
    for (const auto& slot : slots) {
      if (slot->removed) continue;
      try {
        slot->listener(event);
      } catch (const std::exception& e) {
        log::Error("ads: a listener of \"{}\" failed: {}", Describe(event), e.what());
      } catch (...) {
        log::Error("ads: a listener of \"{}\" failed", Describe(event));
      }
    }
  }
}

}  // namespace engine::services
