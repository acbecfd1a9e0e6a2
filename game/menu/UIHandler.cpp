/*
 * Switches the menu's windows on and off, shows the player's plane with its prices and dials, and
 * starts the flight scene. Awake reads from the store whether the player has a plane, and Start
 * and OnCareerStart rely on that flag. Both ways into flight, a chosen city and a continued
 * career, write their choice to the settings store first and then run the same loading routine.
 * That routine raises loading_, which stops CloseOpenWindow from acting while the scene is being
 * replaced.
 */
#include "game/menu/UIHandler.h"

#include "engine/app/Engine.h"
#include "engine/runtime/Platform.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/Scenes.h"
#include "game/hud/ClosesOnBack.h"
#include "game/menu/RadialFill.h"
#include "game/missions/MissionHandler.h"
#include "game/planes/PlaneAssembler.h"
#include "game/planes/Stats.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/StoredKeys.h"
#include "game/services/AdManager.h"
#include "game/services/Ads.h"
#include "game/services/ServiceStartup.h"

namespace game {
namespace {

constexpr const char* kWelcome =
    "Welcome to Kestrova\n Buy your first plane in the Plane Market to continue!";
constexpr const char* kBuyFirst = "BUY A PLANE FIRST!";
constexpr const char* kToMarket = "To Market";
constexpr int kDailyCoins = 15000;
constexpr double kBannerDelay = 0.5;
constexpr int kOpenWorld = 0;

// Takes pointers to the fields so that a call can list them without copying the refs. They are not
// tested here, so each listed object must be assigned.
void SetShown(std::initializer_list<const UIHandler::Ob*> objects, bool shown) {
  for (const UIHandler::Ob* o : objects) (*o)->SetActive(shown);
}

// An unassigned object counts as hidden. The test reads the object's own switch, not those of its
// parents.
bool Shown(const UIHandler::Ob& o) {
  return o && o->activeSelf();
}

}  // namespace

void UIHandler::Awake() {
  auto& store = engine::settings();
  // Whatever the key's name suggests, a non-zero value stands for a player who has a plane, and 0
  // for one who still has to buy the first.
  if (store.GetInt(keys::FirstGame) != 0) {
    hasPlane = true;
  } else {
    hasPlane = false;
    engine::Ref<UIHandler> self(this);
    // The callback tests the handle before using it, so a press after this object is gone does
    // nothing.
    DisplayPopUp(kWelcome, kToMarket, [self] {
      if (self) self->OnShopSelect();
    });
    Back->SetActive(false);
    // Mission data is generated only for a player without a plane, and ahead of Initialize below,
    // which runs in both cases.
    missionHandler->GenerateData();
  }
  engine::platform::SetSleepTimeout(engine::platform::kNeverSleep);
  missionHandler->Initialize();
  ServiceStartup::StartServices();
}

void UIHandler::Start() {
  UpdateCurrency();
  auto& ads = *engine::serviceHub().ads;
  ads.LoadBanner(engine::services::BannerSize::Smart, engine::services::BannerPosition::Bottom,
                 AdName(ads::BANNER_TOP));
  // The banner requested above is displayed by this routine half a second later, so the rest of
  // Start does not wait for it.
  StartCoroutine(LoadBanner());
  ServiceStartup::InitializeAnalytics();
  // Without a plane there are no stats to show: planeParameters is not set here, and the name,
  // prices and dials keep what the scene gave them.
  if (hasPlane) {
    planeParameters = Assembler().planeStats;
    const game::Stats& stats = planeParameters.Require();
    FillPricesAndDials(stats);
    Name->text = stats.Name;
  }
  ServiceStartup::SendGameStart();
  // Each start of this menu sets the mission type back to open world (0), whatever was stored
  // before.
  engine::settings().SetInt(keys::MissionTypeGame, kOpenWorld);
}

void UIHandler::OnApplicationPause(bool paused) {
  ServiceStartup::OnApplicationPause(paused);
}

// CloseTopmost runs only on a back press, and when it closes something the same press does not
// reach the views as well.
void UIHandler::Update() {
  // A window over the views (the settings) closes first; the views close by their own order.
  if (back_key::Pressed() && !ClosesOnBack::CloseTopmost(*gameObject().scene())) CloseOpenWindow();
}

engine::Routine UIHandler::LoadBanner() {
  co_await engine::WaitForSeconds(kBannerDelay);
  engine::serviceHub().ads->DisplayBanner();
}

// Without a plane the request ends in a pop-up whose button leads to the market. With one,
// CareerPopUp opens and the player's choice comes in through OnCareerPopUpSelection.
void UIHandler::OnCareerStart() {
  if (!hasPlane) {
    engine::Ref<UIHandler> self(this);
    DisplayPopUp(kBuyFirst, kToMarket, [self] {
      if (self) self->OnShopSelect();
    });
    OnBack();
    return;
  }
  SetShown({&Back, &CareerPopUp}, true);
}

void UIHandler::OnCareerPopUpSelection(bool isOpenWorld) {
  if (isOpenWorld)
    ShowOpenWorldCareerWindow();
  else
    ShowMissionsCareerWindow();
  CareerPopUp->SetActive(false);
}

// Clears the hangar and market views before a career window is shown. Map, WorldMap and
// MissionsWindow are not in the list, so a Map that is already open stays open under a WorldMap;
// CloseOpenWindow has a case for that pair.
void UIHandler::HideCareerWindows() {
  SetShown({&Hangar, &Market, &GameStart, &Stats, &Navigation, &Currency, &WachAdds}, false);
}

void UIHandler::ShowOpenWorldCareerWindow() {
  HideCareerWindows();
  SetShown({&Back, &Map}, true);
}

void UIHandler::ShowMissionsCareerWindow() {
  HideCareerWindows();
  SetShown({&MissionsWindow, &Back}, true);
}

void UIHandler::OnWorldMapButton() {
  HideCareerWindows();
  SetShown({&WorldMap, &Back}, true);
}

void UIHandler::CheckMissionState() {
  // Mission 0 already counts as a job in progress; only a negative number means none. Career and
  // Continue are therefore never switched on together.
  const bool jobInProgress = engine::settings().GetInt(keys::CurrentMission) >= 0;
  WorldMapButton->SetActive(jobInProgress);
  Career->SetActive(!jobInProgress);
  Continue->SetActive(jobInProgress);
  if (jobInProgress) {
    auto& ads = *engine::serviceHub().ads;
    // An interstitial is requested and shown on each check that finds a job, so calling this
    // method more often also means more ad requests.
    ads.LoadInterstitial();
    ads.ShowInterstitial({});
  }
}

// Stores the start city, the plane and a bonus factor of 1 before the load begins, because this
// scene and its fields are gone once the flight scene takes over. planeParameters must be set by
// then, as its name is read here.
void UIHandler::OnCitySelection(const std::string& cityName) {
  auto& store = engine::settings();
  store.SetString(keys::OriginCity, cityName);
  store.SetString(keys::SelectedPlane, planeParameters->Name);
  store.SetFloat(keys::BonusCoef, 1.f);
  engine::serviceHub().ads->DestroyBanner();
  StartCoroutine(LoadYourAsyncScene());
}

// Only the plane is written afresh; the origin city and bonus factor keep their stored values,
// unlike in OnCitySelection.
void UIHandler::OnContinueCareer() {
  engine::settings().SetString(keys::SelectedPlane, planeParameters->Name);
  StartCoroutine(LoadYourAsyncScene());
}

engine::Routine UIHandler::LoadYourAsyncScene() {
  // Raised before any window changes, so a back press during the load cannot reopen a view. The
  // routine does not lower it again, since the scene is about to be replaced.
  loading_ = true;
  SetShown({&Map, &WorldMap}, false);
  LoadingScreen->SetActive(true);
  Back->SetActive(false);
  auto load = engine::runtime().LoadSceneAsync(scenes::kFlight);
  // Frame by frame with nothing captured in the wait: the load replaces this scene and
  // destroys the routine while it waits.
  while (!load->isDone) co_await engine::NextFrame();
}

void UIHandler::OnWatchAdsDaily() {
  // A local copy of the handle lets the callback reach the currency manager without needing this
  // menu to exist when it runs.
  engine::Ref<CurrencyManager> manager = currencyManager;
  // No coins are added by the tap itself; the 15000 are credited when the ad call runs the
  // callback.
  AdManager::Instance().CallAddAndExecuteFunctionAfterSucces(
      ads::AD_DAILY, {"UIHandler.OnWatchAdsDaily",
                      [manager] { manager->UpdateCurrency(std::string(currency::COIN), kDailyCoins); }});
}

void UIHandler::DisableOnTap(engine::GameObject* target) {
  if (target != nullptr) target->SetActive(false);
}

// Closes one layer per call, topmost first: the pop-up, then a world map lying over the map, then
// whatever the Back button would leave. During loading, or with none of these shown, the call does
// nothing.
void UIHandler::CloseOpenWindow() {
  if (loading_ || Shown(LoadingScreen)) return;
  if (Shown(PopUpPanel)) {
    ClosePopUp();
  } else if (Shown(WorldMap) && Shown(Map)) {
    // Only the upper map closes, so the player is back on Map. A WorldMap opened without Map below
    // it goes through OnBack instead.
    WorldMap->SetActive(false);
  } else if (Shown(Back)) {
    OnBack();
  }
}

// Each dial limits its stat to its own range, and the number beside it is limited too: on a dial
// of 0 to 200 a stat of 250 shows a full ring and reads 200. Dial ranges must therefore cover the
// largest plane.
void UIHandler::FillPricesAndDials(const game::Stats& stats) {
  costCash->text = engine::text::FormatMoney(stats.CashPrice());
  costCoin->text = engine::text::FormatMoney(stats.CoinPrice());
  seats->SetCurrentValue(static_cast<float>(stats.seatCapacity));
  enginePower->SetCurrentValue(static_cast<float>(stats.EnginePower()));
  fuelCapacity->SetCurrentValue(stats.FuelCapacity());
  fuelConsumption->SetCurrentValue(stats.FuelConsumption());
  cargoCarryCapacity->SetCurrentValue(static_cast<float>(stats.CargoCapacity()));
}

// DisableOnTap, HideCareerWindows and FillPricesAndDials are not registered as operations, so they
// can be reached from code but not by a registered name.
void UIHandler::Register(engine::TypeRegistry& types) {
  using H = UIHandler;
  types.Component<H>("UIHandler")
      .Field("plane", &H::plane)
      .Field("Hangar", &H::Hangar)
      .Field("Market", &H::Market)
      .Field("GameStart", &H::GameStart)
      .Field("WachAdds", &H::WachAdds)
      .Field("Currency", &H::Currency)
      .Field("Stats", &H::Stats)
      .Field("Navigation", &H::Navigation)
      .Field("Back", &H::Back)
      .Field("Select", &H::Select)
      .Field("Buy", &H::Buy)
      .Field("CoinsOrCashBuyButtonHolder", &H::CoinsOrCashBuyButtonHolder)
      .Field("PopUpPanel", &H::PopUpPanel)
      .Field("PopUpButton", &H::PopUpButton)
      .Field("PopUpContent", &H::PopUpContent)
      .Field("PopUpButtonText", &H::PopUpButtonText)
      .Field("PopUpDetail", &H::PopUpDetail)
      .Field("BoughtNote", &H::BoughtNote)
      .Field("BoughtNoteText", &H::BoughtNoteText)
      .Field("playerCoin", &H::playerCoin)
      .Field("playerCash", &H::playerCash)
      .Field("playerExp", &H::playerExp)
      .Field("playerLevel", &H::playerLevel)
      .Field("costCash", &H::costCash)
      .Field("costCoin", &H::costCoin)
      .Field("bonusReward", &H::bonusReward)
      .Field("Name", &H::Name)
      .Field("seats", &H::seats)
      .Field("enginePower", &H::enginePower)
      .Field("fuelCapacity", &H::fuelCapacity)
      .Field("fuelConsumption", &H::fuelConsumption)
      .Field("cargoCarryCapacity", &H::cargoCarryCapacity)
      .Field("stars", &H::stars)
      .Field("hasPlane", &H::hasPlane)
      .Field("currencyManager", &H::currencyManager)
      .Field("Map", &H::Map)
      .Field("WorldMap", &H::WorldMap)
      .Field("WorldMapButton", &H::WorldMapButton)
      .Field("Career", &H::Career)
      .Field("Continue", &H::Continue)
      .Field("LoadingScreen", &H::LoadingScreen)
      .Field("MissionsWindow", &H::MissionsWindow)
      .Field("CareerPopUp", &H::CareerPopUp)
      .Field("MultiplayerPanel", &H::MultiplayerPanel)
      .Field("missionHandler", &H::missionHandler)
      .Operation("UpdateCurrency", &H::UpdateCurrency)
      .Operation("ClosePopUp", &H::ClosePopUp)
      .Operation("OnHangarSelect", &H::OnHangarSelect)
      .Operation("OnShopSelect", &H::OnShopSelect)
      .Operation("OnPlaneSelect", &H::OnPlaneSelect)
      .Operation("OnPlaneBuyWithCoins", &H::OnPlaneBuyWithCoins)
      .Operation("OnPlaneBuyWithCash", &H::OnPlaneBuyWithCash)
      .Operation("OnBack", &H::OnBack)
      .Operation("OnCareerStart", &H::OnCareerStart)
      .Operation("OnCareerPopUpSelection", &H::OnCareerPopUpSelection)
      .Operation("ShowOpenWorldCareerWindow", &H::ShowOpenWorldCareerWindow)
      .Operation("ShowMissionsCareerWindow", &H::ShowMissionsCareerWindow)
      .Operation("CheckMissionState", &H::CheckMissionState)
      .Operation("OnWorldMapButton", &H::OnWorldMapButton)
      .Operation("OnCitySelection", &H::OnCitySelection)
      .Operation("OnContinueCareer", &H::OnContinueCareer)
      .Operation("OnWatchAdsDaily", &H::OnWatchAdsDaily)
      .Operation("CloseOpenWindow", &H::CloseOpenWindow);
}

}  // namespace game
