#pragma once
// Until the menu can start a flight, the game opens in the flight scene: a player with no
// plane selected gets a starter profile first, so a new player can fly at once.
namespace engine {
class Engine;
}

namespace app {

// With no "SelectedPlane" stored: the first-run defaults, then the cheapest plane of the
// catalogue owned and selected, "Alderport" as the start city, an open-world flight
// ("MissionTypeGame" 0) and the on-screen buttons as controls ("INPUT" "KEYS"). Returns
// whether it wrote the profile; a profile with a plane is left alone.
bool WriteStarterProfileIfNeeded(engine::Engine& runtime);

}  // namespace app
