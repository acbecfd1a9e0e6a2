// The hangar and market half of the menu controller: the panels of the two views, the stat
// panel of the shown plane, buying, the message pop-up, back and the currency bar.
#include "engine/app/Engine.h"
#include "engine/runtime/Errors.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/menu/SplitCamelCaseExtension.h"
#include "game/menu/UIHandler.h"
#include "game/planes/PlaneAssembler.h"
#include "game/planes/Stats.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/StoredKeys.h"

namespace game {
namespace {

// Takes pointers so that a call can list its panels in one braced list without copying the
// references.
void SetShown(std::initializer_list<const UIHandler::Ob*> objects, bool shown) {
  for (const UIHandler::Ob* o : objects) (*o)->SetActive(shown);
}

// What a player short of a plane's price is told under the message: the amount missing in
// the kind of money, and where more comes from.
std::string Shortfall(int price, const std::string& kind) {
  // Every kind other than COIN is counted as cash.
  const bool coins = kind == currency::COIN;
  const int balance = engine::settings().GetInt(coins ? keys::PlayerCoins : keys::PlayerCash);
  // A price of 500 against 499 coins leaves 1 and picks "more coin"; cash has a single form.
  const int missing = price - balance;
  const char* what = !coins ? " more cash" : missing == 1 ? " more coin" : " more coins";
  return "You need " + engine::text::FormatMoney(missing) + what + "\nFly jobs or watch a video to earn more";
}

// 25 points per star above the first.
int BonusPercent(int rating) {
  // A rating of 3 gives (300 - 100) / 4 = 50 and a rating of 5 gives 100.
  return (rating * 100 - 100) / 4;
}

}  // namespace

PlaneAssembler& UIHandler::Assembler() const {
  auto* assembler = plane->GetComponent<PlaneAssembler>();
  if (assembler == nullptr) throw engine::NullReferenceError("no PlaneAssembler on '" + plane->Path() + "'");
  return *assembler;
}

// Reads the stored values afresh and keeps no copy, so it has to be called again after they
// change.
void UIHandler::UpdateCurrency() {
  auto& store = engine::settings();
  playerCoin->text = engine::text::FormatMoney(store.GetInt(keys::PlayerCoins));
  playerCash->text = engine::text::FormatMoney(store.GetInt(keys::PlayerCash));
  playerExp->text = engine::text::FormatInt(store.GetInt(keys::PlayerExp));
  playerLevel->text = engine::text::FormatInt(store.GetInt(keys::PlayerLevel));
}

void UIHandler::UpdateTarget(engine::GameObject* newPlane) {
  if (newPlane == nullptr) throw engine::NullReferenceError("UpdateTarget needs a plane");
  // The reference is kept because the two buy methods later take the price from it. ChangePlane
  // has filled this Stats before calling here.
  planeParameters = newPlane->GetComponent<game::Stats>();
  const game::Stats& stats = planeParameters.Require();
  FillPricesAndDials(stats);
  Name->text = SplitCamelCaseExtension::SplitCamelCase(stats.Name);
  // A note about an earlier purchase must not stay beside another plane.
  ShowBoughtNote("");
  DisplayRating(stats.Rating());
  bonusReward->text = "Reward bonus: +" + std::to_string(BonusPercent(stats.Rating())) + "%";
  // OnShopSelect may have hidden the holder, so each newly shown plane brings it back.
  CoinsOrCashBuyButtonHolder->SetActive(true);
}

void UIHandler::DisplayRating(int rating) {
  for (const Ob& star : stars) star->SetActive(false);
  // A rating above the number of stars lights them all, and zero or less lights none.
  for (int i = 0; i < rating && i < static_cast<int>(stars.size()); ++i)
    stars[static_cast<size_t>(i)]->SetActive(true);
}

void UIHandler::DisplayPopUp(const std::string& Context, const std::string& ButtonText,
                             std::function<void()> action) {
  engine::Button& button = PopUpButton.Require();
  // The button is shared by all pop-ups, so the actions of the previous one would otherwise run
  // again.
  button.onClick.RemoveAllListeners();
  PopUpContent->text = Context;
  PopUpButtonText->text = ButtonText;
  // Clears the detail of an earlier pop-up. A caller that wants one must therefore set it after
  // this method, as BuyShownPlane does.
  SetPopUpDetail("");
  // Without an action the button only closes the pop-up.
  if (action) button.onClick.AddListener(std::move(action));
  // The listener holds a Ref and tests it instead of using a bare this, so closing is skipped once
  // the Ref is empty.
  engine::Ref<UIHandler> self(this);
  button.onClick.AddListener([self] {
    if (self) self->ClosePopUp();
  });
  PopUpPanel->SetActive(true);
}

void UIHandler::SetPopUpDetail(const std::string& text) {
  // The detail text is optional, and a layout without it just shows the main message.
  if (!PopUpDetail) return;
  PopUpDetail->text = text;
  PopUpDetail->gameObject().SetActive(!text.empty());
}

void UIHandler::ShowBoughtNote(const std::string& planeName) {
  // An empty name only hides the note and leaves its old text in place.
  if (BoughtNoteText && !planeName.empty())
    BoughtNoteText->text = planeName + " is yours!\nTap Select, then Play to fly it";
  if (BoughtNote) BoughtNote->SetActive(!planeName.empty());
}

void UIHandler::ClosePopUp() {
  PopUpPanel->SetActive(false);
}

void UIHandler::OnHangarSelect() {
  SetShown({&Hangar, &Market, &GameStart, &Buy, &WachAdds}, false);
  SetShown({&Stats, &Navigation, &Back, &Select}, true);
  Assembler().HangarView();
}

void UIHandler::OnShopSelect() {
  SetShown({&Hangar, &Market, &GameStart, &Select, &WachAdds}, false);
  SetShown({&Stats, &Navigation, &Back, &Buy}, true);
  PlaneAssembler& assembler = Assembler();
  assembler.ShopView();
  // Every plane owned: the stand keeps an owned plane, which is not for sale.
  if (!assembler.ShowsMarketPlane()) CoinsOrCashBuyButtonHolder->SetActive(false);
}

void UIHandler::OnPlaneSelect() {
  ShowBoughtNote("");
  SetShown({&Stats, &Navigation, &Back, &Buy}, false);
  SetShown({&Hangar, &Market, &GameStart, &WachAdds}, true);
  // SelectedOwnedNode looks this name up, so later hangar views return to this plane.
  engine::settings().SetString(keys::SelectedPlane, Assembler().activePlaneName);
}

void UIHandler::OnPlaneBuyWithCoins() {
  BuyShownPlane(planeParameters->CoinPrice(), std::string(currency::COIN));
}

void UIHandler::OnPlaneBuyWithCash() {
  BuyShownPlane(planeParameters->CashPrice(), std::string(currency::CASH));
}

void UIHandler::BuyShownPlane(int price, const std::string& kind) {
  PlaneAssembler& assembler = Assembler();
  // Only a plane of the market is charged: an owned plane left on the stand is never sold twice.
  const std::string result = assembler.ShowsMarketPlane() ? currencyManager->Purchase(price, kind) : "";
  if (result == purchase::Charged) {
    assembler.ActivatePlane();
    // ActivatePlane ends in the hangar view, which rebuilds the plane and runs UpdateTarget. That
    // clears the note and fills Name, so the note can only be set afterwards.
    ShowBoughtNote(Name->text);
    auto& store = engine::settings();
    // Only a stored 0 moves on to 1; any other value is left as it is.
    if (store.GetInt(keys::FirstGame) == 0) store.SetInt(keys::FirstGame, 1);
    // From now on OnBack leads to the hangar plane instead of the market.
    hasPlane = true;
  } else {
    DisplayPopUp("Not Enought Money!", "OK", nullptr);
    // DisplayPopUp has just emptied the detail, so the missing amount is added after it.
    if (result == purchase::TooLow) SetPopUpDetail(Shortfall(price, kind));
  }
  UpdateCurrency();
}

void UIHandler::OnBack() {
  ShowBoughtNote("");
  SetShown({&CareerPopUp, &MissionsWindow, &Stats, &Navigation, &Back, &Buy, &Map, &WorldMap}, false);
  SetShown({&Hangar, &Market, &GameStart, &Currency, &WachAdds}, true);
  // This choice must come after the panels are set. With a plane owned, the stand returns from
  // whatever was being browsed to the stored selection. Without one, OnShopSelect hides the
  // Hangar, Market and GameStart panels again and reopens the market.
  if (hasPlane)
    Assembler().HangarView();
  else
    OnShopSelect();
}

}  // namespace game
