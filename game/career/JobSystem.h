#pragma once
// The open-world career's state in the flight scene: the job station at the city the player
// is at, the three jobs on its board, the job in progress and its pay-out.
//
// Two states, both stored so they survive the app being killed: at a city ("CurrentMission"
// -1, a station stands at originCity) or on a job ("CurrentMission" = the board row, the job
// in "/CurrentMission.json"). The job file is always written before the mark, so a resume
// never finds the mark without its job.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "game/profile/SaveRecords.h"

namespace engine {
class TypeRegistry;
class WorldLine;
}  // namespace engine

namespace game {

class CityHandler;
class CurrencyManager;
class InGameUIHandler;
class LevelHandler;
class MinimapSetup;

namespace job {
inline constexpr std::string_view Passengers = "Passengers";
inline constexpr std::string_view Cargo = "Cargo";
inline constexpr int kRewardMultiplier = 2;  // career pay-outs and level-mission rewards
inline constexpr int kBoardRows = 3;
inline constexpr std::string_view NoDestination = "None";  // the HUD's destination without a job
// An amount times the reward multiplier. Amounts are 32-bit like the balances they are paid
// into, and wrap around the same way instead of overflowing.
constexpr int Multiplied(int amount) {
  return static_cast<int>(static_cast<uint32_t>(amount) * static_cast<uint32_t>(kRewardMultiplier));
}
}  // namespace job

class JobSystem : public engine::Component {
 public:
  engine::Ref<CurrencyManager> currencyManager;
  std::vector<MissionParameters> missionParameters;  // the board shows entries 0, 1 and 2
  std::string originCity;
  std::optional<MissionParameters> currentMission;  // the delivered job being paid out
  engine::Ref<engine::GameObject> rateUs;
  engine::Ref<LevelHandler> levelHandler;
  engine::Ref<InGameUIHandler> uIHandler;
  std::string destinationName;
  engine::Ref<engine::WorldLine> lineRenderer;  // the guide line from the plane to the destination
  engine::Ref<CityHandler> cityHandler;

  // originCity from the store.
  void Awake() override;
  // In the open-world career: resume the stored job, or put up a station at originCity.
  void Start() override;

  // Places the job station at the named city and fills the board.
  void CreateJobStation(const std::string& CityName);
  // Appends three new jobs and shows the first three of the list on the board.
  void DisplayAvailableMissions();
  // One random job to a city other than originCity. Throws engine::ArgumentError when no
  // drawable city differs from the origin (the last city is never drawn).
  MissionParameters GenerateMission();
  // Stores the board's row index (0..2) as the job in progress and starts it.
  void BeginMission(int index);
  void CheckForMissionOnResume();
  CurrencyManager& GetCurrencyManager();

  // The flight of a job: guide line, delivery point, HUD, minimap, the plane at the origin's
  // flight spawn point.
  void RunMission(const MissionParameters& mission);
  // The job was delivered: the career moves on to its destination with a new station.
  void EndMission();
  // Fills the reward dialog from the stored job (amounts as stored, before the multiplier).
  void GetRewardValues();
  // Pays the delivered job times the reward multiplier; the first payment asks for a rating.
  void MissionComplete();
  void GiveEXP(int value);
  // The job station standing in the world, or none: none on a job, and none once flown into
  // (the board it opened may have been closed without a job).
  engine::GameObject* Station() const { return station_.get(); }

  static void Register(engine::TypeRegistry& types);

 private:
  engine::Ref<engine::GameObject> station_;
  MinimapSetup& MinimapOnThisObject() const;
  // Opens the reward dialog of a delivered job whose reward was not taken before the game
  // went away, once the station stands.
  void OfferUnpaidReward();
};

}  // namespace game
