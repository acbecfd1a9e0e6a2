#pragma once
// The flight HUD's feedback components: the system buttons' states, the banner's strip, the
// minimap's arrow to the destination, the world map's plane and route, the backdrops of
// windows opened over others, panels that fit their shown rows, the level-up notice and the
// pointer to a level course's next goal.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterHudFeedbackTypes(engine::TypeRegistry& types);

}  // namespace game
