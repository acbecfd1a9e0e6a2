// The job board: the station a career flight starts with, the jobs it offers, the board's
// labels, and taking a job.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Random.h"
#include "engine/text/NumberFormat.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/career/CareerFlight.h"

namespace career_tests {
namespace {

using engine::services::ProgressionStatus;

// The cities the tests reorder the registry's list to, and what each origin may be offered.
std::vector<engine::Ref<game::City>> CitiesNamed(CareerFlight& f, const std::vector<std::string>& names) {
  // The result keeps the order of the names given. That order matters to the draws, since the city
  // standing last in the list is left out of them.
  std::vector<engine::Ref<game::City>> out;
  for (const auto& n : names) out.emplace_back(&f.CityNamed(n));
  return out;
}

// The draws' own lines, which the debug log keeps.
size_t DebugLinesWith(testing_support::TestRuntime& t, std::string_view fragment) {
  // Counts lines, not occurrences: a line holding the fragment twice still adds one.
  size_t n = 0;
  for (const auto& line : t.log().Texts(engine::LogLevel::Debug))
    n += line.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

class JobBoard : public CareerFlight {};

TEST_F(JobBoard, ACareerFlightStartsWithAStationAtTheOriginAndThreeJobsOnTheBoard) {
  StartCareer();
  ASSERT_NE(Station(), nullptr);
  ExpectNear(Station()->transform().position(), CityNamed(kOrigin).jobStation->transform().position());
  EXPECT_EQ(Label("Info/Destination"), "None");
  ASSERT_EQ(Jobs().missionParameters.size(), 3u);
  EXPECT_EQ(Jobs().originCity, kOrigin);
  // The HUD numbers its rows from 1 and the list from 0, so row 1 shows entry 0 and row 3 shows
  // entry 2.
  for (int r = 1; r <= 3; ++r) {
    const game::MissionParameters& j = Jobs().missionParameters[r - 1];
    const auto row = Hud().Row(r);
    EXPECT_EQ(row.Destination->text, j.destination) << r;
    EXPECT_EQ(row.Type->text, j.type) << r;
    // One label serves both kinds of load, so the job's type decides which of the two numbers it
    // must show.
    EXPECT_EQ(row.Details->text, std::to_string(j.type == "Passengers" ? j.passangers : j.cargo)) << r;
    EXPECT_EQ(row.Exp->text, std::to_string(j.rewardExp)) << r;
    // The reward kind picks both the amount and the icon. Exactly one of the two icons may be
    // active, hence the opposite expectations below.
    const bool coin = j.rewardType == "COIN";
    EXPECT_EQ(row.Reward->text, engine::text::FormatMoney(coin ? j.rewardCoin : j.rewardCash)) << r;
    EXPECT_EQ(row.CurrencyCoin->activeSelf(), coin) << r;
    EXPECT_EQ(row.CurrencyCash->activeSelf(), !coin) << r;
  }
  EXPECT_FALSE(Shown("JobSelection"));
}

TEST_F(JobBoard, FlyingIntoTheStationOpensTheSameThreeJobsStopsThePlaneAndRemovesTheStation) {
  StartCareer();
  // A copy, because entering the station appends to the live list and the comparison below needs
  // the jobs as they were before.
  const std::vector<game::MissionParameters> placed = Jobs().missionParameters;
  const std::string firstRow = Hud().Row(1).Destination->text;
  // Full throttle first, so that the zero slider and zero speed checked below show that the
  // station stopped the plane.
  FC().slider->SetValue(1.f);
  EnterAt(*Station());

  EXPECT_TRUE(Shown("JobSelection"));
  EXPECT_FALSE(Shown("Controls"));
  EXPECT_EQ(Station(), nullptr);
  // Every plane collider touches the station in the same step; the board fills once more.
  ASSERT_EQ(Jobs().missionParameters.size(), 6u);
  // The first three of the six entries must be the jobs placed at the start. The refill goes in
  // behind them, and since the rows show entries 0 to 2 the player sees no change. std::equal
  // reads three entries from the live list, which the size check above guarantees.
  EXPECT_TRUE(std::equal(placed.begin(), placed.end(), Jobs().missionParameters.begin()));
  EXPECT_EQ(Hud().Row(1).Destination->text, firstRow);
  EXPECT_EQ(FC().slider->value(), 0.f);
  EXPECT_EQ(FC().speedOPlane, 0.f);

  Click("JobSelection/Card/Close");
  EXPECT_FALSE(Shown("JobSelection"));
  EXPECT_TRUE(Shown("Controls"));
  // -1 stands for no running job; opening and closing the board must not change it.
  EXPECT_EQ(Stored(keys::CurrentMission), -1);
}

// The station goes when flown into, so a board closed without a job leaves none to fly into:
// the info panel's note then says so and, tapped, opens the same board again, where a row takes
// its job. While a station stands the note only points to it and takes no taps; a delivered
// job's new station brings that note back.
TEST_F(JobBoard, ABoardClosedWithoutAJobOpensAgainFromTheInfoPanelsNote) {
  StartCareer();
  const std::string note = "Info/NoJob";
  // Looks the label up again at each call, so it gives the colour of that moment and not the one
  // at the start of the test.
  const auto noteColor = [&] { return Comp<engine::Text>("Canvas/HUD/" + note).color; };
  ASSERT_NE(Station(), nullptr);
  EXPECT_EQ(Jobs().Station(), Station());
  EXPECT_EQ(Label(note), "No job: fly into the blue gate");
  const engine::Color pointing = noteColor();
  // The button is clicked directly because a refused tap is the expected result here: Click
  // returns false while a station stands.
  EXPECT_FALSE(Comp<engine::Button>("Canvas/HUD/" + note).Click());
  Frames(1);
  EXPECT_FALSE(Shown("JobSelection"));
  // Still three entries: the refused tap neither opened the board nor filled it again.
  EXPECT_EQ(Jobs().missionParameters.size(), 3u);

  EnterAt(*Station());
  // Remembered while the board is open, to show later that the note brings back the same jobs and
  // does not draw new ones for the rows.
  const std::string firstRow = Hud().Row(1).Destination->text;
  Click("JobSelection/Card/Close");
  EXPECT_EQ(Jobs().Station(), nullptr);
  EXPECT_EQ(Label(note), "No job: tap here for the board");
  EXPECT_NE(noteColor(), pointing);

  Click(note);
  EXPECT_TRUE(Shown("JobSelection"));
  EXPECT_FALSE(Shown("Controls"));
  EXPECT_EQ(Hud().Row(1).Destination->text, firstRow);
  // Row1 is entry 0 of the list, so the stored job number becomes 0, which is a running job and
  // not an empty value.
  Click("JobSelection/Card/Row1");
  EXPECT_EQ(Stored(keys::CurrentMission), 0);
  EXPECT_FALSE(Obj("Canvas/HUD/" + note).activeInHierarchy());

  // Ends the job directly, without a flight to the delivery point. The note must return to the
  // text, the colour and the refusal of taps it had at the start.
  Jobs().EndMission();
  Frames(1);
  ASSERT_NE(Jobs().Station(), nullptr);
  EXPECT_EQ(Label(note), "No job: fly into the blue gate");
  EXPECT_EQ(noteColor(), pointing);
  EXPECT_FALSE(Comp<engine::Button>("Canvas/HUD/" + note).Click());
}

TEST_F(JobBoard, ChoosingARowStoresTheJobCountsTheAttemptAndSendsBothStartEvents) {
  StartCareer();
  // Starts from 4 so that the stored count and the number in the event can be told from a first
  // attempt: both must read 5, which means the event is built from the raised count.
  engine().settings().SetInt(keys::MISSION_ATTEMPTS, 4);
  EnterAt(*Station());
  // Copied before the click, so the saved file is compared with what the board offered and not
  // with whatever the list holds afterwards.
  const game::MissionParameters chosen = Jobs().missionParameters[2];
  // Drops the events sent so far; the comparison below is for the whole list, so an earlier event
  // would fail it.
  analytics->Clear();

  Click("JobSelection/Card/Row3");

  EXPECT_EQ(Stored(keys::CurrentMission), 2);
  EXPECT_EQ(game::SaveSystem::LoadMission(), chosen);
  EXPECT_EQ(Stored(keys::MISSION_ATTEMPTS), 5);
  // The comparison covers order as well as content: the numbered open-world event comes first,
  // then the one naming the plane.
  const std::vector<engine::services::ProgressionEvent> expected{
      {ProgressionStatus::Start, {"USER_FLOW", "OPEN_WORLD", "MISSION_GET_5"}, std::nullopt},
      {ProgressionStatus::Start, {"USER_FLOW", "MISSION_GET", kPlane}, std::nullopt}};
  EXPECT_EQ(analytics->Events(), expected);
  EXPECT_FALSE(Shown("JobSelection"));
  EXPECT_TRUE(Shown("Controls"));
  EXPECT_TRUE(t->log().Contains(engine::LogLevel::Info, "CurrentMission = 2"));
}

TEST_F(JobBoard, AJobThatCannotBeWrittenIsNeverMarkedAsRunning) {
  StartCareer();
  // A folder where the job file goes: writing it fails, as on a full or broken disk.
  std::filesystem::create_directory(game::SaveSystem::CurrentMissionPath());
  // The failed write has to leave nothing behind: no running job number, no counted attempt and no
  // delivery point. Marking the job as running before its file is written would break this.
  EXPECT_ANY_THROW(Jobs().BeginMission(1));
  EXPECT_EQ(Stored(keys::CurrentMission), -1);
  EXPECT_EQ(Stored(keys::MISSION_ATTEMPTS), 0);
  EXPECT_EQ(DeliveryPoint(), nullptr);
}

TEST_F(JobBoard, ARowOutsideTheBoardIsRefused) {
  StartCareer();
  // Three jobs have the numbers 0 to 2, so 3 is the first one past the end. -1 must be refused
  // too, although it is the value stored for no job.
  EXPECT_THROW(Jobs().BeginMission(3), engine::ArgumentError);
  EXPECT_THROW(Jobs().BeginMission(-1), engine::ArgumentError);
  EXPECT_EQ(Stored(keys::CurrentMission), -1);
  EXPECT_FALSE(game::SaveSystem::HasMission());
}

TEST_F(JobBoard, TheLastCityAndTheOriginAreNeverOffered) {
  StartCareer();
  // Five cities A..E with the origin second: only the first, third and fourth can be drawn.
  Jobs().cityHandler->Cities =
      CitiesNamed(*this, {"Alderport", "Brinmoor", "Caskwell", "Duneholt", "Emberly"});
  Jobs().originCity = "Brinmoor";
  std::set<std::string> seen;
  // The five cities give the indices 0 to 3 to draw from, and index 1 is the origin. With three
  // cities left, 300 draws make it practically certain that each of them turns up, so the set can
  // be compared exactly.
  for (int i = 0; i < 300; ++i) seen.insert(Jobs().GenerateMission().destination);
  EXPECT_EQ(seen, (std::set<std::string>{"Alderport", "Caskwell", "Duneholt"}));
}

TEST_F(JobBoard, DrawingTheOriginStartsTheWholeJobAgain) {
  StartCareer();
  Jobs().originCity = "Alderport";
  // Replays the same draws by hand: city, then type and load, reward kind and amount, exp.
  for (uint32_t seed = 1; seed < 40; ++seed) {
    // A generator of its own, so that the replay does not use up numbers of the one the game draws
    // from.
    engine::Random replay;
    replay.Seed(seed);
    // Both generators start from the same seed and must then be asked for the same ranges in the
    // same order. One draw more, less or moved in GenerateMission shifts the values after it and
    // fails the comparison.
    rt().random().Seed(seed);
    const int n = static_cast<int>(Jobs().cityHandler->Cities.size());
    // The upper bound of Range is excluded, so n - 1 leaves out the last index: with five cities
    // Range(0, 4) gives 0 to 3.
    int index = replay.Range(0, n - 1);
    int redraws = 0;
    // A rejected city costs one draw and nothing else, because the type, load and reward are drawn
    // only once the city stands.
    while (Jobs().cityHandler->Cities[index]->CityName == "Alderport") {
      index = replay.Range(0, n - 1);
      ++redraws;
    }
    game::MissionParameters expected;
    expected.destination = Jobs().cityHandler->Cities[index]->CityName;
    // Gives 0 or 1, so each kind of load has an even chance; the load's amount is drawn only for
    // the kind chosen.
    if (replay.Range(0, 2) == 1) {
      expected.type = "Passengers";
      expected.passangers = replay.Range(40, 175);
    } else {
      expected.type = "Cargo";
      expected.cargo = replay.Range(50, 200);
    }
    if (replay.Range(0, 2) == 1) {
      expected.rewardType = "COIN";
      expected.rewardCoin = replay.Range(10000, 50000);
    } else {
      expected.rewardType = "CASH";
      expected.rewardCash = replay.Range(200, 3000);
    }
    expected.rewardExp = replay.Range(100, 750);
    // The log keeps the lines of earlier seeds, so the count before the call is taken off
    // afterwards. What remains is one line for each rejected draw of the origin.
    const size_t redrawLines = DebugLinesWith(*t, "Alderport  --  Alderport");
    EXPECT_EQ(Jobs().GenerateMission(), expected) << "seed " << seed;
    EXPECT_EQ(DebugLinesWith(*t, "Alderport  --  Alderport") - redrawLines, static_cast<size_t>(redraws));
  }
}

TEST_F(JobBoard, DrawsStayInsideTheirRanges) {
  StartCareer();
  for (int i = 0; i < 500; ++i) {
    const game::MissionParameters m = Jobs().GenerateMission();
    if (m.type == "Passengers") {
      // The upper limits are excluded, so 174 is the most passengers a job can have. The load of
      // the other kind must stay 0.
      EXPECT_TRUE(m.passangers >= 40 && m.passangers < 175 && m.cargo == 0) << m.passangers;
    } else {
      EXPECT_EQ(m.type, "Cargo");
      EXPECT_TRUE(m.cargo >= 50 && m.cargo < 200 && m.passangers == 0) << m.cargo;
    }
    if (m.rewardType == "COIN") {
      EXPECT_TRUE(m.rewardCoin >= 10000 && m.rewardCoin < 50000 && m.rewardCash == 0) << m.rewardCoin;
    } else {
      EXPECT_EQ(m.rewardType, "CASH");
      EXPECT_TRUE(m.rewardCash >= 200 && m.rewardCash < 3000 && m.rewardCoin == 0) << m.rewardCash;
    }
    EXPECT_TRUE(m.rewardExp >= 100 && m.rewardExp < 750) << m.rewardExp;
  }
}

// When draws is false an error is expected and destinations stays empty; otherwise it lists what
// the origin may be offered.
struct TooFewCase {
  std::vector<std::string> cities;
  std::string origin;
  bool draws;
  std::vector<std::string> destinations = {};  // every destination that may be drawn
};

class TooFewCities : public CareerFlight, public testing::WithParamInterface<TooFewCase> {};

TEST_P(TooFewCities, FailWithAClearErrorInsteadOfDrawingForever) {
  StartCareer();
  Jobs().cityHandler->Cities = CitiesNamed(*this, GetParam().cities);
  Jobs().originCity = GetParam().origin;
  if (GetParam().draws) {
    const auto& allowed = GetParam().destinations;
    // Checks only that nothing outside the allowed list is drawn; it does not ask that each
    // allowed city turns up.
    for (int i = 0; i < 20; ++i) {
      const std::string to = Jobs().GenerateMission().destination;
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), to), allowed.end()) << to;
    }
  } else {
    // Caught by hand and not with EXPECT_THROW, because the message is checked too: it has to name
    // the origin. An exception of another type leaves the test body and fails the test.
    try {
      Jobs().GenerateMission();
      ADD_FAILURE() << "a job was drawn";
    } catch (const engine::ArgumentError& e) {
      EXPECT_NE(std::string(e.what()).find(GetParam().origin), std::string::npos) << e.what();
    }
  }
}

