#pragma once
// One fuzz input as a content file beside the game's real content (Fuzz/Input.json), read
// the way Resources reads any file: an asset record, a template or a scene (listed last in
// scenes/BuildSettings so it loads by build index).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Engine;
}  // namespace engine

namespace fuzz {

class ContentInput {
 public:
  explicit ContentInput(engine::Engine& rt);
  // Writes the input and reads it through a fresh Resources (nothing cached from before),
  // building a template's or a scene's objects (detached and dormant). Throws what the
  // loader throws.
  std::vector<std::shared_ptr<engine::GameObject>> Load(const uint8_t* data, size_t size);

 private:
  engine::Engine& rt_;
  int sceneIndex_;
};

}  // namespace fuzz
