// The game's sound, heard the way the audio device would hear it: the real flight scene is
// flown headless and after every frame the mixer renders that frame's share of a second into
// one long buffer, which the tests then measure (the engine note's pitch by autocorrelation,
// loudness, silence).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/physics/Physics.h"
#include "engine/services/HouseAdService.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Widgets.h"
#include "game/flight/Crashes.h"
#include "game/flight/FlightController.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/StoredKeys.h"
#include "game/sound/FlightSounds.h"
#include "game/sound/GameSounds.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace {

namespace keys = game::keys;
using engine::audio::Mixer;

constexpr double kFrame = 1.0 / 60.0;
constexpr size_t kFrameSamples = Mixer::kDefaultRate / 60;
constexpr double kEngineNoteHz = 105.0;  // tools/make_sound_content.py: ENGINE_HZ

// The fundamental frequency of x[from, from + n): the shortest lag (between 1/400 s and
// 1/40 s) whose normalised autocorrelation comes within 10 % of the best one, so a period of
// the firing beat (three notes long) does not pass for the note itself.
double Fundamental(const std::vector<float>& x, size_t from, size_t n) {
  const size_t minLag = Mixer::kDefaultRate / 400, maxLag = Mixer::kDefaultRate / 40;
  std::vector<double> r(maxLag + 1, 0.0);
  for (size_t lag = minLag; lag <= maxLag; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = from; i < from + n; ++i) {
      xy += static_cast<double>(x[i]) * x[i + lag];
      xx += static_cast<double>(x[i]) * x[i];
      yy += static_cast<double>(x[i + lag]) * x[i + lag];
    }
    r[lag] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
  }
  const double best = *std::max_element(r.begin(), r.end());
  size_t lag = minLag;
  while (r[lag] < 0.9 * best) ++lag;
  while (lag < maxLag && r[lag + 1] > r[lag]) ++lag;  // the top of that peak
  return static_cast<double>(Mixer::kDefaultRate) / static_cast<double>(lag);
}

double Rms(const std::vector<float>& x, size_t from, size_t n) {
  double sum = 0;
  for (size_t i = from; i < from + n; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(n));
}

class FlightSound : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& store = engine().settings();
    store.SetString(keys::SelectedPlane, "Bluewing");
    store.SetString(keys::OriginCity, "Alderport");
    store.SetInt(keys::MissionTypeGame, 0);
    store.SetString(keys::INPUT, "KEYS");
    store.SetInt(keys::CurrentMission, -1);
    store.SetFloat(game::sound::kVolumeKey, 1.f);
    t.rt().LoadSceneNow(game_tests::kFlightScene);
    engine().Frame(0.0);
    // The take-off run is for the plane, not the career: no job board on the runway.
    if (engine::GameObject* station = t.rt().activeScene().Find("JobStation")) t.rt().Destroy(station);
  }

  engine::Engine& engine() { return t.engine(); }
  Mixer& mixer() { return engine().audio().mixer(); }
  engine::GameObject& Plane() { return *t.rt().activeScene().Find("Plane"); }
  game::FlightController& FC() { return *Plane().GetComponent<game::FlightController>(); }
  game::FlightSounds& Sounds() { return *Plane().GetComponent<game::FlightSounds>(); }
  int Playing(std::string_view sound) { return mixer().VoicesPlaying(engine().audio().Get(sound)); }

  // Runs frames for `seconds`, each followed by its share of sound; returns where it began.
  size_t Fly(double seconds) {
    const size_t start = heard.size();
    for (long i = 0; i < std::lround(seconds / kFrame); ++i) {
      engine().Frame(kFrame);
      heard.resize(heard.size() + kFrameSamples);
      mixer().Render(heard.data() + heard.size() - kFrameSamples, kFrameSamples);
    }
    return start;
  }
  // The last `seconds` of what was heard: its start.
  size_t Last(double seconds) const {
    return heard.size() - static_cast<size_t>(seconds * Mixer::kDefaultRate);
  }
  bool SilentFrom(size_t from) const {
    return std::all_of(heard.begin() + static_cast<std::ptrdiff_t>(from), heard.end(),
                       [](float s) { return s == 0.f; });
  }
  double ExpectedNoteHz() {
    using S = game::FlightSounds;
    return kEngineNoteHz * (S::kIdlePitch + (S::kFullPitch - S::kIdlePitch) * Sounds().EngineShare());
  }

  testing_support::TestRuntime t;
  std::vector<float> heard;
};

