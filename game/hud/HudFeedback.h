#pragma once
// The flight HUD's feedback components: the system buttons' states, the banner's strip, the
// minimap's arrow to the destination, the world map's plane and route, the backdrops of
// windows opened over others, panels that fit their shown rows and the level-up notice.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterHudFeedbackTypes(engine::TypeRegistry& types);

}  // namespace game