// With Alderport and Brinmoor only index 0 can be drawn. If that is the origin nothing is left and
// an error is due; if the origin is Caskwell, which is not in the list, Alderport remains. One
// city or none leaves no index to draw at all.
INSTANTIATE_TEST_SUITE_P(
    Career, TooFewCities,
    testing::Values(
        TooFewCase{{"Alderport", "Brinmoor"}, "Alderport", false},
        TooFewCase{{"Alderport"}, "Brinmoor", false}, TooFewCase{{}, "Brinmoor", false},
        // Three cities: every job goes to the one other drawable city.
        TooFewCase{{"Alderport", "Brinmoor", "Caskwell"}, "Alderport", true, {"Brinmoor"}},
        TooFewCase{{"Alderport", "Brinmoor", "Caskwell"}, "Brinmoor", true, {"Alderport"}},
        TooFewCase{{"Alderport", "Brinmoor"}, "Caskwell", true, {"Alderport"}},
        TooFewCase{{"Alderport", "Brinmoor", "Caskwell"}, "Caskwell", true, {"Alderport", "Brinmoor"}},
        TooFewCase{
            {"Alderport", "Brinmoor", "Caskwell", "Duneholt"}, "Alderport", true, {"Brinmoor", "Caskwell"}}));

TEST_F(JobBoard, EveryCityOfTheShippedWorldOffersJobs) {
  StartCareer();
  for (const auto& city : Jobs().cityHandler->Cities) {
    Jobs().originCity = city->CityName;
    // The loop also covers the last city as origin, which is never a destination itself. An origin
    // without a drawable city would throw here and fail the test.
    for (int i = 0; i < 20; ++i) EXPECT_NE(Jobs().GenerateMission().destination, city->CityName);
  }
}

