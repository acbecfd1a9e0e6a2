// The app's own pieces: the window's command-line options and scripted runs.
#include <gtest/gtest.h>

#include <fstream>

#include "apps/kestrova/CommandLine.h"
#include "apps/kestrova/InputScript.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

std::optional<app::CommandLine> Parse(std::vector<std::string> args, std::string* error = nullptr) {
  std::string e;
  auto cl = app::ParseCommandLine(args, e);
  if (error != nullptr) *error = e;
  return cl;
}

TEST(CommandLine, WindowOptions) {
  const auto cl = Parse({"--fullscreen", "--size", "2400x1080", "--frames", "5", "--screenshot", "out.png"});
  ASSERT_TRUE(cl);
  EXPECT_TRUE(cl->fullscreen);
  EXPECT_EQ(cl->width, 2400);
  EXPECT_EQ(cl->height, 1080);
  EXPECT_EQ(cl->screenshot, "out.png");
  EXPECT_FALSE(cl->headless);
  EXPECT_FALSE(cl->sceneGiven);
}

TEST(CommandLine, TheEarlierOptionsStay) {
  const auto cl =
      Parse({"--headless", "--data-dir", "d", "--assets-dir", "a", "--scene", "2", "--frames", "9"});
  ASSERT_TRUE(cl);
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->dataDir, "d");
  EXPECT_EQ(cl->assetsDir, "a");
  EXPECT_EQ(cl->scene, 2);
  EXPECT_TRUE(cl->sceneGiven);
  EXPECT_EQ(cl->frames, 9);
}

TEST(CommandLine, BadSizesAndAScreenshotWithoutFramesAreRefused) {
  std::string error;
  for (const char* size : {"1280", "x720", "0x720", "1280x", "12a0x720", "1280x-1"}) {
    EXPECT_FALSE(Parse({"--size", size}, &error)) << size;
    EXPECT_NE(error.find("--size"), std::string::npos);
  }
  EXPECT_FALSE(Parse({"--screenshot", "out.png"}, &error));
  EXPECT_NE(error.find("--frames"), std::string::npos);
}

class ScriptFile : public testing::Test {
 protected:
  std::optional<app::InputScript> Load(const std::string& text, std::string& error) {
    const auto file = folder_.path() / "script.txt";
    std::ofstream(file) << text;
    return app::LoadInputScript(file, error);
  }
  testing_support::TempFolder folder_;
};

TEST_F(ScriptFile, StepsComeAtTheirFrames) {
  std::string error;
  auto script = Load(
      "# take off\n0 key pageup down\n5 press g 2\n\n7 screenshot a.png  # after frame 7\n"
      "8 touch 3 down 100 200.5\n8 touch 3 up 100 200\n",
      error);
  ASSERT_TRUE(script) << error;
  engine::Input input;
  script->input.Apply(input, 0);
  input.BeginFrame(1.f / 60.f);
  EXPECT_TRUE(input.GetKey("pageup"));
  EXPECT_FALSE(input.GetKey("g"));
  script->input.Apply(input, 5);
  input.BeginFrame(1.f / 60.f);
  EXPECT_TRUE(input.GetKey("g"));
  EXPECT_EQ(script->ScreenshotsAt(7), std::vector<std::string>{"a.png"});
  EXPECT_TRUE(script->ScreenshotsAt(6).empty());
  const auto touches = script->TouchesAt(8);
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].pointer, 3);
  EXPECT_EQ(touches[0].phase, 0);
  EXPECT_FLOAT_EQ(touches[0].y, 200.5f);
  EXPECT_EQ(touches[1].phase, 2);
}

TEST_F(ScriptFile, AMalformedLineIsNamed) {
  std::string error;
  EXPECT_FALSE(Load("0 key g down\n3 jump g\n", error));
  EXPECT_NE(error.find(":2:"), std::string::npos) << error;
  EXPECT_FALSE(Load("0 key g sideways\n", error));
  EXPECT_FALSE(Load("g down\n", error));
  EXPECT_FALSE(Load("1 touch a down 1 2\n", error));
}

}  // namespace
}  // namespace window_tests
