/*
 * Generates, reads and lists the chain of level missions kept in the save-game store. Initialize
 * and DeployContent both end in DeployContentUnder, which clears the old rows, has ReadMissions
 * load the entries and repair the bad ones, and then makes one row per mission from the template.
 * Generate draws a single mission and serves both the fresh chain and the repairs. The records
 * live in the store; the object itself keeps just the references to the rows it built.
 */
#include "game/missions/MissionHandler.h"

#include <exception>
#include <string>

#include "engine/app/Engine.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/ui/Widgets.h"
#include "game/missions/MissionSetup.h"
#include "game/profile/SaveSystem.h"

namespace game {
namespace {

constexpr float kGrowthPerMission = 0.2f;

// A reward drawn from [base + b, 2 * base + b], b = base * (index + 1) * 0.2, truncated.
int DrawReward(int base, int index) {
  // With base 7500, index 0 gives b = 1500 and a range of 9000 to 16500; index 19 gives b = 30000
  // and 37500 to 45000. The range moves up with the index, but its width stays at base.
  const float b = static_cast<float>(base * (index + 1)) * kGrowthPerMission;
  const float low = static_cast<float>(base) + b;
  const float high = static_cast<float>(2 * base) + b;
  return static_cast<int>(engine::random().Range(low, high));
}

// A stored mission the flight scene can fly: its course exists.
bool Flyable(const Mission& m) {
  return m.pathIndex >= 1 && m.pathIndex <= MissionHandler::kCourses;
}

}  // namespace

Mission MissionHandler::Generate(int index) const {
  Mission m;
  // Courses count from 1 while index counts from 0, and Flyable accepts just 1 to kCourses.
  m.pathIndex = engine::random().Range(1, kCourses + 1);
  m.rewardCoin = DrawReward(estimatedCoinReward, index);
  m.rewardExp = DrawReward(estimatedExpReward, index);
  m.isLocked = index != 0;
  return m;
}

// Writes every entry without looking at what is stored, so running it on a chain in progress locks
// all but the first mission again.
void MissionHandler::GenerateData() {
  auto& saves = engine::saves();
  for (int i = 0; i < missionCount; ++i) saves.Save(SaveSystem::MissionEntry(i), Generate(i));
}

std::vector<Mission> MissionHandler::ReadMissions(int count) const {
  auto& saves = engine::saves();
  // A negative count would turn into a huge size here; DeployContentUnder returns before the call
  // for 0 or less.
  std::vector<Mission> missions(static_cast<size_t>(count));
  std::vector<bool> bad(static_cast<size_t>(count), false);
  std::string badNames;
  for (int i = 0; i < count; ++i) {
    const size_t k = static_cast<size_t>(i);
    // Caught per entry, so one unreadable record does not stop the rest from being read.
    try {
      missions[k] = saves.Load<Mission>(SaveSystem::MissionEntry(i));
      // A record that loads but names no course, such as pathIndex 0 or 6, is replaced like an
      // unreadable one.
      bad[k] = !Flyable(missions[k]);
    } catch (const std::exception&) {
      bad[k] = true;
    }
    if (bad[k]) badNames += (badNames.empty() ? "" : ", ") + SaveSystem::MissionEntry(i);
  }
  if (badNames.empty()) return missions;
  engine::log::Warning("Level missions: {} missing or unreadable in the saved games; generated anew",
                       badNames);
  // From the last down, so a new entry is open when the one after it is: that one could only
  // have been opened by completing this one.
  for (int i = count - 1; i >= 0; --i) {
    const size_t k = static_cast<size_t>(i);
    if (!bad[k]) continue;
    Mission m = Generate(i);
    // Say 3 and 4 are bad and 5 is open: 4 is opened because of 5, and the write back into
    // missions below lets 3 see 4 open in turn. The last entry has none after it and keeps the
    // lock Generate gave it.
    if (k + 1 < missions.size() && !missions[k + 1].isLocked) m.isLocked = false;
    saves.Save(SaveSystem::MissionEntry(i), m);
    missions[k] = m;
  }
  return missions;
}

void MissionHandler::DeployContent(int count) {
  DeployContentUnder(*missionContent, count);
}

void MissionHandler::DeployContentUnder(engine::GameObject& parent, int count) {
  // Remembered, so a later DeployContent or Initialize builds under this parent too.
  missionContent = &parent;
  // Comes before the count check, so a count of 0 leaves an empty list instead of the old rows.
  ClearRows();
  if (count <= 0) return;
  if (missionContentPrefab == nullptr)
    throw engine::NullReferenceError("MissionHandler has no missionContentPrefab");
  const std::vector<Mission> missions = ReadMissions(count);
  for (int i = 0; i < count; ++i) {
    engine::GameObject& row = engine::runtime().Instantiate(*missionContentPrefab, &parent.transform());
    auto* setup = row.GetComponent<MissionSetup>();
    if (setup == nullptr) {
      // This row is not in rows_ yet, so ClearRows would never find it; it has to go before the
      // throw.
      engine::Destroy(&row);
      throw engine::ContentError(missionContentPrefab->file + ": a mission row needs a MissionSetup");
    }
    row.SetName("MissionRow" + std::to_string(i));
    setup->SetData(missions[static_cast<size_t>(i)]);
    setup->missionIndex = i;
    setup->Name->text = Name(i);
    rows_.emplace_back(setup);
  }
  // Arranged once, after the last row is in; a parent without a LayoutGroup is left as it is.
  if (auto* layout = parent.GetComponent<engine::LayoutGroup>()) layout->Arrange();
}

void MissionHandler::ClearRows() {
  for (const auto& row : rows_) {
    if (!row) continue;
    // Hidden at once, so a layout arranged before the end of the frame leaves it out.
    row->gameObject().SetActive(false);
    engine::Destroy(&row->gameObject());
  }
  rows_.clear();
}

void MissionHandler::Register(engine::TypeRegistry& types) {
  types.Component<MissionHandler>("MissionHandler")
      .Field("estimatedCoinReward", &MissionHandler::estimatedCoinReward)
      .Field("estimatedExpReward", &MissionHandler::estimatedExpReward)
      .Field("missionContentPrefab", &MissionHandler::missionContentPrefab)
      .Field("missionContent", &MissionHandler::missionContent)
      .Field("missionCount", &MissionHandler::missionCount)
      .Operation("GenerateData", &MissionHandler::GenerateData)
      .Operation("Initialize", &MissionHandler::Initialize)
      .Operation("DeployContent", &MissionHandler::DeployContent);
}

}  // namespace game