constexpr double kWindow = 0.2;  // seconds measured
constexpr size_t kWindowSamples = static_cast<size_t>(kWindow * Mixer::kDefaultRate);
constexpr size_t kLagRoom = Mixer::kDefaultRate / 40;

TEST_F(FlightSound, EngineNoteRisesInPitchAndLoudnessWithTheEngineOutput) {
  Fly(1.0);  // idling on the runway
  const size_t idle = Last(kWindow + 0.03);
  const double idleHz = Fundamental(heard, idle, kWindowSamples);
  const double idleRms = Rms(heard, idle, kWindowSamples);
  EXPECT_NEAR(idleHz, ExpectedNoteHz(), 0.05 * ExpectedNoteHz());

  FC().slider->SetValue(2.5f);  // full throttle: the output follows with its lag
  Fly(3.0);
  ASSERT_GT(Sounds().EngineShare(), 0.5f);
  const size_t full = Last(kWindow + 0.03);
  const double fullHz = Fundamental(heard, full, kWindowSamples);
  EXPECT_NEAR(fullHz, ExpectedNoteHz(), 0.05 * ExpectedNoteHz());
  EXPECT_GT(fullHz, 1.5 * idleHz);
  EXPECT_GT(Rms(heard, full, kWindowSamples), 1.5 * idleRms);
  ASSERT_GE(heard.size(), full + kWindowSamples + kLagRoom);
}

TEST_F(FlightSound, NothingPlaysWhileAnAdvertisementIsUpOrTheAppIsPaused) {
  FC().slider->SetValue(1.f);
  Fly(1.0);
  EXPECT_GT(Rms(heard, Last(0.5), kWindowSamples), 0.02);

  engine::services::HouseAdService* ads = engine().services().houseAds;
  ASSERT_NE(ads, nullptr);
  ads->Init("0123abcd");
  ads->ShowRewardedVideo("AD_DAILY");
  ASSERT_NE(ads->ActiveOverlay(), nullptr);
  // Watched to the end: the sound fades out over the first frame after the overlay came up,
  // then is silent throughout.
  const size_t adStart = Fly(kFrame);
  for (int i = 0; i < 60 * 60 && !ads->ActiveOverlay()->closable; ++i) Fly(kFrame);
  EXPECT_GT(heard.size() - adStart, static_cast<size_t>(Mixer::kDefaultRate));
  EXPECT_TRUE(SilentFrom(adStart + kFrameSamples));
  ASSERT_TRUE(ads->CloseOverlay());
  Fly(0.5);
  EXPECT_GT(Rms(heard, Last(0.3), kWindowSamples), 0.02) << "the sound comes back with the game";

  engine().SendApplicationPause(true);
  const size_t pauseStart = Fly(0.5);
  EXPECT_TRUE(SilentFrom(pauseStart + kFrameSamples));
  engine().SendApplicationPause(false);
  Fly(0.5);
  EXPECT_GT(Rms(heard, Last(0.3), kWindowSamples), 0.02);
}

TEST_F(FlightSound, TheVolumeSettingScalesTheSoundAndIsReadAgainWhenItChanges) {
  auto& store = engine().settings();
  Fly(0.5);
  const double full = Rms(heard, Last(0.25), kWindowSamples);
  ASSERT_GT(full, 0.02);
  store.SetFloat(game::sound::kVolumeKey, 0.25f);
  Fly(0.5);
  EXPECT_NEAR(Rms(heard, Last(0.25), kWindowSamples) / full, 0.25, 0.03);
  store.SetFloat(game::sound::kVolumeKey, 0.f);
  const size_t muted = Fly(0.5);
  EXPECT_TRUE(SilentFrom(muted + kFrameSamples));
  store.SetFloat(game::sound::kVolumeKey, 7.f);  // out of range: as loud as it goes
  Fly(0.1);
  EXPECT_FLOAT_EQ(mixer().masterVolume(), 1.f);
}

TEST(GameSoundVolume, AbsentSettingPlaysAtTheDefault) {
  testing_support::TestRuntime t;
  game::sound::Play(game::sound::kClick);
  EXPECT_FLOAT_EQ(t.engine().audio().mixer().masterVolume(), game::sound::kDefaultVolume);
}

engine::Button& ButtonNamed(engine::GameObject& root, std::string_view name) {
  for (engine::Button* b : root.GetComponentsInChildren<engine::Button>(true))
    if (b->gameObject().name() == name) return *b;
  throw std::runtime_error("no button " + std::string(name));
}

