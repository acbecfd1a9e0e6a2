// The rating prompt: what each answer does per rating and system, the stars' pictures, the
// stars taking touches only while the prompt is shown, and a prompt opened a second time.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/Platform.h"
#include "engine/runtime/testing/RecordingLinks.h"
#include "engine/storage/SettingsStore.h"
#include "game/menu/RateUsMenu.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/menu/MenuSceneSupport.h"

namespace menu_tests {
namespace {

namespace keys = game::keys;
using engine::Platform;

constexpr int kStars = 5;
const std::string kPrompt = "Canvas/RateUs";
const std::string kStoreLink = "market://details?id=com.kestrova.flight";
const std::string kFull = "UI/StarFull";
const std::string kEmpty = "UI/StarEmpty";

std::string StarPath(int star) {  // star from 1
  return kPrompt + "/Star" + std::to_string(star);
}

// Builds one entry of a button's onClick list, aimed at the prompt's component. A null argument
// leaves the "arg" key out instead of writing a null.
json PromptCall(const std::string& method, json arg = nullptr) {
  json call = {{"target", kPrompt}, {"component", "RateUsMenu"}, {"method", method}};
  if (!arg.is_null()) call["arg"] = std::move(arg);
  return call;
}

// The prompt as the flight scene holds it: hidden until a job pays out, five star buttons
// that store their rating and light up to themselves, a yes and a no button. The stars'
// images take no touches in content, so only the prompt switches them on.
json Canvas() {
  json stars = json::array();
  json starRefs = json::array();
  for (int s = 1; s <= kStars; ++s) {
    // One tap makes two calls with the same number: star 4 stores 4 through RateStar, then
    // Highlight(4) fills the first four stars.
    json tap = json::array({PromptCall("RateStar", s), PromptCall("Highlight", s)});
    stars.push_back(Node("Star" + std::to_string(s),
                         json::array({Comp("Image", {{"sprite", kEmpty}, {"raycastTarget", false}}),
                                      Comp("Button", {{"onClick", tap}})})));
    // The order of this list decides which star counts as first when the prompt fills them, so it
    // follows the star numbers.
    starRefs.push_back(RefTo(StarPath(s)));
  }
  json children = stars;
  // Yes and No carry no onClick in the content, unlike the stars, so their answers have to be
  // attached by the prompt's own component.
  children.push_back(Node("Yes", json::array({Comp("Button")})));
  children.push_back(Node("No", json::array({Comp("Button")})));
  json menu = {{"googlePlayLink", kStoreLink},
               {"yesButton", RefTo(kPrompt + "/Yes", "Button")},
               {"noButton", RefTo(kPrompt + "/No", "Button")},
               {"stars", starRefs},
               {"star_full", kFull},
               {"star_null", kEmpty}};
  // Inactive in the content, so the scene's first frame passes with the prompt hidden and the test
  // decides when it is first shown.
  json prompt =
      Node("RateUs", json::array({Comp("RateUsMenu", menu)}), {{"active", false}, {"children", children}});
  return Node("Canvas", json::array(), {{"children", json::array({prompt})}});
}

class RateUsPrompt : public MenuSceneTest {
 protected:
  // The order matters: the system is set before any component runs, the scene then loads with the
  // prompt hidden, and only then is the prompt shown.
  void Open(Platform platform) {
    links.emplace(platform);
    Load({Canvas()});
    Show(true);
  }
  void Show(bool shown) const { Obj(kPrompt).SetActive(shown); }
  bool Shown() const { return Obj(kPrompt).activeSelf(); }
  game::RateUsMenu& Menu() const { return Get<game::RateUsMenu>(kPrompt); }
  // Each star's picture, 'F' full, 'N' empty, '?' anything else.
  std::string Pictures() const {
    std::string out;
    for (int s = 1; s <= kStars; ++s) {
      const std::string& sprite = Get<engine::Image>(StarPath(s)).sprite;
      out += sprite == kFull ? 'F' : sprite == kEmpty ? 'N' : '?';
    }
    return out;
  }
  // Whether each star's image takes touches, star 1 first.
  std::vector<bool> Touchable() const {
    std::vector<bool> out;
    for (int s = 1; s <= kStars; ++s) out.push_back(Get<engine::Image>(StarPath(s)).raycastTarget);
    return out;
  }
  // A missing key gives nullopt, which keeps "never written" apart from a stored 0.
  std::optional<int> Stored(std::string_view key) const {
    const auto& store = engine::settings();
    if (!store.HasKey(key)) return std::nullopt;
    return store.GetInt(key);
  }

