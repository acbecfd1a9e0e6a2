#pragma once
namespace engine {
class TypeRegistry;
// Registers the engine's own component types (widgets and the like) with content.
void RegisterEngineTypes(TypeRegistry& types);
}  // namespace engine
