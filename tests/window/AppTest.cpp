// The app's own pieces: the window's command-line options and scripted runs.
#include <gtest/gtest.h>

#include <fstream>

#include "apps/kestrova/CommandLine.h"
#include "apps/kestrova/InputScript.h"
#include "apps/kestrova/RoomQuickJoin.h"
#include "engine/app/Multiplayer.h"
#include "engine/ui/InputField.h"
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
  EXPECT_FALSE(cl->gles);  // desktop OpenGL unless asked
  const auto es = Parse({"--gles", "--frames", "5"});
  ASSERT_TRUE(es);
  EXPECT_TRUE(es->gles);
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

TEST(CommandLine, TheRoomServerIsGivenAsHostAndPort) {
  const auto cl = Parse({"--server", "192.168.1.20:5056"});
  ASSERT_TRUE(cl);
  EXPECT_EQ(cl->server, "192.168.1.20:5056");
  std::string error;
  for (const char* bad : {"192.168.1.20", "host:", ":5056", "host:99999", "host:port"}) {
    EXPECT_FALSE(Parse({"--server", bad}, &error)) << bad;
    EXPECT_NE(error.find("--server"), std::string::npos) << error;
  }
}

// --room on a profile that has never chosen a plane would fly one with no model: it is refused
// before connecting, with what to do instead.
TEST(RoomQuickJoin, AProfileWithoutAPlaneIsRefusedBeforeConnecting) {
  testing_support::TestRuntime t;
  app::RoomQuickJoin join(t.engine(), "Hangar7");
  std::string error;
  EXPECT_FALSE(join.Start(error));
  EXPECT_NE(error.find("pick one in the hangar"), std::string::npos) << error;
  EXPECT_EQ(t.engine().multiplayer().client().State(), engine::net::ClientState::Disconnected);
}