  std::optional<engine::testing::RecordingLinks> links;
};

// ---------------------------------------------------------------- answers

struct AnswerCase {
  const char* name;
  Platform platform;
  int rating;  // 1..5 tapped on a star, 0 none tapped, anything else stored by an older build
  bool yes;    // the button pressed afterwards
  std::vector<std::string> opened;
  // The prompt logs its outcome at error level, so an ordinary answer is expected to leave a line
  // here.
  std::vector<std::string> errorLines;
  std::optional<int> rateUs;
  std::optional<int> appStore;
  bool stillShown;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class Answer : public RateUsPrompt, public testing::WithParamInterface<AnswerCase> {};

TEST_P(Answer, StoresOpensAndClosesAsTheRatingSays) {
  const AnswerCase& c = GetParam();
  Open(c.platform);
  // Ratings 1 to 5 go through a real tap. Another non-zero value, such as -2, has no star to tap
  // and is written straight into the store, which is possible only after Open has started the
  // runtime. For 0 nothing is stored.
  if (c.rating >= 1 && c.rating <= kStars)
    ASSERT_TRUE(Click(StarPath(c.rating)));
  else if (c.rating != 0)
    engine::settings().SetInt(keys::UserRatedUs, c.rating);

  ASSERT_TRUE(Click(kPrompt + (c.yes ? "/Yes" : "/No")));

  EXPECT_EQ(links->Opened(), c.opened);
  // Compares the whole list, so an unexpected extra error fails the case too.
  EXPECT_EQ(ErrorLines(), c.errorLines);
  EXPECT_EQ(Stored(keys::RateUs), c.rateUs);
  EXPECT_EQ(Stored(keys::RateUs_AppStore), c.appStore);
  EXPECT_EQ(Shown(), c.stillShown);
}

// These are compared in full, so they must match the logged text letter for letter.
const std::string kLinked5 = "Oppened LINK -- stars: 5";
const std::string kLinked4 = "Oppened LINK -- stars: 4";
const std::string kNotLinked = "Oppened Not Link";

// With Yes, 4 and 5 count as a good rating: both keys are stored and the "stars" line is logged,
// but a link goes out only on Android. Yes with 3, 1 or -2 ends just like No, with RateUs stored
// as 1 and no RateUs_AppStore. Yes with no rating changes nothing and leaves the prompt open,
// while No closes it even then.
INSTANTIATE_TEST_SUITE_P(
    RateUsPrompt, Answer,
    testing::Values(
        AnswerCase{"FiveYesOnAndroid", Platform::Android, 5, true, {kStoreLink}, {kLinked5}, 1, 1, false},
        AnswerCase{"FourYesOnIOS", Platform::IOS, 4, true, {}, {kLinked4}, 1, 1, false},
        AnswerCase{"FourYesOnDesktop", Platform::Desktop, 4, true, {}, {kLinked4}, 1, 1, false},
        AnswerCase{"ThreeYesIsANo", Platform::Android, 3, true, {}, {kNotLinked}, 1, std::nullopt, false},
        AnswerCase{"OneYesIsANo", Platform::Android, 1, true, {}, {kNotLinked}, 1, std::nullopt, false},
        AnswerCase{"NegativeYesIsANo", Platform::Android, -2, true, {}, {kNotLinked}, 1, std::nullopt, false},
        AnswerCase{
            "YesWithoutAStarWaits", Platform::Android, 0, true, {}, {}, std::nullopt, std::nullopt, true},
        AnswerCase{"FiveNo", Platform::Android, 5, false, {}, {kNotLinked}, 1, std::nullopt, false},
        AnswerCase{"NoWithoutAStar", Platform::Android, 0, false, {}, {kNotLinked}, 1, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- stars

struct HighlightCase {
  // Works as a count of filled stars: 3 gives FFFNN. Values outside 0 to 5 act like the nearer
  // end, so 7 fills all five and -1 fills none.
  int index;
  const char* pictures;
};

class Highlight : public RateUsPrompt, public testing::WithParamInterface<HighlightCase> {};

TEST_P(Highlight, FillsTheStarsBeforeTheIndex) {
  Open(Platform::Desktop);
  // Called directly because the star buttons pass only 1 to 5, and the cases also need 0, 7 and
  // -1.
  Menu().Highlight(GetParam().index);
  EXPECT_EQ(Pictures(), GetParam().pictures);
}

INSTANTIATE_TEST_SUITE_P(RateUsPrompt, Highlight,
                         testing::Values(HighlightCase{0, "NNNNN"}, HighlightCase{1, "FNNNN"},
                                         HighlightCase{3, "FFFNN"}, HighlightCase{5, "FFFFF"},
                                         HighlightCase{7, "FFFFF"}, HighlightCase{-1, "NNNNN"}));

// The second tap replaces the first: the stars go from two filled to four, and the store ends with
// 4.
TEST_F(RateUsPrompt, ATappedStarLightsUpToItselfAndIsStored) {
  Open(Platform::Desktop);
  ASSERT_TRUE(Click(StarPath(2)));
  EXPECT_EQ(Pictures(), "FFNNN");
  ASSERT_TRUE(Click(StarPath(4)));
  EXPECT_EQ(Pictures(), "FFFFN");
  EXPECT_EQ(Stored(keys::UserRatedUs), 4);
}

TEST_F(RateUsPrompt, StarsTakeTouchesOnlyWhileShown) {
  // Round brackets make five equal elements; braces would be read as a list of the elements
  // themselves.
  const std::vector<bool> on(kStars, true);
  const std::vector<bool> off(kStars, false);
  Open(Platform::Desktop);
  EXPECT_EQ(Touchable(), on);
  Show(false);
  EXPECT_EQ(Touchable(), off);
  Show(true);
  EXPECT_EQ(Touchable(), on);
  // Closing by an answer must switch the touches off just as hiding the object from outside does.
  ASSERT_TRUE(Click(kPrompt + "/No"));
  EXPECT_EQ(Touchable(), off);
}

TEST_F(RateUsPrompt, OpenedAgainShowsEmptyStarsButKeepsTheRating) {
  Open(Platform::Android);
  ASSERT_TRUE(Click(StarPath(4)));
  // Hidden and shown again without an answer, so the rating from the tap is still waiting for one.
  Show(false);
  Show(true);
  // The pictures and the stored rating part ways here: the stars look untouched, yet the store
  // still holds 4, and the Yes below acts on that 4.
  EXPECT_EQ(Pictures(), "NNNNN");
  EXPECT_EQ(Stored(keys::UserRatedUs), 4);

  // The buttons answer once per press however often the prompt was shown.
  ASSERT_TRUE(Click(kPrompt + "/Yes"));
  // A list with exactly one link and one log line: a press handler added again by the second
  // showing would produce two of each.
  EXPECT_EQ(links->Opened(), std::vector<std::string>{kStoreLink});
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{kLinked4});
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace menu_tests
