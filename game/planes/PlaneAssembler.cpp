/*
 * Sorts the stored plane names into an owned and a market list and keeps one plane from them built
 * on the stand. Awake prepares the settings and lists, and Start builds the selected plane. Paging
 * and view changes go through Show, which sets the current node and name before ChangePlane
 * rebuilds the objects and refreshes the menu and camera. A purchase moves the current node from
 * one list to the other.
 */
#include "game/planes/PlaneAssembler.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/flight/Cameras.h"
#include "game/menu/UIHandler.h"
#include "game/planes/PlaneParameters.h"
#include "game/planes/Stats.h"
#include "game/profile/Initializer.h"
#include "game/profile/StoredKeys.h"

namespace game {
namespace {

constexpr int kOwned = 1;
constexpr int kHiddenGraphicsChild = 1;

}  // namespace

void PlaneAssembler::Awake() {
  // The stored defaults have to exist before the lists and the currency bar are read from them.
  Initializer::InitializeStoredKeys();
  CheckInventory();
  uiHandler->UpdateCurrency();
}

void PlaneAssembler::Start() {
  if (uiHandler->hasPlane) {
    currentPlane = SelectedOwnedNode();
    if (currentPlane != nullptr) {
      activePlaneName = currentPlane->Value();
      // Only the objects are built here, not the panel, because the menu controller runs later and
      // describes the plane in its own start.
      BuildShownPlane();
    }
  }
  engine::time().timeScale = 1.f;
}

void PlaneAssembler::CheckInventory() {
  auto& store = engine::settings();
  shopPlanes.Clear();
  ownedPlanes.Clear();
  // Clearing the lists frees their nodes, so a pointer to one of them must not be kept.
  currentPlane = nullptr;
  for (int i = 0; i < totalPlaneNumber; ++i) {
    std::string name = store.GetString(keys::PlaneEntry(i));
    // The catalogue may be shorter than the count read: an absent entry is no plane.
    if (name.empty()) continue;
    PlaneNameList& list = store.GetInt(keys::Ownership(name)) == kOwned ? ownedPlanes : shopPlanes;
    // Adding at the front reverses the stored order: entries 0, 1 and 2, all for sale, are paged
    // as 2, 1, 0.
    list.AddFirst(std::move(name));
  }
}

void PlaneAssembler::ChangePlane() {
  BuildShownPlane();
  // The new Stats must be filled at once, without waiting for its own Start, because the menu
  // panel and the camera offset below read its numbers.
  planeStats->UpdateParameters();
  uiHandler->UpdateTarget(planeEngine.get());
  cameraRotation->offset = planeStats->HangarOffset();
}

void PlaneAssembler::BuildShownPlane() {
  if (planeEngine) {
    engine::Destroy(planeEngine.get());
    if (planeGraphics) engine::Destroy(planeGraphics.get());
  }
  auto& resources = engine::resources();
  auto& runtime = engine::runtime();
  // Building under this object's transform is what lets Stats find this assembler among its
  // parents.
  engine::GameObject& built = runtime.Instantiate(
      resources.RequireTemplate(plane_paths::EngineTemplate(activePlaneName)), &transform());
  planeEngine = &built;
  // The plane stands on the stand: no gravity pulls its body away from the graphics.
  if (auto* body = built.GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
  engine::GameObject& graphics = runtime.Instantiate(
      resources.RequireTemplate(plane_paths::GraphicsTemplate(activePlaneName)), &transform());
  planeGraphics = &graphics;
  // The earlier Stats belonged to the destroyed engine object, so the reference is renewed with
  // each build.
  planeStats = built.GetComponent<Stats>();
  if (graphics.transform().childCount() > kHiddenGraphicsChild)
    graphics.transform().GetChild(kHiddenGraphicsChild).gameObject().SetActive(false);
}

void PlaneAssembler::Show(PlaneNameNode* node) {
  // A missing node comes from paging past either end or from an empty list. The shown plane then
  // stays, so paging stops at the ends instead of going round.
  if (node == nullptr) return;
  currentPlane = node;
  activePlaneName = node->Value();
  ChangePlane();
}

void PlaneAssembler::OnNextNavButton() {
  if (currentPlane != nullptr) Show(currentPlane->Next());
}

void PlaneAssembler::OnPrevNavButton() {
  if (currentPlane != nullptr) Show(currentPlane->Previous());
}

void PlaneAssembler::HangarView() {
  Show(SelectedOwnedNode());
}

void PlaneAssembler::ShopView() {
  Show(shopPlanes.First());
}

void PlaneAssembler::ActivatePlane() {
  // This check also covers a null currentPlane, which is dereferenced further down.
  if (!ShowsMarketPlane())
    throw engine::ArgumentError("the stand shows '" + activePlaneName + "', which is not for sale");
  auto& store = engine::settings();
  store.SetInt(keys::Ownership(activePlaneName), kOwned);
  store.SetString(keys::SelectedPlane, activePlaneName);
  // Ownership passes straight from one list to the other and the node itself is not recreated, so
  // currentPlane stays valid and is now the first owned plane.
  ownedPlanes.AddFirst(shopPlanes.Remove(*currentPlane));
  // This comes last because the hangar view looks up the stored selection in ownedPlanes, and both
  // now hold the bought plane.
  uiHandler->OnHangarSelect();
}

PlaneNameNode* PlaneAssembler::SelectedOwnedNode() {
  auto& store = engine::settings();
  const std::string selected = store.GetString(keys::SelectedPlane);
  if (PlaneNameNode* node = ownedPlanes.Find(selected)) return node;
  PlaneNameNode* first = ownedPlanes.First();
  if (first == nullptr) {
    engine::log::Warning("hangar: the player owns no plane; the stand stays empty");
    return nullptr;
  }
  engine::log::Warning(
      "hangar: stored SelectedPlane '{}' is no plane the player owns; showing and selecting {}", selected,
      first->Value());
  // Storing the fallback lets the next lookup find it directly instead of warning again.
  store.SetString(keys::SelectedPlane, first->Value());
  return first;
}

void PlaneAssembler::Register(engine::TypeRegistry& types) {
  // The plane viewer runs before the menu controller (it writes the first-run profile the
  // menu then reads, and builds the plane the controller's start describes).
  types.Component<PlaneAssembler>("PlaneAssembler")
      .ExecutionOrder(-100)
      .Field("totalPlaneNumber", &PlaneAssembler::totalPlaneNumber)
      .Field("uiHandler", &PlaneAssembler::uiHandler)
      .Field("activePlaneName", &PlaneAssembler::activePlaneName)
      .Field("cameraRotation", &PlaneAssembler::cameraRotation)
      .Operation("OnNextNavButton", &PlaneAssembler::OnNextNavButton)
      .Operation("OnPrevNavButton", &PlaneAssembler::OnPrevNavButton)
      .Operation("HangarView", &PlaneAssembler::HangarView)
      .Operation("ShopView", &PlaneAssembler::ShopView);
}

}  // namespace game
