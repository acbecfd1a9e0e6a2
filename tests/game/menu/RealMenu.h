#pragma once
// The shipped menu scene on a real data folder and scripted services: tests press its buttons
// by their bound operations, as the player does, and restart the menu on the same folder to
// see what a later start of the game finds.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/app/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/services/testing/ScriptedServices.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Widgets.h"
#include "game/menu/UIHandler.h"
#include "game/planes/PlaneAssembler.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace menu_tests {

namespace keys = game::keys;

// The catalogue from the cheapest plane to the dearest, as the market lists it.
inline const std::vector<std::string>& MarketOrder() {
  static const std::vector<std::string> planes = {"Wrenlet",   "HillHopper", "Bluewing",  "CoastRunner",
                                                  "Tidecrest", "CargoMule",  "Farwander", "GrandKestrel"};
  return planes;
}

class RealMenu : public testing::Test {
 protected:
  RealMenu() : culture_("en_US") {}

  // Starts the game's runtime on the data folder (a first start when it is empty); the menu
  // is not loaded yet, so a test can prepare the store.
  void Boot() {
    t.reset();
    testing_support::TestRuntimeOptions options = game_tests::DataIn(data_.path());
    options.makeServices = [this](engine::Engine&) {
      return engine::services::testing::MakeScriptedHub({}, &ads, &analytics);
    };
    t = std::make_unique<testing_support::TestRuntime>(std::move(options));
  }
  // Loads the menu and runs its first frame.
  void Open() {
    t->rt().LoadSceneNow(game_tests::kMenuScene);
    t->Frames(1);
  }
  void Start() {
    Boot();
    Open();
  }

  engine::SettingsStore& store() { return t->engine().settings(); }
  // Shown or hidden.
  engine::GameObject& Obj(std::string_view path) const {
    engine::GameObject* o = t->rt().activeScene().Find(path);
    if (o == nullptr) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  // Whether the object and every object above it are shown.
  bool Shown(std::string_view path) const {
    engine::GameObject* o = t->rt().activeScene().Find(path);
    return o != nullptr && o->activeInHierarchy();
  }
  const std::string& Text(std::string_view path) const {
    auto* text = Obj(path).GetComponent<engine::Text>();
    if (text == nullptr) throw std::runtime_error("no Text on " + std::string(path));
    return text->text;
  }
  // Presses a button of the menu; false when it is hidden or not interactable.
  bool Press(std::string_view path) {
    if (!Shown(path)) return false;
    auto* button = Obj(path).GetComponent<engine::Button>();
    if (button == nullptr) throw std::runtime_error("no Button on " + std::string(path));
    const bool clicked = button->Click();
    t->Frames(1);
    return clicked;
  }
  game::UIHandler& Ui() const { return *Obj("Canvas/Menu").GetComponent<game::UIHandler>(); }
  game::PlaneAssembler& Viewer() const { return *Obj("PlaneViewer").GetComponent<game::PlaneAssembler>(); }
  std::string Shows() const { return Viewer().activePlaneName; }
  int Coins() { return store().GetInt(keys::PlayerCoins); }
  int Cash() { return store().GetInt(keys::PlayerCash); }

  // A profile that owns these planes (the first one selected).
  void Own(const std::vector<std::string>& planes) {
    for (const auto& p : planes) store().SetInt(keys::Ownership(p), 1);
    store().SetInt(keys::FirstGame, 1);
    store().SetString(keys::SelectedPlane, planes.front());
  }
  // First start, then a later start of the game with the planes owned.
  void StartOwning(const std::vector<std::string>& planes) {
    Start();
    Own(planes);
    Start();
  }
  // The main screen with a plane: the market, the buy, back to the main screen.
  void BuyCheapestAndGoBack() {
    Start();
    Press("Canvas/PopUpPanel/Card/PopUpButton");
    Press("Canvas/Buy/CoinsOrCashBuyButtonHolder/BuyWithCoins");
    Press("Canvas/Back");
  }

  game_tests::CultureGuard culture_;
  testing_support::TempFolder data_;
  engine::services::testing::ScriptedAdService* ads = nullptr;
  engine::services::testing::RecordingAnalytics* analytics = nullptr;
  std::unique_ptr<testing_support::TestRuntime> t;
};

}  // namespace menu_tests