TEST_F(FlightSound, ButtonsClickAndTheGearMotorRunsWhenTheGearMoves) {
  Fly(0.2);
  engine::Button& gear = ButtonNamed(*t.rt().activeScene().Find("Canvas"), "Gear");
  ASSERT_TRUE(gear.PointerDown());
  EXPECT_EQ(Playing(game::sound::kClick), 1);
  gear.PointerUp();
  gear.Click();
  EXPECT_EQ(Playing(game::sound::kGear), 0);
  Fly(kFrame);
  EXPECT_EQ(Playing(game::sound::kGear), 1);
  Fly(2.0);
  EXPECT_EQ(Playing(game::sound::kGear), 0) << "a one-shot ends";
  EXPECT_EQ(Playing(game::sound::kClick), 0);
  EXPECT_EQ(Playing(game::sound::kEngine), 1) << "the loops go on";
  EXPECT_EQ(Playing(game::sound::kWind), 1);
}

TEST_F(FlightSound, WheelsMeetingTheRunwayAfterFlightThumpAndScreech) {
  Fly(1.2);  // settled on the runway where it starts: no touchdown for that
  EXPECT_EQ(Playing(game::sound::kTouchdown), 0);
  engine::Transform& body = FC().planeEngine->transform();
  const engine::Vec3 onRunway = body.position();
  body.SetPosition(onRunway + engine::Vec3{0.f, 30.f, 0.f});
  FC().rigidBody->SetVelocity(engine::vec3::zero);
  Fly(0.2);
  ASSERT_FALSE(FC().isGrounded);
  body.SetPosition(onRunway);  // a hop shorter than a flight: not a touchdown
  Fly(0.2);
  ASSERT_TRUE(FC().isGrounded);
  EXPECT_EQ(Playing(game::sound::kTouchdown), 0);

  body.SetPosition(onRunway + engine::Vec3{0.f, 30.f, 0.f});
  Fly(1.0);
  ASSERT_FALSE(FC().isGrounded);
  body.SetPosition(onRunway);
  FC().rigidBody->SetVelocity(engine::vec3::zero);
  Fly(0.1);
  ASSERT_TRUE(FC().isGrounded);
  EXPECT_EQ(Playing(game::sound::kTouchdown), 1);
  EXPECT_EQ(Playing(game::sound::kScreech), 1);
  EXPECT_EQ(Playing(game::sound::kCrash), 0);
}

TEST_F(FlightSound, ACrashSoundsOnceHoweverManyContactsReportIt) {
  FC().slider->SetValue(1.f);
  Fly(0.5);
  auto* detector = Plane().GetComponentInChildren<game::DamageHandler>();
  ASSERT_NE(detector, nullptr);
  engine::Collision obstacle;
  obstacle.layer = game::crash::kObstacleLayer;
  detector->OnCollisionEnter(obstacle);
  detector->OnCollisionEnter(obstacle);
  EXPECT_EQ(Playing(game::sound::kCrash), 1);
  const size_t after = Fly(0.5);
  // The failure prompt stops the game's time: the engine and the wind fall silent and the
  // crash rings out on its own.
  EXPECT_EQ(engine().runtime().time().timeScale, 0.f);
  EXPECT_GT(Rms(heard, after + kFrameSamples * 3, kWindowSamples), 0.02);
  Fly(1.5);
  EXPECT_EQ(Playing(game::sound::kCrash), 0);
  EXPECT_TRUE(SilentFrom(Last(0.1))) << "with the crash over, nothing sounds while the prompt is up";
}

TEST_F(FlightSound, ARewardPaidChimesOnceAndAPurchaseDoesNot) {
  Fly(0.1);
  game::CurrencyManager& money = game_tests::SceneCurrencyManager(t.rt(), "Managers");
  money.UpdateCurrency("COIN", 500);
  EXPECT_EQ(Playing(game::sound::kChime), 1);
  Fly(1.5);
  ASSERT_EQ(Playing(game::sound::kChime), 0);
  money.Purchase(10, "COIN");
  EXPECT_EQ(Playing(game::sound::kChime), 0);
  money.UpdateCurrency("EXP", money.expCap + 1);  // a level-up pays coins and cash at once
  EXPECT_EQ(Playing(game::sound::kChime), 1);
}

}  // namespace
