#pragma once
// The camera components: the hangar's orbit camera, the flight's fixed camera positions,
// the top-down camera over the plane, and two small helpers that face a target or spin.
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace game {

// Circles the plane on the hangar stand under the joystick, easing its distance to offset.
class CameraRotation : public engine::Component {
 public:
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Joystick> joystick;
  engine::Ref<engine::GameObject> childCamera;
  float offset = 20.f;
  float currentOffset = 0.f;

  void Start() override;
  void Update() override;
  static void Register(engine::TypeRegistry& types);
};

// The fixed flight cameras: four positions around the plane, cycled with the follow rig.
class GamePlaneOffset : public engine::Component {
 public:
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::GameObject> cameraPosition;
  std::vector<engine::Ref<engine::GameObject>> positions;
  engine::Ref<engine::GameObject> plane;
  float offset = 20.f;
  float currentOffset = 0.f;
  int index = 0;

  void Start() override;
  void Update() override;
  // Advances to the next fixed position (true) or to the follow camera (false).
  bool NextPosition();
  static void Register(engine::TypeRegistry& types);
};

// Hangs over the plane at a constant height, looking straight down, turning with its heading.
class CameraStabilization : public engine::Component {
 public:
  engine::Ref<engine::GameObject> parentTransform;

  void Start() override;
  void Update() override;
  static void Register(engine::TypeRegistry& types);
};

class LookAt : public engine::Component {
 public:
  engine::Ref<engine::GameObject> lookAt;

  void Update() override;
  static void Register(engine::TypeRegistry& types);
};

class Rotate : public engine::Component {
 public:
  void Update() override;
  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
