#include "game/multiplayer/NetworkPlaneAssembler.h"

#include <algorithm>
#include <cctype>

#include "engine/app/Engine.h"
#include "engine/app/NetworkObjects.h"
#include "engine/assets/Resources.h"
#include "engine/net/Client.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Widgets.h"
#include "game/career/LevelHandler.h"
#include "game/flight/Cameras.h"
#include "game/flight/Crashes.h"
#include "game/flight/FlightController.h"
#include "game/flight/KeyboardFlight.h"
#include "game/flight/PilotInput.h"
#include "game/hud/InGameUIHandler.h"
#include "game/menu/SettingsPanel.h"
#include "game/multiplayer/PilotRelay.h"
#include "game/multiplayer/PlayerTag.h"
#include "game/planes/PlaneParameters.h"
#include "game/planes/Stats.h"
#include "game/profile/StoredKeys.h"
#include "game/sound/RemotePlaneSound.h"

namespace game {
namespace {

constexpr size_t kMaxPlaneName = 64;

// The first component of this type in the active scene, inactive objects included.
template <class T>
T* FindInScene() {
  for (const auto& root : engine::activeScene().roots())
    if (T* found = root->GetComponentInChildren<T>(true)) return found;
  return nullptr;
}

}  // namespace

bool NetworkPlaneAssembler::IsPlaneName(const std::string& name) {
  return !name.empty() && name.size() <= kMaxPlaneName && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  });
}

bool NetworkPlaneAssembler::IsOwnPlane() const {
  // A plane built outside a room (a test, a showcase) counts as this client's own.
  const auto* view = gameObject().GetComponent<engine::NetView>();
  return view == nullptr || view->client() == nullptr || view->IsMine();
}

std::string NetworkPlaneAssembler::OwnersPlaneName() const {
  std::string stored = engine::settings().GetString(keys::SelectedPlane);
  const auto* view = gameObject().GetComponent<engine::NetView>();
  if (view == nullptr || view->data().empty()) return stored;
  std::string carried(view->data().begin(), view->data().end());
  if (IsPlaneName(carried)) return carried;
  // The name comes from another player and becomes a resource path: only a plain name.
  engine::log::Warning("networked plane {}: the plane name it carries is not one; showing '{}'",
                       view->viewId(), stored);
  return stored;
}

void NetworkPlaneAssembler::Awake() {
  auto& rt = engine::runtime();
  const bool own = IsOwnPlane();
  activePlaneName = OwnersPlaneName();
  BuildGraphics(plane->transform());
  HandToFlight(*planeEngine);
  if (own) FindSceneParts();
  if (own) FollowWithCameras();
  rt.Instantiate(*safety, &planeEngine->transform());
  if (own) {
    camPositioning->plane = planeEngine;
    camPositioning->gameObject().SetActive(true);  // its start puts it on the plane
    const float h = RequirePlaneParameters(activePlaneName)->hangarCameraOffset;
    CVC->followOffset = {0.f, h / 10.f, -3.f * h / 10.f};
  }
  if (auto* stats = planeEngine->GetComponent<Stats>()) stats->SetEnabled(false);
  if (own) {
    HandControlsToPilot();
  } else {
    LeaveToStream();
  }
}

void NetworkPlaneAssembler::FindSceneParts() {
  if (!CVC) CVC = FindInScene<engine::VirtualCameraRig>();
  if (!camPositioning) camPositioning = FindInScene<GamePlaneOffset>();
}

void NetworkPlaneAssembler::FollowWithCameras() {
  CVC->follow = planeEngine;
  CVC->lookAt = planeEngine;
}

// The room scene's HUD drives this client's own plane only.
void NetworkPlaneAssembler::HandControlsToPilot() {
  InGameUIHandler* hud = FindInScene<InGameUIHandler>();
  FC->uIHandler = hud;
  FC->CVC = CVC;
  FC->camController = camPositioning;
  if (!FC->lineRenderer) FC->lineRenderer = FindInScene<engine::WorldLine>();
  if (!FC->stickInput) FC->stickInput = FindInScene<engine::Joystick>();
  if (hud != nullptr) {
    if (!FC->slider) FC->slider = hud->Controls->GetComponentInChildren<engine::Slider>(true);
    if (auto* levelHandler = gameObject().GetComponent<LevelHandler>()) hud->levelHandler = levelHandler;
  }
  auto* pilot = gameObject().GetComponent<PilotInput>();
  // The pause menu's settings reach this plane's pilot options, so a change steers at once.
  if (pilot != nullptr)
    if (auto* settings = FindInScene<SettingsPanel>()) settings->pilot = pilot;
  // The HUD's attitude, trim and systems' buttons steer this plane and show its state.
  if (auto* relay = FindInScene<PilotRelay>()) relay->HandTo(pilot, FC.get());
}

// Another player's plane: its owner flies it; here it only follows the stream.
void NetworkPlaneAssembler::LeaveToStream() {
  FC->SetEnabled(false);
  if (auto* keys = gameObject().GetComponent<KeyboardFlight>()) keys->SetEnabled(false);
  if (auto* pilot = gameObject().GetComponent<PilotInput>()) pilot->SetEnabled(false);
  // The trigger probe around the plane, kept on it by its level handler, is for the pilot's
  // own plane: a copy has no business with the world's trigger volumes.
  if (auto* level = gameObject().GetComponent<LevelHandler>()) level->SetEnabled(false);
  if (auto* probe = gameObject().GetComponent<engine::SphereCollider>()) probe->SetEnabled(false);
  // Its crashes are its owner's to find: here a touch would report one to a HUD it has none of.
  // (Collisions reach disabled components too, so the detectors go.)
  for (auto* detector : planeEngine->GetComponentsInChildren<CollisionDetection>(true))
    engine::Destroy(detector);
  for (auto* detector : planeEngine->GetComponentsInChildren<DamageHandler>(true)) engine::Destroy(detector);
  // Its engine is heard from here, near or far, as its owner flies it.
  if (planeEngine && planeEngine->GetComponent<RemotePlaneSound>() == nullptr)
    planeEngine->AddComponent<RemotePlaneSound>();
  // Its owner's name over it, so the others can be told apart and found.
  if (gameObject().GetComponent<PlayerTag>() == nullptr) {
    auto& tag = gameObject().AddComponent<PlayerTag>();
    tag.nickname = OwnersNickname();
    tag.body = planeEngine;
    tag.fixedCameras = FindInScene<GamePlaneOffset>();
  }
}

std::string NetworkPlaneAssembler::OwnersNickname() const {
  const engine::net::Player* owner = PlayerTag::OwnerOf(gameObject());
  if (owner != nullptr && !owner->nickName.empty()) return owner->nickName;
  const auto* view = gameObject().GetComponent<engine::NetView>();
  return "Player " + std::to_string(view != nullptr ? view->ownerActor() : 0);
}

void NetworkPlaneAssembler::Register(engine::TypeRegistry& types) {
  types.Component<NetworkPlaneAssembler>("NetworkPlaneAssembler")
      .Field("planeEngine", &NetworkPlaneAssembler::planeEngine)
      .Field("plane", &NetworkPlaneAssembler::plane)
      .Field("dragPoint", &NetworkPlaneAssembler::dragPoint)
      .Field("FC", &NetworkPlaneAssembler::FC)
      .Field("CVC", &NetworkPlaneAssembler::CVC)
      .Field("camPositioning", &NetworkPlaneAssembler::camPositioning)
      .Field("safety", &NetworkPlaneAssembler::safety);
}

}  // namespace game
