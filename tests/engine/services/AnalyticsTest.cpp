/*
 * Checks the analytics that write each progression event as one line of JSON at the end of a file.
 * One group of cases compares the whole file with the expected text, a second test shows that
 * lines already there survive, and the last group points the writer at places it can't write to.
 * There the trouble must end up in the log and never reach the caller.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "tests/engine/services/TestFiles.h"

namespace engine::services {
namespace {

using ::testing::ElementsAre;
using S = ProgressionStatus;

// One call and the exact text it should write, without the line break. The name becomes part of
// the test's name, so it can hold only letters, digits and underscores.
struct LineCase {
  const char* name;
  std::function<void(IAnalytics&)> send;
  const char* line;
};

class AnalyticsLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(AnalyticsLineTest, OneCompactLinePerEvent) {
  test::TempDir dir;
  JsonLinesAnalytics analytics(dir.path() / "analytics.jsonl");
  analytics.Initialize();
  GetParam().send(analytics);
  // Compares the whole file, which also shows that Initialize writes no line of its own.
  EXPECT_EQ(test::ReadFile(analytics.File()), std::string(GetParam().line) + "\n");
}

// The type of the last argument picks the shape of the line: the number 3 becomes a "score", while
// the text "LEVEL_7" becomes a third level. A score of 0 is still written, so it differs from
// having no score. In the last case the lone byte ff is not valid UTF-8 and comes out as the
// replacement character, bytes ef bf bd, which keeps the line valid JSON.
INSTANTIATE_TEST_SUITE_P(
    Shapes, AnalyticsLineTest,
    ::testing::Values(
        LineCase{"TwoLevels", [](IAnalytics& a) { a.Progression(S::Start, "USER_FLOW", "GAME_START"); },
                 R"({"status":"Start","levels":["USER_FLOW","GAME_START"]})"},
        LineCase{"TwoLevelsAndScore",
                 [](IAnalytics& a) { a.Progression(S::Start, "USER_FLOW", "LEVELS", 3); },
                 R"({"status":"Start","levels":["USER_FLOW","LEVELS"],"score":3})"},
        LineCase{"ScoreZeroIsKept",
                 [](IAnalytics& a) { a.Progression(S::Start, "USER_FLOW", "OPEN_WORLD", 0); },
                 R"({"status":"Start","levels":["USER_FLOW","OPEN_WORLD"],"score":0})"},
        LineCase{"ThreeLevels",
                 [](IAnalytics& a) { a.Progression(S::Complete, "USER_FLOW", "LEVELS", "LEVEL_7"); },
                 R"({"status":"Complete","levels":["USER_FLOW","LEVELS","LEVEL_7"]})"},
        LineCase{"Fail",
                 [](IAnalytics& a) { a.Progression(S::Fail, "USER_FLOW", "MISSION_GET", "Cessna172"); },
                 R"({"status":"Fail","levels":["USER_FLOW","MISSION_GET","Cessna172"]})"},
        LineCase{"QuotesAreEscaped",
                 [](IAnalytics& a) { a.Progression(S::Start, "USER_FLOW", "MISSION_GET", "Sky \"Truck\""); },
                 R"({"status":"Start","levels":["USER_FLOW","MISSION_GET","Sky \"Truck\""]})"},
        LineCase{"BadUtf8IsReplaced",
                 [](IAnalytics& a) { a.Progression(S::Start, "USER_FLOW", "MISSION_GET", "Jet\xff"); },
                 "{\"status\":\"Start\",\"levels\":[\"USER_FLOW\",\"MISSION_GET\",\"Jet\xef\xbf\xbd\"]}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyticsTest, AppendsToWhatIsAlreadyThereInOrder) {
  test::TempDir dir;
  std::filesystem::path file = dir.path() / "analytics.jsonl";
  test::WriteFile(file, "{\"status\":\"Start\",\"levels\":[\"USER_FLOW\",\"GAME_START\"]}\n");
  {
    // The inner block ends the first writer before the second opens the same file, as two runs of
    // the game would. Neither calls Initialize, so writing doesn't depend on it.
    JsonLinesAnalytics analytics(file);
    analytics.Progression(S::Start, "USER_FLOW", "LEVELS", 1);
  }
  JsonLinesAnalytics again(file);
  again.Progression(S::Complete, "USER_FLOW", "LEVELS", "LEVEL_0");
  std::vector<std::string> lines = test::ReadLines(file);
  ASSERT_EQ(lines.size(), 3u);
  std::vector<std::string> statuses;
  for (const std::string& line : lines)
    statuses.push_back(nlohmann::json::parse(line).at("status").get<std::string>());
  EXPECT_THAT(statuses, ElementsAre("Start", "Start", "Complete"));
}

// The parameter is a function rather than a path, because the temporary folder exists only once
// the test runs.
class UnwritableAnalyticsTest
    : public ::testing::TestWithParam<std::function<std::filesystem::path(const test::TempDir&)>> {};

TEST_P(UnwritableAnalyticsTest, LogsAnErrorAndCarriesOn) {
  test::TempDir dir;
  std::filesystem::path file = GetParam()(dir);
  JsonLinesAnalytics analytics(file);
  LogCapture log;
  EXPECT_NO_THROW(analytics.Initialize());
  EXPECT_NO_THROW(analytics.Progression(S::Start, "USER_FLOW", "GAME_START"));
  EXPECT_NO_THROW(analytics.Progression(S::Fail, "USER_FLOW", "LEVELS", "LEVEL_2"));
  // A total over the three calls above: each lost event may be reported, but Initialize and the
  // two events together log no more than two errors.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritableAnalyticsTest,
                         ::testing::Values(
                             // The data folder is missing.
                             [](const test::TempDir& d) { return d.path() / "missing" / "analytics.jsonl"; },
                             // Something else, a folder, sits where the file should be.
                             [](const test::TempDir& d) {
                               // A folder with the file's name can't be opened for writing,
                               // although its parent folder is there.
                               std::filesystem::create_directory(d.path() / "analytics.jsonl");
                               return d.path() / "analytics.jsonl";
                             }));

}  // namespace
}  // namespace engine::services
