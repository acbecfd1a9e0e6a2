#include "game/career/JobSystem.h"

#include <algorithm>
#include <string>

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/career/CityHandler.h"
#include "game/career/LevelHandler.h"
#include "game/career/MinimapSetup.h"
#include "game/hud/InGameUIHandler.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/StoredKeys.h"
#include "game/services/GameAnalytics.h"

namespace game {
namespace {

constexpr std::string_view kJobStation = "JobPrefabs/JobStation";
constexpr std::string_view kDeliveryPoint = "JobPrefabs/Destination";
constexpr float kGuideLineHeight = -1.f;
constexpr int kNoJob = -1;
constexpr int kOpenWorld = 0;

// Shows a reward amount in its currency: the amount in the culture's money format, the
// currency's colour and icon.
void ShowReward(engine::Text& label, engine::GameObject& coinIcon, engine::GameObject& cashIcon, bool coin,
                int amount) {
  label.text = engine::text::FormatMoney(amount);
  label.color = coin ? reward_colour::Coin : reward_colour::Cash;
  coinIcon.SetActive(coin);
  cashIcon.SetActive(!coin);
}

bool PaysCoins(const MissionParameters& job) {
  return job.rewardType == currency::COIN;
}

int RewardAmount(const MissionParameters& job) {
  return PaysCoins(job) ? job.rewardCoin : job.rewardCash;
}

engine::GameObject& PlaceTemplate(std::string_view path, const engine::GameObject& anchor) {
  engine::GameObject& made = engine::runtime().Instantiate(engine::resources().RequireTemplate(path));
  made.transform().SetPosition(anchor.transform().position());
  return made;
}

// Why a stored job cannot be paid, or "" when it can: the generator only makes jobs of the two
// types, paid in coins or cash, with counts and amounts of zero or more.
std::string WhyNotPayable(const MissionParameters& m) {
  if (m.type != job::Passengers && m.type != job::Cargo) return "its type is neither Passengers nor Cargo";
  if (m.rewardType != currency::COIN && m.rewardType != currency::CASH)
    return "its reward is neither COIN nor CASH";
  const std::pair<const char*, int> counts[] = {{"passangers", m.passangers},
                                                {"cargo", m.cargo},
                                                {"rewardCoin", m.rewardCoin},
                                                {"rewardCash", m.rewardCash},
                                                {"rewardExp", m.rewardExp}};
  for (const auto& [name, value] : counts)
    if (value < 0) return std::string(name) + " is negative (" + std::to_string(value) + ")";
  return "";
}

// The stored job, refused like an unreadable file when it holds what no job can.
MissionParameters LoadPayableJob() {
  MissionParameters m = SaveSystem::LoadMission();
  if (const std::string why = WhyNotPayable(m); !why.empty())
    throw SaveRecordError(SaveSystem::CurrentMissionPath() + " does not hold a possible job: " + why);
  return m;
}

// The job in progress as stored, or nothing (logged) when its file is missing or damaged, or
// names a city the world does not have.
std::optional<MissionParameters> StoredJob(const CityRegistry& cities) {
  try {
    MissionParameters m = LoadPayableJob();
    if (!cities.contains(m.destination))
      throw SaveRecordError(SaveSystem::CurrentMissionPath() +
                            " names a destination the world does not have: '" + m.destination + "'");
    return m;
  } catch (const std::exception& e) {
    engine::log::Warning("The job in progress cannot be resumed ({}); new jobs are offered instead",
                         e.what());
    return std::nullopt;
  }
}

}  // namespace

void JobSystem::Awake() {
  originCity = engine::settings().GetString(keys::OriginCity);
}

void JobSystem::Start() {
  if (engine::settings().GetInt(keys::MissionTypeGame) == kOpenWorld) CheckForMissionOnResume();
}

void JobSystem::CheckForMissionOnResume() {
  auto& store = engine::settings();
  if (store.GetInt(keys::CurrentMission) >= 0) {
    if (std::optional<MissionParameters> job = StoredJob(cityHandler->Pairs)) {
      RunMission(*job);
      return;
    }
    // A job marked as running whose file is gone or damaged cannot be flown: rather than a
    // career stuck without a station for good, the player starts again at the city.
    store.SetInt(keys::CurrentMission, kNoJob);
  }
  CreateJobStation(originCity);
  uIHandler->destination->text = job::NoDestination;
  OfferUnpaidReward();
}

void JobSystem::OfferUnpaidReward() {
  auto& store = engine::settings();
  if (store.GetInt(keys::UnpaidReward) == 0) return;
  // The game went away between a delivery and its pay-out: the job file still holds the
  // delivered job, so its reward dialog opens again, to be taken once.
  try {
    LoadPayableJob();
  } catch (const std::exception& e) {
    engine::log::Warning("The reward of the last delivered job cannot be offered again ({})", e.what());
    store.SetInt(keys::UnpaidReward, 0);
    return;
  }
  uIHandler->TriggerReward();
}

void JobSystem::CreateJobStation(const std::string& CityName) {
  station_ = &PlaceTemplate(kJobStation, *cityHandler->Pairs[CityName].jobStation);
  DisplayAvailableMissions();
}

void JobSystem::DisplayAvailableMissions() {
  for (int i = 0; i < job::kBoardRows; ++i) missionParameters.push_back(GenerateMission());
  for (int r = 1; r <= job::kBoardRows; ++r) {
    const MissionParameters& j = missionParameters.at(r - 1);
    const InGameUIHandler::JobRow row = uIHandler->Row(r);
    row.Destination->text = j.destination;
    row.Type->text = j.type;
    row.Details->text = engine::text::FormatInt(j.type == job::Passengers ? j.passangers : j.cargo);
    ShowReward(*row.Reward, *row.CurrencyCoin, *row.CurrencyCash, PaysCoins(j), RewardAmount(j));
    row.Exp->text = engine::text::FormatInt(j.rewardExp);
  }
}

MissionParameters JobSystem::GenerateMission() {
  const auto& cities = cityHandler->Cities;
  const int drawable = static_cast<int>(cities.size()) - 1;  // the last city is never drawn
  int others = 0;
  for (int i = 0; i < drawable; ++i) others += cities[i]->CityName != originCity ? 1 : 0;
  if (others < 1)
    throw engine::ArgumentError("no jobs can be drawn from '" + originCity +
                                "': no city besides it among the first " +
                                std::to_string(std::max(drawable, 0)) + " of the world");
  auto& random = engine::runtime().random();
  // A draw of the origin starts the whole job again, so every job is drawn the same way.
  for (;;) {
    MissionParameters m;
    const int index = random.Range(0, drawable);
    engine::log::Debug("{}", index);
    m.destination = cities[index]->CityName;
    if (m.destination == originCity) {
      engine::log::Debug("{}  --  {}", m.destination, originCity);
      continue;
    }
    if (random.Range(0, 2) == 1) {
      m.type = job::Passengers;
      m.passangers = random.Range(40, 175);
    } else {
      m.type = job::Cargo;
      m.cargo = random.Range(50, 200);
    }
    if (random.Range(0, 2) == 1) {
      m.rewardType = currency::COIN;
      m.rewardCoin = random.Range(10000, 50000);
    } else {
      m.rewardType = currency::CASH;
      m.rewardCash = random.Range(200, 3000);
    }
    m.rewardExp = random.Range(100, 750);
    return m;
  }
}

void JobSystem::BeginMission(int index) {
  if (index < 0 || index >= static_cast<int>(missionParameters.size()))
    throw engine::ArgumentError("no job in row " + std::to_string(index) + " of the board");
  const MissionParameters chosen = missionParameters[index];
  auto& store = engine::settings();
  SaveSystem::SaveMission(chosen);
  store.SetInt(keys::CurrentMission, index);
  RunMission(chosen);
  const int attempts = store.GetInt(keys::MISSION_ATTEMPTS) + 1;
  store.SetInt(keys::MISSION_ATTEMPTS, attempts);
  auto& analytics = *engine::serviceHub().analytics;
  using engine::services::ProgressionStatus;
  analytics.Progression(ProgressionStatus::Start, events::USER_FLOW, events::OPEN_WORLD,
                        std::string(events::MISSION_GET_) + std::to_string(attempts));
  analytics.Progression(ProgressionStatus::Start, events::USER_FLOW, events::MISSION_GET,
                        store.GetString(keys::SelectedPlane));
}

CurrencyManager& JobSystem::GetCurrencyManager() {
  return *currencyManager;
}

void JobSystem::RunMission(const MissionParameters& mission) {
  destinationName = mission.destination;
  const City& city = cityHandler->Pairs[destinationName];
  const engine::Vec3 marker = city.destinationMarker->transform().position();
  lineRenderer->SetEnabled(true);
  lineRenderer->SetPositionCount(2);
  lineRenderer->SetPosition(1, {marker.x, kGuideLineHeight, marker.z});
  PlaceTemplate(kDeliveryPoint, *city.destinationMarker);
  uIHandler->destination->text = destinationName;
  MinimapOnThisObject().UpdateMinimap();
  levelHandler->Relocate(originCity);
}

void JobSystem::EndMission() {
  lineRenderer->SetEnabled(false);
  {
    // Delivered and not yet paid, in one step: a kill before the pay-out finds the reward
    // still owed, never a job that is neither running nor owed.
    auto& store = engine::settings();
    engine::SettingsStore::Batch batch(store);
    store.SetInt(keys::CurrentMission, kNoJob);
    store.SetInt(keys::UnpaidReward, 1);
    batch.Commit();
  }
  originCity = destinationName;
  missionParameters.clear();
  CreateJobStation(originCity);
  uIHandler->destination->text = job::NoDestination;
  MinimapOnThisObject().UpdateMinimap();
  levelHandler->cityHandler->DestroyGoals();
}

void JobSystem::GetRewardValues() {
  currentMission = LoadPayableJob();
  const MissionParameters& m = *currentMission;
  InGameUIHandler& hud = *uIHandler;
  const bool coin = PaysCoins(m);
  ShowReward(*hud.rewardValue, *hud.rewardCurrencyCoin, *hud.rewardCurrencyCash, coin, RewardAmount(m));
  ShowReward(*hud.rewardDoubleValue, *hud.rewardDoubleCurrencyCoin, *hud.rewardDoubleCurrencyCash, coin,
             job::Multiplied(RewardAmount(m)));
  hud.rewardExp->text = engine::text::FormatInt(m.rewardExp);
  engine::log::Error("Reward:  Without multiplier {} With multiplier {}", m.rewardCoin,
                     job::Multiplied(m.rewardCoin));
}

void JobSystem::MissionComplete() {
  if (!currentMission)
    throw engine::NullReferenceError("no delivered job to pay: the reward dialog was not opened");
  const MissionParameters& m = *currentMission;
  auto& store = engine::settings();
  {
    // The pay-out and the end of what is owed, in one step: a kill pays all of it or none,
    // and a reward is never paid twice.
    engine::SettingsStore::Batch batch(store);
    currencyManager->UpdateCurrency(m.rewardType, job::Multiplied(RewardAmount(m)));
    currencyManager->UpdateCurrency(std::string(currency::EXP), job::Multiplied(m.rewardExp));
    store.SetInt(keys::UnpaidReward, 0);
    batch.Commit();
  }
  if (store.GetInt(keys::RateUs) == 0) {
    rateUs->SetActive(true);
    store.SetInt(keys::RateUs, 1);
  }
}

void JobSystem::GiveEXP(int value) {
  currencyManager->UpdateCurrency(std::string(currency::EXP), value);
}

MinimapSetup& JobSystem::MinimapOnThisObject() const {
  auto* minimap = gameObject().GetComponent<MinimapSetup>();
  if (minimap == nullptr)
    throw engine::NullReferenceError("no MinimapSetup beside the JobSystem on '" + gameObject().Path() + "'");
  return *minimap;
}

void JobSystem::Register(engine::TypeRegistry& types) {
  using J = JobSystem;
  types.Component<J>("JobSystem")
      .Field("currencyManager", &J::currencyManager)
      .Field("originCity", &J::originCity)
      .Field("rateUs", &J::rateUs)
      .Field("levelHandler", &J::levelHandler)
      .Field("uIHandler", &J::uIHandler)
      .Field("destinationName", &J::destinationName)
      .Field("lineRenderer", &J::lineRenderer)
      .Field("cityHandler", &J::cityHandler)
      .Operation("DisplayAvailableMissions", &J::DisplayAvailableMissions)
      .Operation("BeginMission", &J::BeginMission)
      .Operation("EndMission", &J::EndMission)
      .Operation("GetRewardValues", &J::GetRewardValues)
      .Operation("MissionComplete", &J::MissionComplete)
      .Operation("GiveEXP", &J::GiveEXP);
}

}  // namespace game
