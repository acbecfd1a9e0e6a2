// The hangar and the market on the shipped menu scene and the real catalogue: the two lists,
// paging, the stat panel, buying for coins and for cash, selecting, and the stand itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/physics/Physics.h"
#include "game/flight/Cameras.h"
#include "game/menu/RadialFill.h"
#include "game/menu/SplitCamelCaseExtension.h"
#include "game/planes/PlaneParameters.h"
#include "game/planes/Stats.h"
#include "game/profile/CurrencyManager.h"
#include "tests/game/menu/RealMenu.h"

namespace menu_tests {
namespace {

// One button serves two pop-ups: after a first start its press leads into the market, while under
// "Not Enought Money!" it only closes the window. The tests depend on which message is up when
// they press it.
constexpr const char* kPopUpButton = "Canvas/PopUpPanel/Card/PopUpButton";
// Both buy buttons sit under one holder, which is hidden as a whole once the market has no plane
// left to sell.
constexpr const char* kBuyCoins = "Canvas/Buy/CoinsOrCashBuyButtonHolder/BuyWithCoins";
constexpr const char* kBuyCash = "Canvas/Buy/CoinsOrCashBuyButtonHolder/BuyWithCash";
constexpr const char* kNext = "Canvas/Navigation/Next";
constexpr const char* kPrev = "Canvas/Navigation/Prev";
// A std::string, unlike the paths above, because the buying test appends "/Text" to it to reach
// the note's label.
const std::string kBoughtNote = "Canvas/Navigation/BoughtNote";

// Reads the same asset the menu takes its figures from, so the tests compare the screen with the
// catalogue and need no copied numbers. The paging test checks the result for null before using
// it.
std::shared_ptr<const game::PlaneParameters> Params(const std::string& plane) {
  return engine::resources().Load<game::PlaneParameters>(game::plane_paths::Parameters(plane));
}

// Holds the helpers shared by the plain market tests and by the two parameterised fixtures derived
// from it, Buying and BrokenSelection.
class Market : public RealMenu {
 protected:
  // A first start, in the market.
  void OpenMarket() {
    Start();
    // A failed ASSERT leaves only this helper, not the test that called it, so a pop-up that did
    // not open shows up first here and then as further failures in the test.
    ASSERT_TRUE(Press(kPopUpButton));
  }
  // Engine objects of planes under the stand after the frame's destroys.
  int PlanesOnTheStand() {
    // Only children carrying a Stats component count as planes, so other objects under the stand
    // do not disturb the number. A plane left over from before a page turn would make it 2.
    int n = 0;
    for (const auto& child : Obj("PlaneViewer").children())
      if (child->GetComponent<game::Stats>() != nullptr) ++n;
    return n;
  }
  // Gives the dial's value on the scale of the plane's parameters, not as a filled fraction: the
  // paging test compares it directly with the seats, power, fuel and cargo figures.
  float Dial(const char* name) {
    return Obj(std::string("Canvas/Stats/") + name).GetComponent<game::RadialFill>()->CurrentValue();
  }
  // The stars are named Star1 to Star5, so the loop counts from 1; the result is compared with the
  // plane's rating.
  int StarsShown() {
    int n = 0;
    for (int k = 1; k <= 5; ++k) n += Shown("Canvas/Stats/Star" + std::to_string(k)) ? 1 : 0;
    return n;
  }
};

TEST_F(Market, TheInventorySkipsCatalogueEntriesThatDoNotExist) {
  Start();
  // The scene asks for 31 entries although the market has 8 planes. The next check proves that the
  // surplus left no empty nodes in the list and did not disturb its order.
  EXPECT_EQ(Viewer().totalPlaneNumber, 31) << "the scene reads more entries than the catalogue has";
  EXPECT_EQ(Viewer().shopPlanes.Names(), MarketOrder());
  EXPECT_EQ(Viewer().ownedPlanes.Count(), 0);
}

TEST_F(Market, PagesToBothEndsWithoutWrappingAndShowsEachPlanesPanel) {
  OpenMarket();
  const std::vector<std::string>& order = MarketOrder();
  // Previous on the first plane changes and rebuilds nothing.
  engine::GameObject* first = Viewer().planeEngine.get();
  // The press itself succeeds at the end of the list; it is the shown plane that must not change.
  // Comparing the engine object's address also catches a rebuild of the same plane, which the name
  // alone would not reveal.
  EXPECT_TRUE(Press(kPrev));
  EXPECT_EQ(Shows(), order.front());
  EXPECT_EQ(Viewer().planeEngine.get(), first);

  // Starts at 1 because the market opens on order[0], which the check above has already seen.
  for (size_t i = 1; i < order.size(); ++i) {
    SCOPED_TRACE(order[i]);
    ASSERT_TRUE(Press(kNext));
    EXPECT_EQ(Shows(), order[i]);
    const auto p = Params(order[i]);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Text("Canvas/Buy/costCoin"), engine::text::FormatMoney(p->coinPrice));
    EXPECT_EQ(Text("Canvas/Buy/costCash"), engine::text::FormatMoney(p->cashPrice));
    EXPECT_FLOAT_EQ(Dial("seats"), static_cast<float>(p->seatCapacity));
    EXPECT_FLOAT_EQ(Dial("enginePower"), static_cast<float>(p->enginePower));
    EXPECT_FLOAT_EQ(Dial("fuelCapacity"), p->fuelCapacity);
    EXPECT_FLOAT_EQ(Dial("fuelConsumption"), p->fuelConsumption);
    EXPECT_FLOAT_EQ(Dial("cargoCarryCapacity"), static_cast<float>(p->cargoCapacity));
    EXPECT_EQ(StarsShown(), p->rating);
    // Each star above the first adds 25 %: a rating of 1 reads +0%, 3 reads (3 - 1) * 25 = +50%,
    // and 5 reads +100%.
    EXPECT_EQ(Text("Canvas/Stats/bonusReward"),
              "Reward bonus: +" + std::to_string((p->rating - 1) * 25) + "%");
    // Paging replaces the plane on the stand, so the former one must be gone by now and exactly
    // one remain.
    EXPECT_EQ(PlanesOnTheStand(), 1);
    EXPECT_TRUE(Shown("Canvas/Buy/CoinsOrCashBuyButtonHolder"));
  }
  EXPECT_EQ(Text("Canvas/Stats/Name"), "Grand Kestrel");
  EXPECT_EQ(Text("Canvas/Buy/costCoin"), "1,200,000");
  // Next on the last plane changes and rebuilds nothing.
  engine::GameObject* last = Viewer().planeEngine.get();
  EXPECT_TRUE(Press(kNext));
  EXPECT_EQ(Shows(), order.back());
  EXPECT_EQ(Viewer().planeEngine.get(), last);
  // And all the way back.
  for (size_t i = order.size() - 1; i-- > 0;) {
    // The loop condition compares i before lowering it: with 8 planes i starts at 7, the body sees
    // 6 down to 0, and the unsigned index never wraps inside it.
    ASSERT_TRUE(Press(kPrev));
    EXPECT_EQ(Shows(), order[i]);
  }
  EXPECT_TRUE(t->log().Texts(engine::LogLevel::Error).empty());
}

TEST_F(Market, TheStandShowsThePlanesGraphicsStillAndItsCameraEasesToThePlanesSize) {
  OpenMarket();
  Press(kNext);  // HillHopper
  auto& assembler = Viewer();
  ASSERT_TRUE(assembler.planeGraphics);
  EXPECT_EQ(assembler.planeGraphics->name(), "HillHopper-Graphics");
  // The graphics' children are told apart by position alone, so reordering them in the plane's
  // prefab changes what these two lines check.
  EXPECT_FALSE(assembler.planeGraphics->transform().GetChild(1).gameObject().activeSelf());
  EXPECT_TRUE(assembler.planeGraphics->transform().GetChild(0).gameObject().activeSelf());
  const engine::Vec3 at = assembler.planeEngine->transform().position();
  // These frames serve two checks: they give gravity time to pull a loose plane down, and they let
  // the camera's eased distance settle near its target.
  t->Frames(240);
  EXPECT_LT(glm::length(assembler.planeEngine->transform().position() - at), 1e-4f)
      << "the plane fell off the stand";
  auto& camera = *Obj("CameraPivot").GetComponent<game::CameraRotation>();
  // offset is the target and must equal the plane's parameter exactly; currentOffset follows it
  // gradually, hence the tolerance on the next line.
  EXPECT_FLOAT_EQ(camera.offset, Params("HillHopper")->hangarCameraOffset);
  EXPECT_NEAR(camera.currentOffset, camera.offset, 0.05f);
  // The length of a position is its distance from the origin, so this equals the camera's offset
  // only while the pivot stands at the origin.
  EXPECT_NEAR(glm::length(Obj("CameraPivot/HangarCamera").transform().position()), camera.currentOffset,
              1e-3f);
}

TEST_F(Market, DraggingOverTheHangarTurnsTheCameraRoundThePlane) {
  StartOwning({"Wrenlet"});
  auto& drag = *Obj("Canvas/DragArea").GetComponent<engine::Joystick>();
  const float before = Obj("CameraPivot").transform().eulerAngles().y;
  drag.SetInput({1.f, 0.f});
  t->Frames(20);
  drag.Release();
  const float turned = Obj("CameraPivot").transform().eulerAngles().y - before;
  // Adding 360 before fmod handles a turn through zero: from 350 to 20 degrees the difference is
  // -330, which becomes 30. Twenty frames at 1.5 degrees make 30, and the tolerance of 1.6 allows
  // one frame more or less.
  EXPECT_NEAR(std::fmod(turned + 360.f, 360.f), 30.f, 1.6f);  // 1.5 degrees a frame
  t->Frames(5);
  // Five more frames of turning would add 7.5 degrees, far beyond this tolerance.
  EXPECT_NEAR(std::fmod(Obj("CameraPivot").transform().eulerAngles().y - before + 360.f, 360.f),
              std::fmod(turned + 360.f, 360.f), 1e-3f)
      << "the orbit goes on turning after the finger lifted";
}

// ---------------------------------------------------------------- buying

struct BuyCase {
  const char* name;
  int page;  // Next presses from the cheapest plane
  const char* button;
  // Written to the store before the press; when the buy is refused, the balances after it must
  // equal these.
  int coins, cash;  // balances before
  bool bought;
  int coinsAfter, cashAfter;
  // The shortfall is the price less the balance: 160,000 - 100,000 gives "You need 60,000 more
  // coins". A shortfall of 1 drops the plural, as in "1 more coin".
  const char* missing = "";  // the pop-up's line under its message when not bought
};

class Buying : public Market, public testing::WithParamInterface<BuyCase> {};

TEST_P(Buying, ChargesTheShownPlanesPriceOnceTheBalanceReachesIt) {
  const BuyCase& c = GetParam();
  OpenMarket();
  for (int i = 0; i < c.page; ++i) Press(kNext);
  // Remembered before the press, because a successful buy moves the stand from the market to the
  // hangar and the checks below need the name of the plane that was for sale.
  const std::string plane = Shows();
  // Set after the menu has opened, so the purchase has to go by the stored balance at the moment
  // of the press. With the starting 100,000 coins still in use, the case with exactly 95,000 would
  // end at 5,000 instead of 0.
  store().SetInt(keys::PlayerCoins, c.coins);
  store().SetInt(keys::PlayerCash, c.cash);
  // Kept as a pointer to prove that buying moves this very node from the market's list to the
  // hangar's, and that a refused buy leaves it where it was.
  game::PlaneNameNode* node = Viewer().currentPlane;

  ASSERT_TRUE(Press(c.button));

  EXPECT_EQ(Coins(), c.coinsAfter);
  EXPECT_EQ(Cash(), c.cashAfter);
  EXPECT_EQ(Text("Canvas/Currency/Coins"), engine::text::FormatMoney(c.coinsAfter));
  EXPECT_EQ(Text("Canvas/Currency/Cash"), engine::text::FormatMoney(c.cashAfter));
  auto& viewer = Viewer();
  if (c.bought) {
    EXPECT_EQ(store().GetInt(keys::Ownership(plane)), 1);
    EXPECT_EQ(store().GetString(keys::SelectedPlane), plane);
    EXPECT_EQ(store().GetInt(keys::FirstGame), 1);
    EXPECT_TRUE(Ui().hasPlane);
    // The same node now heads the hangar list and the stand shows it in the hangar view.
    EXPECT_EQ(viewer.ownedPlanes.First(), node);
    EXPECT_EQ(viewer.currentPlane, node);
    EXPECT_EQ(viewer.shopPlanes.Find(plane), nullptr);
    // Eight planes were for sale on a first start, and one has been bought.
    EXPECT_EQ(viewer.shopPlanes.Count(), 7);
    EXPECT_EQ(Shows(), plane);
    EXPECT_TRUE(Shown("Canvas/Navigation/Select"));
    EXPECT_TRUE(Shown("Canvas/Navigation"));
    EXPECT_FALSE(Shown("Canvas/Buy"));
    EXPECT_FALSE(Shown("Canvas/PopUpPanel"));
    // A word that the plane is the player's, and what comes next.
    EXPECT_TRUE(Shown(kBoughtNote));
    EXPECT_EQ(Text(kBoughtNote + "/Text"), game::SplitCamelCaseExtension::SplitCamelCase(plane) +
                                               " is yours!\nTap Select, then Play to fly it");
  } else {
    EXPECT_FALSE(Shown(kBoughtNote));
    EXPECT_TRUE(Shown("Canvas/PopUpPanel"));
    EXPECT_EQ(Text("Canvas/PopUpPanel/Card/PopUpContent"), "Not Enought Money!");
    EXPECT_EQ(Text("Canvas/PopUpPanel/Card/PopUpButton/PopUpButtonText"), "OK");
    EXPECT_TRUE(Shown("Canvas/PopUpPanel/Card/PopUpDetail"));
    EXPECT_EQ(Text("Canvas/PopUpPanel/Card/PopUpDetail"),
              std::string(c.missing) + "\nFly jobs or watch a video to earn more");
    EXPECT_EQ(store().GetInt(keys::Ownership(plane)), 0);
    EXPECT_EQ(store().GetInt(keys::FirstGame), 0);
    EXPECT_TRUE(viewer.shopPlanes.Contains(*node));
    EXPECT_EQ(Shows(), plane);
    // OK only closes the pop-up: still in the market, on the same plane.
    ASSERT_TRUE(Press(kPopUpButton));
    EXPECT_FALSE(Shown("Canvas/PopUpPanel"));
    EXPECT_TRUE(Shown("Canvas/Buy"));
    EXPECT_EQ(Shows(), plane);
    // The next message is only its own: the line under it went with the pop-up.
    Ui().OnCareerStart();
    EXPECT_EQ(Text("Canvas/PopUpPanel/Card/PopUpContent"), "BUY A PLANE FIRST!");
    EXPECT_FALSE(Shown("Canvas/PopUpPanel/Card/PopUpDetail"));
  }
  EXPECT_TRUE(t->log().Texts(engine::LogLevel::Error).empty());
}

// Wrenlet: 45,000 coins or 2,500 cash; HillHopper: 95,000 or 4,800; Bluewing: 160,000 or 8,000.
INSTANTIATE_TEST_SUITE_P(
    Balances, Buying,
    testing::Values(
        BuyCase{"CoinsWithMore", 0, kBuyCoins, 100000, 5000, true, 55000, 5000},
        BuyCase{"CoinsExactly", 1, kBuyCoins, 95000, 5000, true, 0, 5000},
        BuyCase{"CoinsOneShort", 1, kBuyCoins, 94999, 5000, false, 94999, 5000, "You need 1 more coin"},
        BuyCase{"CoinsFromTheStart", 2, kBuyCoins, 100000, 5000, false, 100000, 5000,
                "You need 60,000 more coins"},
        BuyCase{"CashExactly", 0, kBuyCash, 100000, 2500, true, 100000, 0},
        BuyCase{"CashOneShort", 2, kBuyCash, 100000, 7999, false, 100000, 7999, "You need 1 more cash"},
        BuyCase{"CashWhenCoinsWouldNotDo", 2, kBuyCash, 0, 8000, true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The note of a buy stays only while the stand shows the plane just bought in the hangar view.
TEST_F(Market, TheNoteOfABuyGoesWithTheHangarViewOrAnotherPlane) {
  struct Case {
    const char* name;
    std::function<void()> leave;
  };
  // The order of the cases matters: "next" needs a second owned plane to page to, and the "select"
  // case before it has bought that one.
  const Case cases[] = {
      {"select", [this] { Ui().OnPlaneSelect(); }},
      {"next", [this] { Press(kNext); }},  // the bought plane heads the hangar, one more after it
      {"back", [this] { Ui().OnBack(); }},
      {"to the market", [this] { Ui().OnShopSelect(); }},
  };
  OpenMarket();
  store().SetInt(keys::PlayerCoins, 1000000);  // a plane for each case
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case leaves the menu in a different view, so every round first returns to the market.
    Ui().OnShopSelect();
    ASSERT_TRUE(Press(kBuyCoins));
    // Must hold before leaving, or a note that never appeared would pass as one that went away.
    ASSERT_TRUE(Shown(kBoughtNote));
    c.leave();
    EXPECT_FALSE(Shown(kBoughtNote));
  }
}

TEST_F(Market, AnUnknownCurrencyChargesNothing) {
  OpenMarket();
  auto& cm = game_tests::SceneCurrencyManager(t->rt(), "Canvas/Menu");
  EXPECT_EQ(cm.Purchase(100, "GEMS"), "Error");
  // These are the balances of a first start, so neither currency was touched.
  EXPECT_EQ(Coins(), 100000);
  EXPECT_EQ(Cash(), 5000);
}

TEST_F(Market, APlaneBoughtThisVisitLeadsTheHangarUntilTheMenuIsBuiltAgain) {
  OpenMarket();
  Press(kNext);
  Press(kBuyCash);  // HillHopper for 4,800 cash
  ASSERT_EQ(store().GetInt(keys::Ownership("HillHopper")), 1);
  Ui().OnShopSelect();
  Press(kBuyCoins);  // Wrenlet, the market's first plane, for 45,000 coins
  // The newest buy goes to the front, so Wrenlet stands before HillHopper, bought earlier.
  EXPECT_EQ(Viewer().ownedPlanes.Names(), (std::vector<std::string>{"Wrenlet", "HillHopper"}));
  Start();
  // A rebuilt menu lists owned planes in the market's order, which also puts Wrenlet before
  // HillHopper.
  EXPECT_EQ(Viewer().ownedPlanes.Names(), (std::vector<std::string>{"Wrenlet", "HillHopper"}));
  EXPECT_EQ(Shows(), "Wrenlet");
  // 100,000 - 45,000 coins leaves 55,000, and 5,000 - 4,800 cash leaves 200; both must survive the
  // new start.
  EXPECT_EQ(Coins(), 55000);
  EXPECT_EQ(Cash(), 200);
}

TEST_F(Market, WithEveryPlaneOwnedTheMarketKeepsTheStandAndSellsNothing) {
  StartOwning(MarketOrder());
  const int coins = Coins();
  Ui().OnShopSelect();
  EXPECT_EQ(Shows(), "Wrenlet");
  EXPECT_FALSE(Shown("Canvas/Buy/CoinsOrCashBuyButtonHolder"));
  // Calls the handler directly because the buttons are hidden at this point; the guard against a
  // second charge must therefore lie behind the button.
  Ui().OnPlaneBuyWithCoins();  // whatever calls it, an owned plane is not charged again
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Viewer().ownedPlanes.Count(), 8);
}

// ---------------------------------------------------------------- selecting

TEST_F(Market, SelectStoresTheShownPlaneAndBackKeepsTheFormerChoice) {
  StartOwning({"Bluewing", "Wrenlet", "Tidecrest"});
  // The first name given to StartOwning is the selected plane. The hangar's list still follows the
  // market's order, so the stand begins in the middle of it.
  EXPECT_EQ(Shows(), "Bluewing");
  ASSERT_TRUE(Press("Canvas/Hangar"));
  EXPECT_EQ(Viewer().ownedPlanes.Names(), (std::vector<std::string>{"Wrenlet", "Bluewing", "Tidecrest"}));
  EXPECT_TRUE(Shown("Canvas/Navigation/Select"));
  EXPECT_FALSE(Shown("Canvas/Buy"));
  ASSERT_TRUE(Press(kNext));
  EXPECT_EQ(Shows(), "Tidecrest");
  ASSERT_TRUE(Press(kNext));  // the last owned plane: nothing
  EXPECT_EQ(Shows(), "Tidecrest");
  ASSERT_TRUE(Press("Canvas/Back"));
  // Paging in the hangar only looks: Tidecrest was on the stand, but without Select the stored
  // choice stays, and Back puts that plane on show again.
  EXPECT_EQ(store().GetString(keys::SelectedPlane), "Bluewing");
  EXPECT_EQ(Shows(), "Bluewing");

  Press("Canvas/Hangar");
  // Steps from Bluewing to Wrenlet, which works only because Back returned the stand to the
  // selected plane; from Tidecrest it would land on Bluewing.
  Press(kPrev);
  ASSERT_TRUE(Press("Canvas/Navigation/Select"));
  EXPECT_EQ(store().GetString(keys::SelectedPlane), "Wrenlet");
  EXPECT_TRUE(Shown("Canvas/GameStart"));
  EXPECT_FALSE(Shown("Canvas/Stats"));
  EXPECT_FALSE(Shown("Canvas/Back"));
  EXPECT_FALSE(Shown("Canvas/Navigation/Select")) << "Select left standing over the main screen's Play";
}

struct SelectionCase {
  const char* name;
  // The value put in the store as the selected plane before the menu starts again.
  const char* stored;
};

class BrokenSelection : public Market, public testing::WithParamInterface<SelectionCase> {};

TEST_P(BrokenSelection, ShowsAndSelectsTheFirstOwnedPlaneWithOneLogLine) {
  StartOwning({"Tidecrest", "HillHopper"});
  // The first start sets up the two owned planes with a valid choice; the stored name is then
  // replaced, and the second start has to cope with it.
  store().SetString(keys::SelectedPlane, GetParam().stored);
  Start();
  EXPECT_EQ(Shows(), "HillHopper");
  // The fallback is written back to the store as well as shown. HillHopper comes first in the
  // market's order, although Tidecrest was named first above.
  EXPECT_EQ(store().GetString(keys::SelectedPlane), "HillHopper");
  EXPECT_EQ(t->log().Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(t->log().Contains(engine::LogLevel::Warning, GetParam().stored));
  EXPECT_TRUE(t->log().Texts(engine::LogLevel::Error).empty());
  Press("Canvas/Hangar");
  EXPECT_EQ(Shows(), "HillHopper");
  // Opening the hangar adds no second warning, since the stored choice has been repaired by then.
  EXPECT_EQ(t->log().Count(engine::LogLevel::Warning), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stored, BrokenSelection,
                         testing::Values(SelectionCase{"NoPlaneOfTheCatalogue", "SkyTruck"},
                                         SelectionCase{"APlaneNotOwned", "Bluewing"},
                                         SelectionCase{"Nothing", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace menu_tests
