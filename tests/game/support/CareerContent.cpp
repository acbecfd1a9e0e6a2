/*
 * Builds JSON scene nodes and template files for a small world of cities. CityNode makes one city,
 * CitiesRoot gathers cities under a common root, and CityHandlerNode makes the registry that
 * points back at them. References are plain path strings, so the names given to CityNode and
 * CityHandlerNode must agree, and the city nodes must sit under CitiesRoot.
 */
#include "tests/game/support/CareerContent.h"

#include "tests/game/support/FlightSceneSupport.h"

namespace flight_ui_tests {
namespace {
json Vec(const engine::Vec3& v) {
  return {v.x, v.y, v.z};
}
}  // namespace

json CityNode(const std::string& object, const std::string& cityName, const engine::Vec3& position) {
  // Must match the root name in CitiesRoot: object "Alpha" refers to "Cities/Alpha/Spawn", the
  // child made below.
  const std::string path = "Cities/" + object + "/";
  json fields = {{"CityName", cityName},
                 {"worldPosition", RefTo(path + "WorldPosition")},
                 {"spawnPosition", RefTo(path + "Spawn")},
                 {"flightSpawnPosition", RefTo(path + "FlightSpawn")},
                 {"fastTravelPosition", RefTo(path + "FastTravel")},
                 {"jobStation", RefTo(path + "JobStation")},
                 {"destinationMarker", RefTo(path + "Destination")},
                 {"minimapPosition", {1, 2, 0}}};
  // The model anchor alone gets an offset and a turn; the other anchors are written with no
  // placement.
  json anchors = json::array(
      {Node("WorldPosition", {{"position", Vec(kModelAnchorOffset)}, {"rotation", Vec(kModelAnchorTurn)}})});
  for (const char* anchor : {"Spawn", "FlightSpawn", "FastTravel", "JobStation", "Destination"})
    anchors.push_back(Node(anchor));
  return WithComponent(object, "City", fields, {{"position", Vec(position)}, {"children", anchors}});
}

json CitiesRoot(const std::vector<json>& cities) {
  return Node("Cities", {{"children", cities}});
}

json CityHandlerNode(const std::vector<std::string>& cityObjects) {
  json refs = json::array();
  // Order is kept, and a repeated name gives a repeated reference.
  for (const auto& c : cityObjects) refs.push_back(RefTo("Cities/" + c, "City"));
  return WithComponent("World", "CityHandler", {{"Cities", refs}});
}

void WriteCityTemplates(const game_tests::ContentFolder& content) {
  content.Write("City", {{"template", {{"name", "CityModel"}, {"children", json::array({Node("Tower")})}}}});
  content.Write("Cities/Prefabs/Goals", {{"template",
                                          {{"name", "Goals"},
                                           {"position", Vec(kGoalsOffset)},
                                           {"rotation", Vec(kGoalsTurn)},
                                           {"children", json::array({Node("Ring1"), Node("Ring2")})}}}});
}

}  // namespace flight_ui_tests
