// Fast travel: the offer made on leaving a city's volume (once per job, again after a
// delivery), the two answers, and the goal rings put up at the destination.
#include <algorithm>
#include <cmath>
#include <string>

#include "tests/game/career/CareerFlight.h"

namespace career_tests {
namespace {

constexpr char kTo[] = "Brinmoor";
constexpr char kFastTravelAd[] = "ShowRewardedVideo(AD_X2MISIONFINISH)";
// Far from every city's volume, in the air.
const Vec3 kOutside{-2000.f, 100.f, 0.f};

class FastTravel : public CareerFlight {
 protected:
  void TakeJob(const std::string& to) {
    EnterAt(*Station());
    SetRow(2, CoinJob(to, 10000, 300));
    Click("JobSelection/Card/Row3");
  }
  // Into the middle of the city's volume and out again.
  void FlyThroughVolumeOf(const std::string& city) {
    PlaceBody(CityNamed(city).worldPosition->transform().position() + Vec3(0, 200, 0));
    PlaceBody(kOutside);
  }
  void Deliver() {
    ASSERT_NE(DeliveryPoint(), nullptr);
    EnterAt(*DeliveryPoint());
    Click("Reward/Card/Take");
  }
  // A press with no frame after it, so the test sees the plane before physics moves it.
  void Press(const std::string& hudPath) {
    auto* button = Obj("Canvas/HUD/" + hudPath).GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << hudPath;
    ASSERT_TRUE(button->Click()) << hudPath << " is not on screen";
  }
  bool Offered() { return Shown("FastTravel"); }
  float TimeScale() { return rt().time().timeScale; }
  int Exp() { return Stored(keys::PlayerExp); }
  bool AdShown() {
    const auto calls = ads->Calls();
    return std::find(calls.begin(), calls.end(), kFastTravelAd) != calls.end();
  }
  game::CityHandler& Cities() { return Comp<game::CityHandler>("Cities"); }
};

void ExpectSameRotation(const engine::Quat& a, const engine::Quat& b) {
  EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f);
}

TEST_F(FastTravel, LeavingTheOriginsVolumeOffersItInSlowMotionWithTheLandingThrottle) {
  StartCareer();
  ASSERT_FALSE(Offered());
  ASSERT_FALSE(FC().hasFastTravelEnable);
  PlaceBody(kOutside);

  EXPECT_TRUE(Offered());
  EXPECT_FLOAT_EQ(TimeScale(), 0.1f);
  EXPECT_FLOAT_EQ(FC().slider->value(), 1.5f);
  EXPECT_FLOAT_EQ(FC().speedOPlane, 1.5f);
  EXPECT_TRUE(FC().hasFastTravelEnable);
}

// After the first offer of a job is answered, leaving a volume again offers nothing.
class NoSecondOffer : public FastTravel, public testing::WithParamInterface<const char*> {};

TEST_P(NoSecondOffer, InTheSameJob) {
  StartCareer();
  TakeJob(kTo);
  PlaceBody(kOutside);
  ASSERT_TRUE(Offered());
  Click("FastTravel/Card/Stay");
  ASSERT_FALSE(Offered());

  FlyThroughVolumeOf(GetParam());
  EXPECT_FALSE(Offered());
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_TRUE(FC().hasFastTravelEnable);
}

INSTANTIATE_TEST_SUITE_P(Career, NoSecondOffer, testing::Values(kOrigin, kTo),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

TEST_F(FastTravel, EachDeliveryMakesTheNextDepartureOfferItAgain) {
  StartCareer();
  TakeJob(kTo);
  PlaceBody(kOutside);
  ASSERT_TRUE(Offered());
  Click("FastTravel/Card/Stay");
  Deliver();
  EXPECT_FALSE(FC().hasFastTravelEnable);

  // The next job, from the destination's station: its volume never offered before.
  ASSERT_NE(Station(), nullptr);
  TakeJob(kOrigin);
  PlaceBody(kOutside);
  EXPECT_TRUE(Offered());
  Click("FastTravel/Card/Stay");
  Deliver();

  // Back at the first origin, whose volume offered in the first job.
  ASSERT_NE(Station(), nullptr);
  TakeJob(kTo);
  PlaceBody(kOutside);
  EXPECT_TRUE(Offered());
  EXPECT_FLOAT_EQ(TimeScale(), 0.1f);
}

struct AnswerCase {
  const char* button;
  int exp;
  bool travels;
};

class Answers : public FastTravel, public testing::WithParamInterface<AnswerCase> {};

TEST_P(Answers, DuringAJob) {
  const AnswerCase& c = GetParam();
  StartCareer();
  Bank().expCap = 1 << 30;
  TakeJob(kTo);
  PlaceBody(kOutside);
  ASSERT_TRUE(Offered());
  const Vec3 body = Body().transform().position();
  const engine::Quat turn = Body().transform().rotation();
  const Vec3 root = Obj("Plane").transform().position();
  const int exp = Exp();
  ads->SetRewardedOutcome(engine::services::testing::RewardedOutcome::Completes);
  ads->ClearCalls();

  Press(std::string("FastTravel/Card/") + c.button);
  EXPECT_FALSE(Offered());
  const engine::Transform& arrival = CityNamed(kTo).fastTravelPosition->transform();
  const Vec3 at = arrival.position();
  if (c.travels) {
    ExpectNear(Body().transform().position(), at);
    ExpectSameRotation(Body().transform().rotation(), arrival.rotation());
    ExpectNear(Obj("Plane").transform().position(), {at.x, -1.f, at.z});
    ASSERT_TRUE(Cities().goals);
    EXPECT_EQ(Cities().goals->transform().parent(), &CityNamed(kTo).worldPosition->transform());
  } else {
    ExpectNear(Body().transform().position(), body);
    ExpectSameRotation(Body().transform().rotation(), turn);
    ExpectNear(Obj("Plane").transform().position(), root);
    EXPECT_FALSE(Cities().goals);
  }
  EXPECT_EQ(Exp() - exp, c.exp);
  EXPECT_EQ(TimeScale(), 1.f);

  Frames(3);  // the advertisement's events
  EXPECT_EQ(AdShown(), c.travels);
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_EQ(Exp() - exp, c.exp);
  // The answer that plays an advertisement wears the colour of the reward's video offer, so
  // the player knows before pressing it.
  const auto colour = [&](const std::string& path) {
    return Comp<engine::Image>("Canvas/HUD/" + path).color;
  };
  EXPECT_EQ(colour(std::string("FastTravel/Card/") + c.button) == colour("Reward/Card/Double"), c.travels);
}

INSTANTIATE_TEST_SUITE_P(Career, Answers,
                         testing::Values(AnswerCase{"Go", 200, true}, AnswerCase{"Stay", 500, false}),
                         [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.button; });

TEST_F(FastTravel, GoingBeforeAnyJobWasTakenOnlyClosesTheOffer) {
  StartCareer();
  PlaceBody(kOutside);
  ASSERT_TRUE(Offered());
  const Vec3 body = Body().transform().position();
  const Vec3 root = Obj("Plane").transform().position();
  const size_t errors = t->log().Count(engine::LogLevel::Error);

  Press("FastTravel/Card/Go");
  EXPECT_FALSE(Offered());
  EXPECT_EQ(TimeScale(), 1.f);
  ExpectNear(Body().transform().position(), body);
  ExpectNear(Obj("Plane").transform().position(), root);
  EXPECT_FALSE(Cities().goals);
  Frames(3);
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_EQ(t->log().Count(engine::LogLevel::Error), errors);
}

TEST_F(FastTravel, TheDeliveryTakesTheGoalRingsDown) {
  StartCareer();
  TakeJob(kTo);
  PlaceBody(kOutside);
  Click("FastTravel/Card/Go");
  const engine::Ref<engine::GameObject> rings = Cities().goals;
  ASSERT_TRUE(rings);

  ASSERT_NE(DeliveryPoint(), nullptr);
  EnterAt(*DeliveryPoint());
  ASSERT_TRUE(Shown("Reward"));
  EXPECT_FALSE(rings);
  EXPECT_FALSE(Cities().goals);
}

}  // namespace
}  // namespace career_tests