TEST(CommandLine, AScreenshotWithoutAWindowIsRefused) {
  std::string error;
  for (const auto& args :
       {std::vector<std::string>{"--headless", "--frames", "3", "--screenshot", "a.png"},
        std::vector<std::string>{"--screenshot", "a.png", "--frames", "3", "--headless"}}) {
    EXPECT_FALSE(Parse(args, &error));
    EXPECT_NE(error.find("--screenshot"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  }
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

// Every step is checked when the script is read, with its line named, rather than failing (or
// doing nothing) when it comes due.
TEST_F(ScriptFile, StepsThatCannotBePlayedAreRefusedAtLoadWithTheirLine) {
  struct Case {
    const char* line;
    const char* why;
  };
  const Case cases[] = {
      {"9223372036854775807 press g", "a frame is a number from 0 to 2147483647"},
      {"2147483648 key g down", "a frame is a number from 0 to"},
      {"99999999999999999999 key g down", "a step starts with its frame number"},
      {"-1 key g down", "a frame is a number from 0 to"},
      {"5x key g down", "a step starts with its frame number"},
      {"0 press g 0", "a press lasts a whole number of frames from 1"},
      {"0 press g 9223372036854775807", "a press lasts a whole number of frames"},
      {"0 press g two", "a press lasts a whole number of frames"},
      {"0 press shift", "no key is named 'shift'"},
      {"0 key G down", "no key is named 'G'"},
      {"0 axis Vertcal 1", "no input axis is named 'Vertcal'"},
      {"0 clear Pitch", "no input axis is named 'Pitch'"},
      {"0 axis Vertical nan", "an axis needs a value"},
      {"0 axis Vertical 1e99", "an axis needs a value"},
      {"0 touch 1x down 5 5", "a touch names its pointer by number"},
      {"0 touch 1 down 5", "expected 'touch <id> down|move|up <x> <y>'"},
      {"0 touch 1 down 5 inf", "expected 'touch <id> down|move|up <x> <y>'"},
      {"0 touch 1 slide 5 5", "a touch goes 'down', 'move' or 'up'"},
  };
  testing_support::TestRuntime t;  // the shipped input definitions
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto file = folder_.path() / "script.txt";
    std::ofstream(file) << "# a comment\n0 key g down\n" << c.line << "\n";
    std::string error;
    EXPECT_FALSE(app::LoadInputScript(file, error, &t.engine().input()));
    EXPECT_NE(error.find("script.txt:3: " + std::string(c.why)), std::string::npos) << error;
  }
  // The shipped scripts load against the shipped definitions, line endings of either kind.
  const auto file = folder_.path() / "good.txt";
  std::ofstream(file) << "0 press pageup 60\r\n10 axis Vertical -0.35\r\n20 clear Vertical\n"
                         "30 touch -1 down 960 538\n31 touch -1 up 960.5 538\n40 screenshot a.png\n";
  std::string error;
  const auto script = app::LoadInputScript(file, error, &t.engine().input());
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->input.lastFrame(), 60);
  EXPECT_EQ(script->TouchesAt(31).at(0).x, 960.5f);
  for (const char* shipped : {"career-job.input", "flight-to-brinmoor.input"}) {
    const auto path = testing_support::AssetsRoot().parent_path() / "scripts" / shipped;
    EXPECT_TRUE(app::LoadInputScript(path, error, &t.engine().input())) << error;
  }
}

// A type step's text is quoted, so it may hold spaces and '#' (nick names such as
// "Player#0123"), and knows four escapes; anything else on its line is refused with the line.
TEST_F(ScriptFile, TypedTextIsQuotedWithItsEscapes) {
  struct Case {
    const char* line;
    const char* keys;  // nullptr: refused
    const char* why;
  };
  const Case cases[] = {
      {R"(4 type "Ace Pilot")", "Ace Pilot", ""},
      {R"(4 type "Player#0123"  # a comment after the text)", "Player#0123", ""},
      {R"(4 type "say \"hi\" \\o/")", "say \"hi\" \\o/", ""},
      {R"(4 type "ab\b\bx\n")", "ab\b\bx\n", ""},
      {R"(4 type "\"#")", "\"#", ""},  // an escaped quote does not end the text
      {"4 type", nullptr, "expected 'type \"<text>\"'"},
      {"4 type Ace", nullptr, "expected 'type \"<text>\"'"},
      {R"(4 type "Ace" "Pilot")", nullptr, "expected 'type \"<text>\"'"},
      {R"(4 type "Ace)", nullptr, "a typed text ends with a quote"},
      {R"(4 type "Ace\)", nullptr, "a typed text ends with a quote"},
      {R"(4 type "A\tb")", nullptr, R"(a typed text knows the escapes \" \\ \b \n, not \t)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    const auto script = Load(std::string("0 key g down\n") + c.line + "\n", error);
    if (c.keys == nullptr) {
      EXPECT_FALSE(script);
      EXPECT_NE(error.find("script.txt:2: " + std::string(c.why)), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->typing.count(4), 1u);
    EXPECT_EQ(script->typing.find(4)->second, c.keys);
  }
}

// The typed keys go to the focused field as the keyboard's would: backspace takes whole
// characters, return ends the typing (what follows reaches no field), and a step with no field
// focused is counted as lost rather than typed into the game's controls.
TEST_F(ScriptFile, TypedKeysGoToTheFocusedFieldUntilReturn) {
  OneScene scene(json::array({
      Object("Nick", {RectAt({0, 0}, {400, 100}), Component("InputField", {{"characterLimit", 12}})}),
  }));
  scene.Load();
  engine::InputField& nick = *scene.Obj("Nick").GetComponent<engine::InputField>();
  std::string error;
  const auto script = Load(
      "1 type \"lost\"\n"
      "2 type \"Ace \xC3\xA9\\b\\bPilot\"\n2 type \"#1\"\n"
      "3 type \"\\n\"\n3 type \"after\"\n"
      "4 type \"x\\ny\"\n",
      error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->TypeAt(1), 1);
  EXPECT_EQ(nick.text, "");
  ASSERT_TRUE(nick.Focus());
  EXPECT_EQ(script->TypeAt(2), 0);
  EXPECT_EQ(nick.text, "AcePilot#1");  // é and the space before it taken back, in file order
  EXPECT_EQ(script->TypeAt(3), 1);
  EXPECT_FALSE(nick.focused());
  EXPECT_EQ(nick.text, "AcePilot#1");
  ASSERT_TRUE(nick.Focus());
  EXPECT_EQ(script->TypeAt(4), 0);
  EXPECT_EQ(nick.text, "AcePilot#1x");  // y came after return
  EXPECT_EQ(script->TypeAt(5), 0);      // no step at that frame
}

}  // namespace
}  // namespace window_tests
