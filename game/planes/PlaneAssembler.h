#pragma once
// The menu's plane viewer: keeps the hangar list (planes owned) and the market list (planes
// for sale), pages through the list of the current view and builds the shown plane from its
// resources on the stand, under its own object.
#include <string>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "game/planes/PlaneNameList.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class UIHandler;
class Stats;
class CameraRotation;

class PlaneAssembler : public engine::Component {
 public:
  int totalPlaneNumber = 31;
  engine::Ref<UIHandler> uiHandler;
  engine::Ref<Stats> planeStats;
  PlaneNameList shopPlanes;
  PlaneNameList ownedPlanes;
  PlaneNameNode* currentPlane = nullptr;  // a node of ownedPlanes or shopPlanes; none before a view
  std::string activePlaneName = "asd";
  engine::Ref<engine::GameObject> planeGraphics;
  engine::Ref<engine::GameObject> planeEngine;
  engine::Ref<CameraRotation> cameraRotation;

  // The menu is where a new installation gets its starting profile: first-run defaults, the
  // two lists, then the currency bar.
  void Awake() override;
  // Builds the selected plane on the stand when the player owns one; the game runs at full
  // speed in the menu whatever the flight left the time scale at.
  void Start() override;

  void CheckInventory();
  void ChangePlane();
  void OnNextNavButton();
  void OnPrevNavButton();
  void HangarView();
  void ShopView();
  void ActivatePlane();

  // Whether the stand shows a plane of the market list, the only kind a buy may take.
  bool ShowsMarketPlane() const { return currentPlane != nullptr && shopPlanes.Contains(*currentPlane); }

  static void Register(engine::TypeRegistry& types);

 private:
  // The owned node of the stored selection; when the stored name is no owned plane, the
  // first owned plane, which then becomes the selection (one log line). None without planes.
  PlaneNameNode* SelectedOwnedNode();
  void Show(PlaneNameNode* node);
  // Destroys the shown plane and builds activePlaneName's engine and graphics objects.
  void BuildShownPlane();
};

}  // namespace game