// Both texts are the same amount in the culture's grouping, the second one times two.
struct MoneyCase {
  const char* culture;
  const char* kind;
  int amount;
  const char* shown;
  const char* doubled;
};

class MoneyLabels : public CareerFlight, public testing::WithParamInterface<MoneyCase> {};

TEST_P(MoneyLabels, UseTheCulturesFormatAndTheCurrencysColourAndIcon) {
  const MoneyCase& c = GetParam();
  // Set before the career starts, so that the labels filled during the flight already use this
  // culture.
  game_tests::CultureGuard culture(c.culture);
  StartCareer();
  const bool coin = std::string(c.kind) == "COIN";
  const game::MissionParameters job =
      coin ? CoinJob("Brinmoor", c.amount, 300) : CashJob("Brinmoor", c.amount, 300);

  SetRow(0, job);
  // Emptied so that the text checked below can only come from the refill and not from an earlier
  // one.
  Hud().Row(1).Reward->text.clear();
  // The board shows entries 0..2 of the list each time it is filled.
  Jobs().DisplayAvailableMissions();
  const auto row = Hud().Row(1);
  EXPECT_EQ(row.Reward->text, c.shown);
  EXPECT_EQ(row.CurrencyCoin->activeSelf(), coin);
  EXPECT_EQ(row.CurrencyCash->activeSelf(), !coin);
  const engine::Color colour =
      coin ? engine::Color{1.f, 0.9215686f, 0.01568628f, 1.f} : engine::Color{0, 1, 0, 1};
  EXPECT_EQ(row.Reward->color, colour);

  // No job is taken in this test, so the saved job the dialog shows is written by hand before the
  // dialog is triggered.
  game::SaveSystem::SaveMission(job);
  Hud().TriggerReward();
  EXPECT_EQ(Hud().rewardValue->text, c.shown);
  EXPECT_EQ(Hud().rewardDoubleValue->text, c.doubled);
  // The experience is shown as stored; only the money has a second, doubled label.
  EXPECT_EQ(Hud().rewardExp->text, "300");
  EXPECT_EQ(Hud().rewardValue->color, colour);
  EXPECT_EQ(Hud().rewardDoubleValue->color, colour);
  EXPECT_EQ(Hud().rewardCurrencyCoin->activeSelf(), coin);
  EXPECT_EQ(Hud().rewardCurrencyCash->activeSelf(), !coin);
  EXPECT_EQ(Hud().rewardDoubleCurrencyCoin->activeSelf(), coin);
  EXPECT_EQ(Hud().rewardDoubleCurrencyCash->activeSelf(), !coin);
}

// The cultures differ in the grouping sign: 25000 reads 25,000 in en_US and 25.000 in de_DE. 2999
// is the highest cash reward a draw can give, and doubled it reads 5.998.
INSTANTIATE_TEST_SUITE_P(Career, MoneyLabels,
                         testing::Values(MoneyCase{"en_US", "COIN", 25000, "25,000", "50,000"},
                                         MoneyCase{"de_DE", "COIN", 25000, "25.000", "50.000"},
                                         MoneyCase{"en_US", "CASH", 1500, "1,500", "3,000"},
                                         MoneyCase{"de_DE", "CASH", 2999, "2.999", "5.998"}));

}  // namespace
}  // namespace career_tests
