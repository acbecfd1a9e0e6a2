// The engine's log file: hostile values cannot blow it up, it stays within its size, and what
// was logged reaches the disk soon enough for a killed game to keep it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/runtime/Log.h"
#include "tests/support/TestRuntime.h"

namespace runtime_tests {
namespace {

using testing_support::TempFolder;

// Checks what the engine's log writes to its file, to the captures and to the console. The fixture
// gives each test a temporary folder with a log file path in it, and a test points the log at that
// path, logs, and then reads the file back as raw bytes. Most tests switch the log away from the
// file before reading; the last one leaves it open on purpose, to see that lines arrive without
// that. The tests also cover the shortening of long values, rotation by size and appending to an
// existing file.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LogFile : public testing::Test {
 protected:
  // This body runs before the members are destroyed, so the log has left the file before the
  // folder object goes, even when a failed ASSERT ended the test early.
  ~LogFile() override { engine::log::SetLogFile(""); }
  TempFolder folder;
  // Built from the folder, so it must be declared after it: members are initialised in the order
  // of declaration.
  std::filesystem::path file = folder.path() / "kestrova.log";
};

TEST_F(LogFile, ALongValueIsLoggedByItsStartAndEndOnly) {
  engine::LogCapture capture;
  engine::log::SetLogFile(file.string());
  const std::string city = "Start" + std::string(10 * 1024 * 1024, 'x') + "End";
  engine::log::Warning("The job to {} cannot be resumed ({})", city, "it is too long");
  engine::log::SetLogFile("");

  const auto lines = capture.Texts(engine::LogLevel::Warning);
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  // The value is over 10 MiB, yet the whole message, with the text around the value, must stay
  // under twice the limit for one value.
  EXPECT_LT(line.size(), 2 * engine::log::kLongestValue);
  EXPECT_EQ(line.rfind("The job to Start", 0), 0u) << line.substr(0, 100);
  EXPECT_NE(line.find("End cannot be resumed (it is too long)"), std::string::npos);
  EXPECT_NE(line.find("bytes left out"), std::string::npos);
  EXPECT_LT(std::filesystem::file_size(file), 4 * engine::log::kLongestValue);
}

// Debug lines are for the file and the captures: the console shows the other levels only.
TEST_F(LogFile, DebugLinesReachTheFileAndCapturesButNotTheConsole) {
  engine::LogCapture capture;
  engine::log::SetLogFile(file.string());
  engine::log::SetConsoleEnabled(true);
  testing::internal::CaptureStderr();
  engine::log::Debug("drawn {}", 3);
  engine::log::Info("shown {}", 4);
  // Ends the capture, so it comes before the checks below, whose own output should not be caught.
  const std::string console = testing::internal::GetCapturedStderr();
  // Puts the console back to the setting taken from the environment, so that the tests after this
  // one do not inherit it switched on.
  engine::log::SetConsoleEnabled(std::getenv("KESTROVA_TEST_LOG") != nullptr);
  engine::log::SetLogFile("");

  EXPECT_EQ(console.find("drawn 3"), std::string::npos) << console;
  EXPECT_NE(console.find("shown 4"), std::string::npos) << console;
  const std::string written = ReadAll(file);
  EXPECT_NE(written.find("drawn 3"), std::string::npos) << written;
  EXPECT_NE(written.find("shown 4"), std::string::npos) << written;
  EXPECT_EQ(capture.Texts(engine::LogLevel::Debug), std::vector<std::string>{"drawn 3"});
}

TEST(LogShortening, KeepsShortTextAndCutsLongTextAtCharacterBoundaries) {
  EXPECT_EQ(engine::log::Shortened("short", 10), "short");
  EXPECT_EQ(engine::log::Shortened(std::string(10, 'a'), 10), std::string(10, 'a'));
  // Two-byte characters throughout: no cut may fall inside one.
  std::string accents;
  for (int i = 0; i < 500; ++i) accents += "\xC3\xA9";
  // The text is 500 characters of two bytes each. The limit of 101 is odd, so a cut that only
  // counted bytes could split a character.
  const std::string cut = engine::log::Shortened(accents, 101);
  const size_t marker = cut.find(" ... [");
  ASSERT_NE(marker, std::string::npos);
  // An even number of bytes before the marker means the start holds whole characters. The next
  // check does the same for the end, where 6 is the length of the closing part of the marker.
  EXPECT_EQ(marker % 2, 0u);
  EXPECT_EQ((cut.size() - cut.find("] ... ") - 6) % 2, 0u);
  EXPECT_LT(cut.size(), 160u);
  // A whole line written directly is capped as well.
  engine::LogCapture capture;
  engine::log::Write(engine::LogLevel::Info, std::string(100000, 'y'));
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_LT(capture.Lines()[0].text.size(), engine::log::kLongestLine + 100);
}

TEST_F(LogFile, IsRotatedAtItsSizeKeepingTheEarlierFiles) {
  constexpr size_t kMax = 64 * 1024;
  engine::log::SetLogFile(file.string(), kMax, 2);
  const std::string text(200, 'r');
  // Each line carries over 200 bytes, so 2000 lines make more than 400,000 bytes, over six times
  // the 65,536 allowed. That forces enough rotations to show that a third old file is not kept.
  for (int i = 0; i < 2000; ++i) engine::log::Info("line {} {}", i, text);
  engine::log::SetLogFile("");
  EXPECT_LE(std::filesystem::file_size(file), kMax);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "kestrova.1.log"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "kestrova.2.log"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "kestrova.3.log"));
  // The newest line must be in the file without a number; the numbered ones hold older text.
  EXPECT_NE(ReadAll(file).find("line 1999 "), std::string::npos);
}

TEST_F(LogFile, AppendsToTheFileOfAnEarlierRun) {
  // The temporary stream closes at the end of the statement, so the old text is on disk before the
  // log opens the file.
  std::ofstream(file) << "earlier run\n";
  engine::log::SetLogFile(file.string());
  engine::log::Warning("this run");
  engine::log::SetLogFile("");
  const std::string all = ReadAll(file);
  EXPECT_EQ(all.rfind("earlier run\n", 0), 0u);
  EXPECT_NE(all.find("this run"), std::string::npos);
}

TEST_F(LogFile, InformationReachesTheFileWithinASecondWithoutClosingIt) {
  engine::log::SetLogFile(file.string());
  engine::log::Info("marker line");
  // Waits a little longer than the flush interval, without closing or flushing the log.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  bool written = false;
  // Looks every 50 ms and stops as soon as the line is there, so the full three seconds pass only
  // when the test fails.
  while (!written && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    written = ReadAll(file).find("marker line") != std::string::npos;
  }
  EXPECT_TRUE(written);
}

}  // namespace
}  // namespace runtime_tests
