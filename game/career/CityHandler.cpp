/*
 * Indexes the scene's cities by name at Awake and puts goal rings up or takes them down through
 * that index.
 */
#include "game/career/CityHandler.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {
namespace {
constexpr std::string_view kGoalRings = "Cities/Prefabs/Goals";
// Before the plane loader, which places the plane at its city when it is created.
constexpr int kBeforePlaneLoader = -80;
}  // namespace

void CityRegistry::Add(const std::string& name, City& city) {
  // When the name is taken, emplace leaves the first city in place and reports it only through
  // second.
  if (!cities_.emplace(name, engine::Ref<City>(&city)).second)
    throw engine::ArgumentError("two cities are named '" + name + "'; city names must be unique");
}

City& CityRegistry::operator[](std::string_view name) const {
  // The map's std::less<> lets find compare a string_view directly; a std::string is built only
  // for the error text.
  auto it = cities_.find(name);
  if (it == cities_.end())
    throw engine::ArgumentError("no city named '" + std::string(name) + "' in the registry");
  return it->second.Require();
}

void CityHandler::Awake() {
  // The name is copied as the key, so changing CityName later does not move the entry.
  for (const auto& city : Cities) Pairs.Add(city->CityName, *city);
}

void CityHandler::CreateGoals(std::string_view destination) {
  engine::Transform& anchor = Pairs[destination].worldPosition->transform();
  goals = &engine::runtime().Instantiate(engine::resources().RequireTemplate(kGoalRings), &anchor);
}

// EndMission calls this after every delivery without checking for rings, so goals may be empty
// here.
void CityHandler::DestroyGoals() {
  engine::Destroy(goals.get());
}

void CityHandler::Register(engine::TypeRegistry& types) {
  types.Component<CityHandler>("CityHandler")
      .ExecutionOrder(kBeforePlaneLoader)
      .Field("cityParameters", &CityHandler::cityParameters)
      .Field("Cities", &CityHandler::Cities);
}

}  // namespace game
