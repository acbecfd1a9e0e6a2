#pragma once
// The menu controller. The hangar and market half (panels, stat panel, buying, the message
// pop-up, back and the currency bar) is in game/planes/UIHandlerHangar.cpp; the menu flow
// (creation and start, the career chooser, the open-world window, the world map, the flight
// scene's loading, the banner and the daily video) in UIHandler.cpp.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Stats;
class CurrencyManager;
class PlaneAssembler;
class RadialFill;
class MissionHandler;

class UIHandler : public engine::Component {
 public:
  using Ob = engine::Ref<engine::GameObject>;
  using Label = engine::Ref<engine::Text>;

  // ---- Hangar and market
  Ob plane;  // carries the PlaneAssembler
  Ob Hangar, Market, GameStart, WachAdds, Currency, Stats, Navigation, Back, Select, Buy;
  Ob CoinsOrCashBuyButtonHolder, PopUpPanel;
  engine::Ref<engine::Button> PopUpButton;
  Label PopUpContent, PopUpButtonText;
  // A line under the pop-up's message, shown only when a plane costs more than the balance:
  // how much is missing and where more comes from.
  Label PopUpDetail;
  // Over the hangar's Select after a buy: the plane is the player's and what comes next. It
  // goes as soon as the stand shows another plane or the hangar view closes.
  Ob BoughtNote;
  Label BoughtNoteText;
  Label playerCoin, playerCash, playerExp, playerLevel;
  Label costCash, costCoin, bonusReward, Name;
  engine::Ref<RadialFill> seats, enginePower, fuelCapacity, fuelConsumption, cargoCarryCapacity;
  std::vector<Ob> stars;
  bool hasPlane = false;
  engine::Ref<game::Stats> planeParameters;
  engine::Ref<CurrencyManager> currencyManager;

  // ---- Menu flow
  Ob Map, WorldMap, WorldMapButton, Career, Continue, LoadingScreen, MissionsWindow, CareerPopUp;
  Ob MultiplayerPanel;
  engine::Ref<MissionHandler> missionHandler;

  // Shows the stored balances: coins and cash in the money format, experience and level as
  // plain numbers.
  void UpdateCurrency();
  void UpdateTarget(engine::GameObject* newPlane);
  void DisplayRating(int rating);
  void DisplayPopUp(const std::string& Context, const std::string& ButtonText, std::function<void()> action);
  void ClosePopUp();
  void OnHangarSelect();
  void OnShopSelect();
  void OnPlaneSelect();
  void OnPlaneBuyWithCoins();
  void OnPlaneBuyWithCash();
  void OnBack();

  void Awake() override;
  void Start() override;
  // Escape, a phone's back button and a controller's B or back close the open window.
  void Update() override;
  void OnApplicationPause(bool paused) override;

  void OnCareerStart();
  void OnCareerPopUpSelection(bool isOpenWorld);
  void ShowOpenWorldCareerWindow();
  void ShowMissionsCareerWindow();
  void CheckMissionState();
  void OnWorldMapButton();
  void OnCitySelection(const std::string& cityName);
  void OnContinueCareer();
  void OnWatchAdsDaily();
  void DisableOnTap(engine::GameObject* target);
  // The back key: closes the pop-up, the world map (back to the open-world window), or any
  // other window through OnBack; on the main screen and while loading it does nothing.
  void CloseOpenWindow();

  static void Register(engine::TypeRegistry& types);

 private:
  PlaneAssembler& Assembler() const;
  // Charges the shown market plane's price in the kind, then makes it owned.
  void BuyShownPlane(int price, const std::string& kind);
  // The pop-up's detail line: shown with the text, or hidden when the text is empty.
  void SetPopUpDetail(const std::string& text);
  // The note of a plane just bought, named as the stat panel names it; empty hides it.
  void ShowBoughtNote(const std::string& planeName);
  // The prices and the five dials of the stats, as the stat panel shows them.
  void FillPricesAndDials(const game::Stats& stats);
  void HideCareerWindows();
  engine::Routine LoadYourAsyncScene();
  engine::Routine LoadBanner();
  bool loading_ = false;
};

}  // namespace game
