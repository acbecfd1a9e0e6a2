// How another player's engine is heard: by distance and by the plane's motion relative to the
// listener.
#include <gtest/gtest.h>

#include "game/sound/RemotePlaneSound.h"

namespace {

using engine::Vec3;
using game::RemotePlaneSound;

const Vec3 kListener{0.f, 0.f, 0.f};
const Vec3 kCruise{0.f, 0.f, 30.f};  // along +z at full speed

TEST(RemotePlaneSound, IsLouderNearAndSilentOutOfHearing) {
  const float near = RemotePlaneSound::HeardFrom(kListener, {0.f, 0.f, 10.f}, {}).gain;
  const float mid = RemotePlaneSound::HeardFrom(kListener, {0.f, 0.f, 100.f}, {}).gain;
  const float far = RemotePlaneSound::HeardFrom(kListener, {0.f, 0.f, 500.f}, {}).gain;
  EXPECT_GT(near, mid);
  EXPECT_GT(mid, far);
  EXPECT_GT(far, 0.f);
  EXPECT_LE(near, RemotePlaneSound::kGain);
  // Flying, it is louder than idling at the same place.
  EXPECT_GT(RemotePlaneSound::HeardFrom(kListener, {0.f, 0.f, 100.f}, kCruise).gain, 2.f * mid);
  EXPECT_EQ(RemotePlaneSound::HeardFrom(kListener, {0.f, 0.f, RemotePlaneSound::kHearingDistance}, {}).gain,
            0.f);
  EXPECT_EQ(RemotePlaneSound::HeardFrom(kListener, {0.f, 0.f, 1e5f}, {}).gain, 0.f);
  // Right on the listener: heard, not a division by zero.
  const auto on = RemotePlaneSound::HeardFrom(kListener, kListener, kCruise);
  EXPECT_NEAR(on.gain, RemotePlaneSound::kGain, 1e-5f);
  EXPECT_GT(on.pitch, 0.f);
}

TEST(RemotePlaneSound, RisesComingAndFallsGoingAndIsHigherFaster) {
  const Vec3 ahead{0.f, 0.f, 50.f};
  const float coming = RemotePlaneSound::HeardFrom(kListener, ahead, -kCruise).pitch;
  const float passing = RemotePlaneSound::HeardFrom(kListener, ahead, {30.f, 0.f, 0.f}).pitch;
  const float going = RemotePlaneSound::HeardFrom(kListener, ahead, kCruise).pitch;
  EXPECT_GT(coming, passing);
  EXPECT_GT(passing, going);
  EXPECT_NEAR(passing, RemotePlaneSound::kFullPitch, 1e-4f) << "no rise or fall across the line of sight";
  EXPECT_NEAR(RemotePlaneSound::HeardFrom(kListener, ahead, {}).pitch, RemotePlaneSound::kRestPitch, 1e-5f);
  // However fast it closes, the rise stays bounded.
  EXPECT_LT(RemotePlaneSound::HeardFrom(kListener, ahead, {0.f, 0.f, -1e4f}).pitch,
            2.1f * RemotePlaneSound::kFullPitch);
}

}  // namespace
