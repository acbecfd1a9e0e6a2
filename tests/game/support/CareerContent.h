#pragma once
// Cities for the career tests: city objects under "Cities" with their anchors, the registry on
// "World", and the templates the cities stream in.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Math.h"
#include "tests/game/GameTestSupport.h"

namespace flight_ui_tests {

// Where a test city's model anchor sits relative to the city object.
inline const engine::Vec3 kModelAnchorOffset{10.f, 0.f, 20.f};
inline const engine::Vec3 kModelAnchorTurn{0.f, 45.f, 0.f};
// The goal-ring template's own placement.
inline const engine::Vec3 kGoalsOffset{0.f, 30.f, 5.f};
inline const engine::Vec3 kGoalsTurn{0.f, 90.f, 0.f};

// "Cities/<object>" carrying a City named cityName at position, with its anchors as children
// ("WorldPosition", "Spawn", "FlightSpawn", "FastTravel", "JobStation", "Destination").
nlohmann::json CityNode(const std::string& object, const std::string& cityName, const engine::Vec3& position);
// The "Cities" root holding the given city nodes.
nlohmann::json CitiesRoot(const std::vector<nlohmann::json>& cities);
// "World" with the CityHandler whose Cities are the named city objects, in this order.
nlohmann::json CityHandlerNode(const std::vector<std::string>& cityObjects);
// The templates "City" and "Cities/Prefabs/Goals".
void WriteCityTemplates(const game_tests::ContentFolder& content);

}  // namespace flight_ui_tests
