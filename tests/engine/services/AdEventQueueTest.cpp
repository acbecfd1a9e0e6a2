/*
 * Checks a queue that separates posting an ad event from hearing about it. Post stores the event,
 * and Pump later hands the stored events to the listeners on the thread that calls it. The tests
 * record what the listeners hear and compare it after each Pump, covering order, posting from
 * inside a listener, removal during delivery, listeners that throw and posts from another thread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/services/AdEventQueue.h"

namespace engine::services {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const AdEvent kOpened = AdEvent::Of(AdEventKind::RewardedVideoOpened, "AD_DAILY");
const AdEvent kClosed = AdEvent::Of(AdEventKind::RewardedVideoClosed, "AD_DAILY");

TEST(AdEventQueueTest, DeliversOnlyOnPumpToEveryListenerInOrder) {
  AdEventQueue queue;
  std::vector<std::string> seen;
  queue.AddListener([&](const AdEvent& e) { seen.push_back("first " + Describe(e)); });
  queue.AddListener([&](const AdEvent& e) { seen.push_back("second " + Describe(e)); });

  queue.Post(kOpened);
  queue.Post(kClosed);
  EXPECT_THAT(seen, IsEmpty());
  EXPECT_EQ(queue.Pending(), 2u);

  queue.Pump();
  // Events go out in the order posted, and each one reaches the listeners in the order they were
  // added before the next event starts.
  EXPECT_THAT(seen,
              ElementsAre("first rewarded video opened AD_DAILY", "second rewarded video opened AD_DAILY",
                          "first rewarded video closed AD_DAILY", "second rewarded video closed AD_DAILY"));
  queue.Pump();
  EXPECT_EQ(seen.size(), 4u) << "an event was delivered twice";
}

TEST(AdEventQueueTest, EventsPostedWhileDeliveringWaitForTheNextPump) {
  AdEventQueue queue;
  std::vector<AdEvent> seen;
  queue.AddListener([&](const AdEvent& e) {
    seen.push_back(e);
    // If this event joined the round already running, a listener that answers each event with
    // another could keep a single Pump going forever.
    if (e == kOpened) queue.Post(kClosed);
  });
  queue.Post(kOpened);
  queue.Pump();
  EXPECT_THAT(seen, ElementsAre(kOpened));
  queue.Pump();
  EXPECT_THAT(seen, ElementsAre(kOpened, kClosed));
}

TEST(AdEventQueueTest, RemovedListenerHearsNothingMoreEvenMidDelivery) {
  AdEventQueue queue;
  std::vector<std::string> seen;
  AdListenerId second = 0;
  // Captures second by reference, because the id is known only after the next AddListener returns.
  queue.AddListener([&](const AdEvent&) {
    seen.push_back("first");
    queue.RemoveListener(second);  // goes away before its turn for this very event
  });
  second = queue.AddListener([&](const AdEvent&) { seen.push_back("second"); });
  // A listener may also remove itself while it runs.
  AdListenerId third = 0;
  third = queue.AddListener([&](const AdEvent&) {
    seen.push_back("third");
    queue.RemoveListener(third);
  });
  EXPECT_EQ(queue.ListenerCount(), 3u);

  queue.Post(kOpened);
  queue.Post(kClosed);
  queue.Pump();
  // The first event reaches "first", which removes "second", and then "third", which removes
  // itself. The second event finds only "first", whose repeated removal of a gone id does nothing.
  EXPECT_THAT(seen, ElementsAre("first", "third", "first"));
  EXPECT_EQ(queue.ListenerCount(), 1u);
}

TEST(AdEventQueueTest, ThrowingListenerIsLoggedAndOthersStillHear) {
  AdEventQueue queue;
  int heard = 0;
  queue.AddListener([](const AdEvent&) { throw std::runtime_error("listener broke"); });
  queue.AddListener([&](const AdEvent&) { ++heard; });
  LogCapture log;
  queue.Post(kOpened);
  queue.Post(kClosed);
  queue.Pump();
  EXPECT_EQ(heard, 2);
  // One error for each event, so a listener that throws stays on the list and is called again.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "rewarded video opened AD_DAILY"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "listener broke"));
}

TEST(AdEventQueueTest, EventsPostedOnAnotherThreadReachListenersOnThePumpingThread) {
  AdEventQueue queue;
  std::vector<std::thread::id> deliveredOn;
  queue.AddListener([&](const AdEvent&) { deliveredOn.push_back(std::this_thread::get_id()); });
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) queue.Post(kOpened);
  });
  // Joining before the Pump guarantees that the hundred posts are in the queue, so the count can
  // be exact.
  worker.join();
  queue.Pump();
  ASSERT_EQ(deliveredOn.size(), 100u);
  for (auto id : deliveredOn) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace engine::services
