#pragma once
namespace engine {
class TypeRegistry;
}
namespace game {
// Registers every component and asset type of the game with content.
void RegisterGameTypes(engine::TypeRegistry& types);
}  // namespace game
