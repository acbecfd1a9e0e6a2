// The game in a real window: each test runs the game under xvfb-run (a display in memory,
// drawn by Mesa), has it write a screenshot and reads the picture back. Skipped when xvfb-run
// is not installed.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/backend/Window.h"
#include "engine/services/HouseAdService.h"
#include "engine/services/ServiceHub.h"
#include "engine/ui/backend/UiLayout.h"
#include "game/hud/InGameUIHandler.h"
#include "game/multiplayer/Launcher.h"
#include "game/multiplayer/LobbyUI.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"
#include "tests/window/OwnDisplay.h"
#include "tests/window/TestWindow.h"
#include "tests/window/Xvfb.h"

namespace window_tests {
namespace {

namespace fs = std::filesystem;

struct Pixel {
  int r, g, b;
  int Min() const { return std::min({r, g, b}); }
  int Max() const { return std::max({r, g, b}); }
};

// Light and blue: the sky's gradient from the horizon's haze to the zenith.
bool IsSky(const Pixel& p) {
  return p.b > 140 && p.b > p.r + 15 && p.b >= p.g;
}
bool IsNearWhite(const Pixel& p) {
  return p.Min() > 215;
}

class Picture {
 public:
  explicit Picture(const fs::path& file) {
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
    if (data != nullptr) {
      pixels_.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
      stbi_image_free(data);
    }
  }
  bool loaded() const { return !pixels_.empty(); }
  Pixel At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  // The share of pixels in [x0, x1) x [y0, y1), given as fractions of the picture, that pass.
  template <class P>
  double Share(double x0, double x1, double y0, double y1, P pass) const {
    long total = 0, yes = 0;
    for (int y = Y(y0); y < Y(y1); ++y)
      for (int x = X(x0); x < X(x1); ++x, ++total) yes += pass(At(x, y)) ? 1 : 0;
    return total > 0 ? static_cast<double>(yes) / static_cast<double>(total) : 0.0;
  }
  template <class P>
  long Count(int x0, int x1, int y0, int y1, P pass) const {
    long n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pass(At(x, y)) ? 1 : 0;
    return n;
  }
  // Runs of rows holding at least one passing pixel: the lines of a block of text.
  template <class P>
  int RowRuns(int x0, int x1, int y0, int y1, P pass) const {
    int runs = 0;
    bool inRun = false;
    for (int y = y0; y < y1; ++y) {
      const bool any = Count(x0, x1, y, y + 1, pass) > 0;
      if (any && !inRun) ++runs;
      inRun = any;
    }
    return runs;
  }
  Pixel Mean(int x0, int x1, int y0, int y1) const {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) {
        const Pixel p = At(x, y);
        r += p.r, g += p.g, b += p.b;
      }
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
  }
  size_t DistinctColours() const {
    std::set<int> seen;
    for (size_t i = 0; i < pixels_.size(); i += 3)
      seen.insert((pixels_[i] >> 3) << 10 | (pixels_[i + 1] >> 3) << 5 | (pixels_[i + 2] >> 3));
    return seen.size();
  }
  int X(double f) const { return static_cast<int>(f * width); }
  int Y(double f) const { return static_cast<int>(f * height); }

  int width = 0, height = 0;

 private:
  std::vector<unsigned char> pixels_;
};

std::string ReadAll(const fs::path& f) {
  std::ifstream in(f);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfbRun())
      GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb xauth libgl1-mesa-dri, or run "
                      "scripts/install-deps.sh): the window tests need a display";
  }
  // Runs the game on a display of the given size; returns its exit status. Its output is in
  // output_ afterwards.
  int Run(const std::string& args, const std::string& screen = "1280x720") {
    const fs::path out = temp_.path() / "output.txt";
    const std::string command = OnOwnScreen(screen) + KESTROVA_GAME + " --data-dir " +
                                (temp_.path() / "data").string() + " " + args + " > " + out.string() +
                                " 2>&1";
    const int status = std::system(command.c_str());
    output_ = ReadAll(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // An assets folder with the shipped config and font and the window tests' own scene.
  fs::path ShapesContent() {
    const fs::path root = temp_.path() / "assets";
    if (!fs::exists(root)) {
      fs::create_directories(root);
      fs::copy(testing_support::AssetsRoot() / "config", root / "config", fs::copy_options::recursive);
      fs::copy(testing_support::AssetsRoot() / "fonts", root / "fonts", fs::copy_options::recursive);
      fs::copy(fs::path(KESTROVA_WINDOW_TEST_CONTENT) / "scenes", root / "scenes",
               fs::copy_options::recursive);
    }
    return root;
  }
  // The data folder of a player ready to fly, for a game started in the flight scene.
  void FlightReadyPlayer() {
    testing_support::TestRuntime t(game_tests::DataIn(temp_.path() / "data"));
    WriteFlightProfile(t.engine());
  }
  fs::path File(const std::string& name) const { return temp_.path() / name; }
  fs::path Script(const std::string& text) {
    const fs::path f = temp_.path() / "script.txt";
    std::ofstream(f) << text;
    return f;
  }

  testing_support::TempFolder temp_;
  std::string output_;
};

// The real game's flight scene: a player with a plane, three seconds of frames.
TEST_F(ScreenTest, TheFlightSceneShowsSkyAboveGroundAndTheHudReadouts) {
  FlightReadyPlayer();
  ASSERT_EQ(Run("--assets-dir " + testing_support::AssetsRoot().string() +
                " --scene 1 --frames 180 --screenshot " + File("out.png").string()),
            0)
      << output_;
  const Picture pic(File("out.png"));
  ASSERT_TRUE(pic.loaded()) << output_;
  ASSERT_EQ(pic.width, 1280);
  ASSERT_EQ(pic.height, 720);
  EXPECT_GT(pic.DistinctColours(), 64u) << "a blank or flat picture";

  // The advertisement banner runs across the top (64 of 1080 rows); the HUD starts below it,
  // and the rows in between, beside the HUD's panels, are mostly sky (the city's blocks, masts
  // and the job station stand against it).
  const auto isBanner = [](const Pixel& p) { return p.b > p.r + 40 && p.b < 150; };
  EXPECT_GT(pic.Share(0.06, 0.2, 0.01, 0.05, isBanner), 0.9) << "no banner along the top";
  EXPECT_GT(pic.Share(0.2, 0.76, 0.062, 0.074, IsSky), 0.5);
  // A band across the middle, left of the guide line and above the controls, is ground.
  const auto notSky = [](const Pixel& p) { return !IsSky(p); };
  EXPECT_GT(pic.Share(0.25, 0.45, 0.40, 0.55, notSky), 0.85);
  const Pixel sky = pic.Mean(pic.X(0.2), pic.X(0.76), pic.Y(0.062), pic.Y(0.074));
  const Pixel ground = pic.Mean(pic.X(0.25), pic.X(0.45), pic.Y(0.40), pic.Y(0.55));
  EXPECT_GT(sky.b - ground.b, 60) << "the ground is no darker or less blue than the sky";

  // The readouts' panel at the top left, below the banner, holds lines of light text.
  const int x0 = pic.X(0.012), x1 = pic.X(0.19), y0 = pic.Y(0.081), y1 = pic.Y(0.31);
  const long text = pic.Count(x0, x1, y0, y1, IsNearWhite);
  EXPECT_GT(text, 200) << "no readout text";
  EXPECT_LT(text, (x1 - x0) * (y1 - y0) * 3 / 10) << "a white block, not text";
  EXPECT_GE(pic.RowRuns(x0, x1, y0, y1, IsNearWhite), 3) << "fewer than three lines of readouts";
}

// Where a widget of the flight scene is, in canvas units of a 16:9 screen, as the window lays
// it out: the content may move it.
engine::Vec2 FlightWidgetCentre(const std::string& path) {
  testing_support::TestRuntime t;
  t.rt().LoadSceneNow(1);
  t.Frames(3);  // the banner is shown by then, and the interface lies below it
  engine::ui_backend::Canvas canvas = engine::ui_backend::Canvas::ForScreen({1280, 720});
  canvas = engine::ui_backend::ClearOfOverlays(canvas, t.engine().overlays());
  for (const auto& node : engine::ui_backend::LayoutInterface(t.rt(), canvas))
    if (node.object->Path() == path) return node.rect.center();
  ADD_FAILURE() << "no widget " << path << " in the flight scene";
  return {0, 0};
}

TEST_F(ScreenTest, TappingThePauseButtonPausesTheFlight) {
  const engine::Vec2 pause = FlightWidgetCentre("Canvas/HUD/Pause");
  const std::string at = std::to_string(pause.x) + " " + std::to_string(pause.y);
  const fs::path script = Script("30 touch 1 down " + at + "\n32 touch 1 up " + at + "\n");
  FlightReadyPlayer();
  ASSERT_EQ(Run("--assets-dir " + testing_support::AssetsRoot().string() +
                " --scene 1 --frames 60 --input-script " + script.string() + " --screenshot " +
                File("paused.png").string()),
            0)
      << output_;
  const Picture pic(File("paused.png"));
  ASSERT_TRUE(pic.loaded());
  // The pause panel covers the middle, dark, with its title in light text; the readouts are hidden.
  EXPECT_LT(pic.Mean(pic.X(0.45), pic.X(0.55), pic.Y(0.46), pic.Y(0.5)).Max(), 80);
  EXPECT_GT(pic.Count(pic.X(0.4), pic.X(0.6), pic.Y(0.22), pic.Y(0.34), IsNearWhite), 80) << "no title";
  EXPECT_LT(pic.Count(pic.X(0.012), pic.X(0.19), pic.Y(0.081), pic.Y(0.31), IsNearWhite), 20);
}

// A player with a plane taxis off the runway's start into the job station on the apron at its
// left (a little throttle and a left turn; the board opens at about frame 575): the job board is
// drawn, each row's reward in its currency's colour (coins yellow, cash green).
TEST_F(ScreenTest, TaxiingIntoTheJobStationShowsTheJobBoard) {
  const fs::path script = Script("10 press pageup 20\n10 press q 240\n");
  FlightReadyPlayer();
  ASSERT_EQ(Run("--assets-dir " + testing_support::AssetsRoot().string() +
                " --scene 1 --frames 640 --input-script " + script.string() + " --screenshot " +
                File("board.png").string()),
            0)
      << output_;
  const Picture pic(File("board.png"));
  ASSERT_TRUE(pic.loaded()) << output_;
  const auto isRewardColour = [](const Pixel& p) {
    const bool coin = p.r > 200 && p.g > 190 && p.b < 80;
    const bool cash = p.g > 200 && p.r < 80 && p.b < 80;
    return coin || cash;
  };
  // The reward column of the three rows.
  EXPECT_GT(pic.Count(pic.X(0.58), pic.X(0.72), pic.Y(0.3), pic.Y(0.72), isRewardColour), 150)
      << "no reward amounts on a job board";
  // Around the board the flight is dimmed: the sky above the rows is darker than open sky.
  EXPECT_FALSE(pic.Share(0.2, 0.76, 0.062, 0.074, IsSky) > 0.5)
      << "the screen around the board is not dimmed";
}

// The flight scene on an OpenGL ES 3.0 context, as a phone draws it (Mesa offers one under
// Xvfb): the same sky, ground and readouts as on the desktop's OpenGL.
TEST_F(ScreenTest, TheFlightSceneRunsOnOpenGlEs) {
  FlightReadyPlayer();
  ASSERT_EQ(Run("--assets-dir " + testing_support::AssetsRoot().string() +
                " --gles --scene 1 --frames 60 --screenshot " + File("es.png").string()),
            0)
      << output_;
  const std::string log = ReadAll(temp_.path() / "data" / "kestrova.log");
  EXPECT_NE(log.find("window: OpenGL ES 3"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  const Picture pic(File("es.png"));
  ASSERT_TRUE(pic.loaded()) << output_;
  EXPECT_GT(pic.DistinctColours(), 64u) << "a blank or flat picture";
  EXPECT_GT(pic.Share(0.2, 0.76, 0.062, 0.074, IsSky), 0.5) << "no sky";
  const Pixel sky = pic.Mean(pic.X(0.2), pic.X(0.76), pic.Y(0.062), pic.Y(0.074));
  const Pixel ground = pic.Mean(pic.X(0.25), pic.X(0.45), pic.Y(0.40), pic.Y(0.55));
  EXPECT_GT(sky.b - ground.b, 60) << "no ground below the sky";
  EXPECT_GE(pic.RowRuns(pic.X(0.012), pic.X(0.19), pic.Y(0.081), pic.Y(0.31), IsNearWhite), 3)
      << "no readouts";
}

// Where widgets of the flight scene are on a screen of this size, in canvas units and in the
// screen's pixels, as the window lays them out.
struct Placed {
  engine::Vec2 centre;              // canvas units
  engine::ui_backend::Rect pixels;  // min top left, max bottom right
};

std::map<std::string, Placed> FlightWidgets(
    const engine::Vec2& screen, const std::vector<std::string>& paths,
    const std::function<void(testing_support::TestRuntime&)>& before = {}) {
  testing_support::TestRuntime t;
  WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  t.Frames(3);
  if (before) before(t);
  engine::ui_backend::Canvas canvas = engine::ui_backend::Canvas::ForScreen(screen);
  canvas = engine::ui_backend::ClearOfOverlays(canvas, t.engine().overlays());
  std::map<std::string, Placed> out;
  for (const auto& node : engine::ui_backend::LayoutInterface(t.rt(), canvas))
    for (const auto& path : paths)
      if (node.object->Path() == path)
        out[path] = {node.rect.center(),
                     {canvas.ToScreen({node.rect.min.x, node.rect.max.y}),
                      canvas.ToScreen({node.rect.max.x, node.rect.min.y})}};
  for (const auto& path : paths)
    if (!out.contains(path)) ADD_FAILURE() << "no widget " << path;
  return out;
}

std::string At(const engine::Vec2& v) {
  return std::to_string(v.x) + " " + std::to_string(v.y);
}

class FlightHudScreen : public ScreenTest, public testing::WithParamInterface<std::pair<int, int>> {
 protected:
  std::string Size() const {
    return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
  }
  engine::Vec2 Screen() const {
    return {static_cast<float>(GetParam().first), static_cast<float>(GetParam().second)};
  }
};

// The HUD as a pilot sees it: the readouts' captions in their own colour, the coin and cash
// signs by the balances, and the gear button lit with the gear down; the pause menu, then the
// controls' choice opened from it, which hides the pause menu entirely.
TEST_P(FlightHudScreen, CaptionsSignsStatesAndTheControlsChoiceOverThePauseMenu) {
  const std::vector<std::string> paths = {"Canvas/HUD/Panel/GroundCaption",   "Canvas/HUD/Panel/SpeedCaption",
                                          "Canvas/HUD/Info/CoinIcon",         "Canvas/HUD/Info/CashIcon",
                                          "Canvas/HUD/Controls/Systems/Gear", "Canvas/HUD/Pause"};
  const auto w = FlightWidgets(Screen(), paths);
  const auto paused =
      FlightWidgets(Screen(), {"Canvas/HUD/PausePanel/Card/Controls", "Canvas/HUD/PausePanel/Card"},
                    [](testing_support::TestRuntime& t) {
                      t.rt().FindObject("Canvas/HUD")->GetComponent<game::InGameUIHandler>()->OnPause();
                    });
  ASSERT_EQ(w.size(), paths.size());
  ASSERT_EQ(paused.size(), 2u);
  const engine::Vec2 pause = w.at("Canvas/HUD/Pause").centre;
  const engine::Vec2 controls = paused.at("Canvas/HUD/PausePanel/Card/Controls").centre;
  const std::string script = "20 screenshot " + File("hud.png").string() + "\n" +  //
                             "25 touch 1 down " + At(pause) + "\n27 touch 1 up " + At(pause) + "\n" +
                             "40 screenshot " + File("pause.png").string() + "\n" +  //
                             "45 touch 1 down " + At(controls) + "\n47 touch 1 up " + At(controls) + "\n";
  FlightReadyPlayer();
  ASSERT_EQ(Run("--assets-dir " + testing_support::AssetsRoot().string() + " --scene 1 --size " + Size() +
                    " --frames 60 --input-script " + Script(script).string() + " --screenshot " +
                    File("choice.png").string(),
                Size()),
            0)
      << output_;
  for (const char* shot : {"hud", "pause", "choice"})
    KeepScreenshot(File(std::string(shot) + ".png"), Size() + "-" + shot + ".png");

  const Picture hud(File("hud.png"));
  ASSERT_TRUE(hud.loaded()) << output_;
  const auto count = [](const Picture& pic, const engine::ui_backend::Rect& r, auto pass) {
    return pic.Count(static_cast<int>(r.min.x), static_cast<int>(r.max.x), static_cast<int>(r.min.y),
                     static_cast<int>(r.max.y), pass);
  };
  // Captions: light blue-grey text, bluer than the white readouts.
  const auto isCaption = [](const Pixel& p) { return p.b > 180 && p.b > p.r + 25 && p.g > 150; };
  // (The distance's row shows only while a job runs; this flight has none.)
  for (const char* c : {"Canvas/HUD/Panel/GroundCaption", "Canvas/HUD/Panel/SpeedCaption"})
    EXPECT_GT(count(hud, w.at(c).pixels, isCaption), 15) << "no caption " << c;
  const auto isCoin = [](const Pixel& p) { return p.r > 200 && p.g > 160 && p.b < 60; };
  const auto isCash = [](const Pixel& p) { return p.g > 140 && p.r < 80 && p.b < 100; };
  const auto coin = w.at("Canvas/HUD/Info/CoinIcon").pixels, cash = w.at("Canvas/HUD/Info/CashIcon").pixels;
  const long coinArea = static_cast<long>((coin.max.x - coin.min.x) * (coin.max.y - coin.min.y));
  EXPECT_GT(count(hud, coin, isCoin), coinArea / 3) << "no coin sign";
  EXPECT_GT(count(hud, cash, isCash), coinArea / 3) << "no cash sign";
  // The gear is down at the start: its button is lit green.
  const auto gear = w.at("Canvas/HUD/Controls/Systems/Gear").pixels;
  const Pixel face = hud.Mean(static_cast<int>(gear.min.x) + 4, static_cast<int>(gear.min.x) + 14,
                              static_cast<int>(gear.min.y) + 4, static_cast<int>(gear.max.y) - 4);
  EXPECT_GT(face.g, face.r + 30) << "the gear button is not lit";
  EXPECT_GT(face.g, face.b + 20) << "the gear button is not lit";

  // The pause menu: its buttons as opaque as its card, the title light.
  const Picture pausePic(File("pause.png"));
  ASSERT_TRUE(pausePic.loaded());
  const auto card = paused.at("Canvas/HUD/PausePanel/Card").pixels;
  const int top = static_cast<int>(card.min.y), left = static_cast<int>(card.min.x),
            right = static_cast<int>(card.max.x);
  const int titleRows = static_cast<int>((card.max.y - card.min.y) * 0.16);
  EXPECT_GT(pausePic.Count(left, right, top, top + titleRows, IsNearWhite), 30) << "no pause title";
  // Over the controls' choice the pause menu is gone: no light text where its title was, and one
  // flat dark colour along its card's top edge, above the choice's own card.
  const Picture choice(File("choice.png"));
  ASSERT_TRUE(choice.loaded());
  EXPECT_EQ(choice.Count(left, right, top, top + titleRows, IsNearWhite), 0)
      << "the pause menu shows through";
  const Pixel a = choice.Mean(left, left + 20, top + 2, top + 12),
              b = choice.Mean(right - 20, right, top + 2, top + 12);
  EXPECT_LT(a.Max(), 40);
  EXPECT_LT(std::abs(a.b - b.b), 6);
  EXPECT_GT(choice.Count(choice.X(0.3), choice.X(0.7), choice.Y(0.35), choice.Y(0.65), IsNearWhite), 100)
      << "no controls' choice";
}

// A job to Caskwell, east of the start city, resumed as the flight starts: the minimap, facing
// north with the runway, points to it from its right edge; the world map draws the route
// between the two cities and the plane where it flies, near the start city.
TEST_P(FlightHudScreen, TheDestinationIsShownOnTheMinimapAndTheWorldMap) {
  const std::string map = "Canvas/HUD/Controls/Map", from = "Canvas/HUD/WorldMap/City0/Marker",
                    to = "Canvas/HUD/WorldMap/City2/Marker";
  const auto flying = FlightWidgets(Screen(), {map});
  const auto onMap = FlightWidgets(Screen(), {from, to}, [](testing_support::TestRuntime& t) {
    t.rt().FindObject("Canvas/HUD")->GetComponent<game::InGameUIHandler>()->OnWorldMapEnable();
  });
  ASSERT_EQ(flying.size(), 1u);
  ASSERT_EQ(onMap.size(), 2u);
  {
    testing_support::TestRuntime t(game_tests::DataIn(temp_.path() / "data"));
    WriteFlightProfile(t.engine());
    game::SaveSystem::SaveMission({"Caskwell", "Passengers", 12, 0, "COIN", 500, 0, 100});
    t.engine().settings().SetInt(game::keys::CurrentMission, 0);
    t.engine().settings().Flush();
  }
  const engine::Vec2 tap = flying.at(map).centre;
  const std::string script = "25 screenshot " + File("minimap.png").string() + "\n" +  //
                             "28 touch 1 down " + At(tap) + "\n30 touch 1 up " + At(tap) + "\n";
  ASSERT_EQ(Run("--assets-dir " + testing_support::AssetsRoot().string() + " --scene 1 --size " + Size() +
                    " --frames 45 --input-script " + Script(script).string() + " --screenshot " +
                    File("worldmap.png").string(),
                Size()),
            0)
      << output_;
  KeepScreenshot(File("minimap.png"), Size() + "-minimap.png");
  KeepScreenshot(File("worldmap.png"), Size() + "-worldmap.png");

  // The minimap's picture: 0.76..0.96 of the width, 0.26..0.455 of the height from the top.
  const Picture mini(File("minimap.png"));
  ASSERT_TRUE(mini.loaded()) << output_;
  const auto isArrow = [](const Pixel& p) { return p.g > 200 && p.r < 140 && p.b < 160 && p.g > p.r + 80; };
  const int top = mini.Y(0.26), bottom = mini.Y(0.455);
  EXPECT_GT(mini.Count(mini.X(0.93), mini.X(0.96), top, bottom, isArrow), 20) << "no arrow at the right edge";
  EXPECT_EQ(mini.Count(mini.X(0.76), mini.X(0.79), top, bottom, isArrow), 0) << "an arrow at the left edge";

  const Picture world(File("worldmap.png"));
  ASSERT_TRUE(world.loaded());
  const auto isRoute = [](const Pixel& p) { return p.r > 220 && p.g > 180 && p.b < 90; };
  const engine::Vec2 a = onMap.at(from).pixels.min, b = onMap.at(to).pixels.max;
  // Along the route, a third of the way from the start city: the route's colour.
  const int mx = static_cast<int>(a.x + (b.x - a.x) / 3), my = static_cast<int>(a.y + (b.y - a.y) / 3);
  EXPECT_GT(world.Count(mx - 6, mx + 6, my - 12, my + 12, isRoute), 10) << "no route";
  // The plane's marker, near the start city.
  const auto isPlane = [](const Pixel& p) { return p.r > 200 && p.g > 60 && p.g < 140 && p.b < 90; };
  const int ax = static_cast<int>(a.x), ay = static_cast<int>(a.y),
            reach = static_cast<int>(world.height * 0.12);
  EXPECT_GT(world.Count(std::max(ax - reach, 0), ax + reach, std::max(ay - reach, 0), ay + reach, isPlane),
            30)
      << "no plane on the map";
  EXPECT_GT(world.Count(ax, std::min(ax + 3 * reach, world.width), std::max(ay - reach, 0), ay + reach,
                        IsNearWhite),
            100)
      << "no label by the plane";
}

INSTANTIATE_TEST_SUITE_P(Screens, FlightHudScreen,
                         testing::Values(std::pair{2400, 1080}, std::pair{1280, 720}), [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// ---------------------------------------------------------------- a new player's way to a flight

// The taps of a new player, from the welcome to the world map's city, and where each lands
// on a screen of this size: the menu played headless, each button found where the window lays
// it out and pressed there, so the next one is looked up in the view it opens.
struct Tap {
  std::string shot;  // the screenshot taken before the tap, of the view the tap is made in
  std::string path;  // the button
  engine::Vec2 at;
};

std::vector<Tap> NewPlayerTaps(const engine::Vec2& screen) {
  std::vector<Tap> taps = {{"welcome", "Canvas/PopUpPanel/Card/PopUpButton", {}},
                           {"market", "Canvas/Buy/CoinsOrCashBuyButtonHolder/BuyWithCoins", {}},
                           {"hangar", "Canvas/Navigation/Select", {}},
                           {"main", "Canvas/GameStart", {}},
                           {"career", "Canvas/CareerPopUp/Card/OpenWorld", {}},
                           {"openworld", "Canvas/Map/Card/Career", {}},
                           {"worldmap", "Canvas/WorldMap/Land/CityBrinmoor", {}}};
  testing_support::TestRuntime t;
  t.rt().LoadSceneNow(0);
  t.Frames(40);  // the banner is shown by then
  for (Tap& tap : taps) {
    engine::ui_backend::Canvas canvas = engine::ui_backend::Canvas::ForScreen(screen);
    canvas = engine::ui_backend::ClearOfOverlays(canvas, t.engine().overlays());
    bool found = false;
    for (const auto& node : engine::ui_backend::LayoutInterface(t.rt(), canvas))
      if (node.object->Path() == tap.path && node.button != nullptr) {
        tap.at = node.rect.center();
        node.button->Click();
        found = true;
        break;
      }
    EXPECT_TRUE(found) << tap.path << " is not on screen before the " << tap.shot << " tap";
    t.Frames(2);
  }
  return taps;
}

class NewPlayer : public ScreenTest, public testing::WithParamInterface<std::pair<int, int>> {};

// The red trim of the cheapest plane's livery, lit or in shade (nothing else in the hangar
// near the stand is red).
bool IsLivery(const Pixel& p) {
  return p.r > 60 && p.r > p.g + 50 && p.r > p.b + 50;
}

TEST_P(NewPlayer, BuysTheCheapestPlaneAndFliesFromTheCityPickedOnTheWorldMap) {
  const auto [w, h] = GetParam();
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  const std::vector<Tap> taps = NewPlayerTaps({static_cast<float>(w), static_cast<float>(h)});
  // A screenshot, then the tap 5 frames later; the view it opens has settled 40 frames after.
  std::string script;
  int frame = 60;
  for (const Tap& tap : taps) {
    const std::string at = std::to_string(tap.at.x) + " " + std::to_string(tap.at.y);
    script += std::to_string(frame) + " screenshot " + File(tap.shot + ".png").string() + "\n";
    script += std::to_string(frame + 5) + " touch 1 down " + at + "\n";
    script += std::to_string(frame + 7) + " touch 1 up " + at + "\n";
    frame += 45;
  }
  ASSERT_EQ(Run("--assets-dir " + testing_support::AssetsRoot().string() + " --size " + size + " --frames " +
                    std::to_string(frame + 200) + " --input-script " + Script(script).string() +
                    " --screenshot " + File("flight.png").string(),
                size),
            0)
      << output_;
  for (const std::string shot :
       {"welcome", "market", "hangar", "main", "career", "openworld", "worldmap", "flight"})
    KeepScreenshot(File(shot + ".png"), size + "-" + shot + ".png");

  // The welcome: light text on the dark card in the middle of the screen.
  const Picture welcome(File("welcome.png"));
  ASSERT_TRUE(welcome.loaded()) << output_;
  EXPECT_EQ(welcome.width, w);
  EXPECT_GT(welcome.Count(welcome.X(0.3), welcome.X(0.7), welcome.Y(0.3), welcome.Y(0.5), IsNearWhite), 300)
      << "no welcome text";
  // The market and the hangar: the plane drawn on the stand between the panels, in the middle
  // of the screen (the orbit camera frames it there, clear of the banner below).
  for (const char* shot : {"market", "hangar", "main"}) {
    const Picture pic(File(std::string(shot) + ".png"));
    ASSERT_TRUE(pic.loaded()) << shot;
    EXPECT_GT(pic.Share(0.3, 0.7, 0.2, 0.8, IsLivery), 0.008) << "no plane on the stand in the " << shot;
  }
  // The world map: land in the middle, with the cities' names.
  const Picture map(File("worldmap.png"));
  ASSERT_TRUE(map.loaded());
  const auto isLand = [](const Pixel& p) { return p.g > p.r + 20 && p.g > p.b + 20; };
  EXPECT_GT(map.Share(0.35, 0.65, 0.3, 0.7, isLand), 0.3) << "no map";
  EXPECT_GT(map.Count(map.X(0.2), map.X(0.8), map.Y(0.2), map.Y(0.9), IsNearWhite), 500) << "no city names";
  // The flight: sky above, the HUD's readouts at the top left.
  const Picture flight(File("flight.png"));
  ASSERT_TRUE(flight.loaded());
  EXPECT_GT(flight.Share(0.3, 0.7, 0.07, 0.12, IsSky), 0.3) << "no flight scene";

  // What the game stored: the bought plane, the picked city (the headless menu tests check that
  // the flight puts the plane there).
  testing_support::TestRuntime after(game_tests::DataIn(temp_.path() / "data"));
  auto& store = after.engine().settings();
  EXPECT_EQ(store.GetString(game::keys::SelectedPlane), "Wrenlet");
  EXPECT_EQ(store.GetInt(game::keys::Ownership("Wrenlet")), 1);
  EXPECT_EQ(store.GetString(game::keys::OriginCity), "Brinmoor");
  EXPECT_EQ(store.GetInt(game::keys::PlayerCoins), 100000 - 45000);
  const std::string log = ReadAll(temp_.path() / "data" / "kestrova.log");
  EXPECT_NE(log.find("scene 1 (Flight) loaded"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Screens, NewPlayer, testing::Values(std::pair{2400, 1080}, std::pair{1280, 720}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// ---------------------------------------------------------------- the first flight's hints and the settings

class FirstFlight : public ScreenTest, public testing::WithParamInterface<std::pair<int, int>> {};

// Where the pause menu's Settings button is on a screen of this size, as the window lays it out.
engine::Vec2 PausedSettingsButton(const engine::Vec2& screen) {
  testing_support::TestRuntime t;
  WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  t.Frames(3);
  t.rt().FindObject("Canvas/HUD")->GetComponent<game::InGameUIHandler>()->OnPause();
  engine::ui_backend::Canvas canvas = engine::ui_backend::Canvas::ForScreen(screen);
  canvas = engine::ui_backend::ClearOfOverlays(canvas, t.engine().overlays());
  for (const auto& node : engine::ui_backend::LayoutInterface(t.rt(), canvas))
    if (node.object->Path() == "Canvas/HUD/PausePanel/Card/Settings") return node.rect.center();
  ADD_FAILURE() << "no Settings button on the pause menu";
  return {0, 0};
}

// A player's first flight: the hints for the buttons over the dimmed flight, closed by Return;
// then Esc pauses and the pause menu's Settings opens the settings in place of the pause panel.
// Both windows carry lines of light text on their dark cards.
TEST_P(FirstFlight, ShowsTheHintsAndThePauseMenuOpensTheSettings) {
  const auto [w, h] = GetParam();
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  FlightReadyPlayer();
  {
    testing_support::TestRuntime t(game_tests::DataIn(temp_.path() / "data"));
    t.engine().settings().SetInt(game::options::FirstFlightHintsShown, 0);
    t.engine().settings().Flush();
  }
  const engine::Vec2 settings = PausedSettingsButton({static_cast<float>(w), static_cast<float>(h)});
  const std::string at = std::to_string(settings.x) + " " + std::to_string(settings.y);
  const fs::path script =
      Script("20 screenshot " + File("hints.png").string() +
             "\n25 press return\n30 press escape\n40 touch 1 down " + at + "\n42 touch 1 up " + at + "\n");
  ASSERT_EQ(Run("--assets-dir " + testing_support::AssetsRoot().string() + " --size " + size +
                    " --scene 1 --frames 50 --input-script " + script.string() + " --screenshot " +
                    File("settings.png").string(),
                size),
            0)
      << output_;
  for (const std::string shot : {"hints", "settings"})
    KeepScreenshot(File(shot + ".png"), size + "-" + shot + ".png");
  const Picture hints(File("hints.png")), shown(File("settings.png"));
  ASSERT_TRUE(hints.loaded()) << output_;
  ASSERT_TRUE(shown.loaded()) << output_;
  // The hints' lines fill the card's upper middle; the settings' rows its left half.
  EXPECT_GE(hints.RowRuns(hints.X(0.25), hints.X(0.75), hints.Y(0.3), hints.Y(0.7), IsNearWhite), 5)
      << "fewer than five lines of hints";
  EXPECT_GE(shown.RowRuns(shown.X(0.32), shown.X(0.55), shown.Y(0.25), shown.Y(0.75), IsNearWhite), 4)
      << "fewer than four rows of settings";
  testing_support::TestRuntime after(game_tests::DataIn(temp_.path() / "data"));
  EXPECT_EQ(after.engine().settings().GetInt(game::options::FirstFlightHintsShown), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstFlight, testing::Values(std::pair{2400, 1080}, std::pair{1280, 720}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The window tests' own scene (tests/window/content): shapes of known colours, widgets in the
// corners, a minimap camera, and objects that must not show.
class ShapesScene : public ScreenTest {
 protected:
  Picture Shot(const std::string& size, const std::string& extra = "") {
    const fs::path file = File("shapes-" + size + ".png");
    EXPECT_EQ(Run("--assets-dir " + ShapesContent().string() + " --scene 0 --size " + size + " " + extra +
                      " --screenshot " + file.string(),
                  "2560x1440"),
              0)
        << output_;
    return Picture(file);
  }
};

TEST_F(ShapesScene, ShapesLightsAndTheMinimapAreDrawnAndHiddenThingsAreNot) {
  const fs::path script = Script(
      "5 press s\n"
      "10 touch 1 down 1835 815\n"   // the throttle, at the top of its track
      "10 touch 2 down 800 220\n");  // the joystick, 100 right of its centre
  const Picture pic = Shot("1280x720", "--frames 30 --input-script " + script.string());
  ASSERT_TRUE(pic.loaded());
  // The red box straight ahead is lit red; the emissive lamp is its own full blue.
  const Pixel box = pic.Mean(620, 660, 300, 360);
  EXPECT_GT(box.r, 110);
  EXPECT_LT(box.g, 50);
  const Pixel lamp = pic.Mean(415, 435, 300, 320);
  EXPECT_GT(lamp.b, 200);
  EXPECT_LT(lamp.r, 60);
  // Where a collider without a mesh, a hidden box and a switched-off one stand: only sky.
  EXPECT_GT(pic.Share(600.0 / 1280, 680.0 / 1280, 100.0 / 720, 140.0 / 720, IsSky), 0.98);
  EXPECT_EQ(pic.Count(0, pic.width, 0, pic.height,
                      [](const Pixel& p) { return p.r > 180 && p.b > 180 && p.g < 90; }),
            0)
      << "magenta: a hidden or switched-off shape was drawn";
  // The minimap in the lower right corner looks down on the green field, inside a light frame,
  // with the player's arrow in its middle.
  const Pixel field = pic.Mean(980, 1020, 640, 670);
  EXPECT_GT(field.g, field.r);
  EXPECT_GT(field.g, field.b);
  EXPECT_GT(pic.Count(957, 963, 500, 650, IsNearWhite), 100) << "no frame";
  const Pixel arrow = pic.At(1088, 572);
  EXPECT_GT(arrow.r, 200);
  EXPECT_LT(arrow.b, 100);

  // Two fingers held: the throttle dragged to the top fills its track, the joystick's knob
  // sits right of the ring's centre.
  const Pixel fill = pic.Mean(1219, 1227, 196, 206);
  EXPECT_GT(fill.r, 200);
  EXPECT_LT(fill.b, 100);
  EXPECT_TRUE(IsNearWhite(pic.At(533, 573)));
  EXPECT_FALSE(IsNearWhite(pic.At(467, 573)));

  // The S key's screenshot went to the data folder, the size of the window.
  const Picture s0(temp_.path() / "data" / "screen0.png");
  ASSERT_TRUE(s0.loaded()) << output_;
  EXPECT_EQ(s0.width, 1280);
  EXPECT_EQ(s0.height, 720);
}

TEST_F(ShapesScene, CornerWidgetsKeepTheirCornersOnEveryScreenShape) {
  for (const auto& [w, h] : {std::pair{960, 720}, std::pair{1680, 720}, std::pair{2400, 1080}}) {
    const Picture pic = Shot(std::to_string(w) + "x" + std::to_string(h), "--frames 3");
    ASSERT_TRUE(pic.loaded()) << w << "x" << h;
    const double s = h / 1080.0;
    const auto at = [&](double x, double y) {
      return pic.At(static_cast<int>(x * s), static_cast<int>(y * s));
    };
    // Cyan, 20 in from the top right corner, 120 square.
    const Pixel corner = pic.At(static_cast<int>(w - 80 * s), static_cast<int>(80 * s));
    EXPECT_LT(corner.r, 60) << w;
    EXPECT_GT(corner.g, 200) << w;
    EXPECT_GT(corner.b, 200) << w;
    // The yellow button 40 in from the bottom left.
    const Pixel go = at(60, 1080 - 60);
    EXPECT_GT(go.r, 200) << w;
    EXPECT_GT(go.g, 170) << w;
    EXPECT_LT(go.b, 80) << w;
    // The readout's text at the top left.
    EXPECT_GT(pic.Count(static_cast<int>(20 * s), static_cast<int>(380 * s), static_cast<int>(20 * s),
                        static_cast<int>(140 * s), IsNearWhite),
              100)
        << w;
  }
}

// The house advertisement in a real window: it covers the screen, its close button shows only
// once the video may be closed, and tapping the button closes it. The test runs this inside
// xvfb-run, in a copy of this test program.
void AdvertisementInAWindow() {
  testing_support::TestRuntime t;
  std::string error;
  auto window = OpenTestWindow(t.engine(), error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  engine::services::HouseAdService* ads = t.engine().services().houseAds;
  ASSERT_NE(ads, nullptr);
  ads->Init("key");
  ads->ShowRewardedVideo("TEST");
  const auto frame = [&](double seconds, const std::string& name) {
    FrameToScreenshot(*window, t.engine(), t.dataFolder() / name, seconds);
    return Picture(t.dataFolder() / name);
  };
  const engine::ui_backend::Canvas canvas = engine::ui_backend::Canvas::ForScreen(window->drawableSize());
  const engine::Vec2 close{canvas.size.x - 90.f, canvas.size.y - 90.f};
  const auto tap = [&] {
    window->InjectPointer(1, engine::app_backend::GameWindow::PointerPhase::Down, close);
    window->InjectPointer(1, engine::app_backend::GameWindow::PointerPhase::Up, close);
  };

  Picture shown = frame(1.0 / 60.0, "shown.png");
  ASSERT_TRUE(shown.loaded());
  const Pixel card = shown.Mean(shown.X(0.45), shown.X(0.55), shown.Y(0.55), shown.Y(0.6));
  EXPECT_GT(card.b, 90) << "no advertisement card in the middle";
  EXPECT_LT(shown.Mean(0, 40, shown.Y(0.5), shown.Y(0.5) + 40).Max(), 30)
      << "the scene shows beside the card";
  const int cx = static_cast<int>(close.x * canvas.scale),
            cy = static_cast<int>((canvas.size.y - close.y) * canvas.scale);
  EXPECT_FALSE(IsNearWhite(shown.At(cx, cy + 20))) << "a close button before the video may be closed";
  tap();
  EXPECT_NE(ads->ActiveOverlay(), nullptr) << "closed before its close button showed";

  for (int i = 0; i < 6; ++i) t.engine().Frame(1.0);  // six seconds of the video
  const Picture closable = frame(1.0 / 60.0, "closable.png");
  EXPECT_TRUE(IsNearWhite(closable.At(cx, cy + 20))) << "no close button";
  tap();
  EXPECT_EQ(ads->ActiveOverlay(), nullptr);
  const Picture gone = frame(1.0 / 60.0, "gone.png");
  EXPECT_LT(gone.Mean(gone.X(0.45), gone.X(0.55), gone.Y(0.55), gone.Y(0.6)).b, 60)
      << "the card is still drawn";
}

class AdvertisementTest : public ScreenTest {
 protected:
  void SetUp() override {
    if (!InsideOwnDisplay()) ScreenTest::SetUp();
  }
};

TEST_F(AdvertisementTest, CoversTheScreenUntilItsCloseButtonIsTapped) {
  InOwnDisplay(1280, 720, AdvertisementInAWindow);
}

// The lobby's room list in a real window, with more rooms than its view holds: rows out of the
// view are not drawn over what lies above and below it, and a drag brings the last row in. The
// strips just above and below the view look the same with 8 rooms (they fit) as with 12.
void RoomListInAWindow() {
  testing_support::TestRuntime t;
  t.engine().settings().SetInt(game::keys::Ownership("Wrenlet"), 1);
  t.engine().settings().SetInt(game::keys::FirstGame, 1);
  t.engine().settings().SetString(game::keys::SelectedPlane, "Wrenlet");
  t.rt().LoadSceneNow(game_tests::kMenuScene);
  std::string error;
  auto window = OpenTestWindow(t.engine(), error);
  if (!window) GTEST_SKIP() << "no display: " << error;
  game::Launcher& lobby = *game::Launcher::Instance;
  lobby.lobbyUI->Multiplayer->SetActive(true);
  lobby.lobbyUI->Connection->SetActive(false);
  lobby.lobbyUI->AvailableRooms->SetActive(true);
  const auto list = [&](int count) {
    std::vector<engine::net::RoomInfo> rooms(static_cast<size_t>(count));
    for (size_t i = 0; i < rooms.size(); ++i) rooms[i].name = "Room " + std::to_string(i + 1);
    lobby.OnRoomListUpdate(rooms);
  };
  int shots = 0;
  // Two frames: the first lays the list out (and finds its range), the second is the picture.
  const auto frame = [&] {
    fs::path file;
    for (int i = 0; i < 2; ++i) {
      file = t.dataFolder() / ("list" + std::to_string(++shots) + ".png");
      FrameToScreenshot(*window, t.engine(), file);
    }
    KeepScreenshot(file, file.filename().string());
    return Picture(file);
  };
  const engine::ui_backend::Canvas canvas = engine::ui_backend::ClearOfOverlays(
      engine::ui_backend::Canvas::ForScreen(window->drawableSize()), t.engine().overlays());
  list(8);
  frame();
  engine::ui_backend::Rect view;
  for (const auto& n : engine::ui_backend::LayoutInterface(t.rt(), canvas))
    if (n.scroll != nullptr) view = n.rect;
  ASSERT_GT(view.size().y, 300.f) << "no scroll view on screen";
  // In pixels: the strips 70 units high just below and just above the view, across it.
  const auto px = [&](float x) { return static_cast<int>(x * canvas.scale); };
  const auto py = [&](float y) { return static_cast<int>((canvas.size.y - y) * canvas.scale); };
  const auto below = [&](const Picture& p) {
    return p.Count(px(view.min.x), px(view.max.x), py(view.min.y - 5), py(view.min.y - 75), IsNearWhite);
  };
  const auto above = [&](const Picture& p) {
    return p.Count(px(view.min.x), px(view.max.x), py(view.max.y + 75), py(view.max.y + 5), IsNearWhite);
  };
  const auto lastLine = [&](const Picture& p) {
    return p.Count(px(view.center().x), px(view.max.x), py(view.min.y + 80), py(view.min.y), IsNearWhite);
  };
  // The scroll bar's thumb, just right of the view, near white: only while there is more.
  const auto bar = [&](const Picture& p, float fromTop, float toTop) {
    return p.Count(px(view.max.x + 9), px(view.max.x + 15), py(view.max.y - fromTop), py(view.max.y - toTop),
                   IsNearWhite);
  };
  const Picture fits = frame();
  ASSERT_TRUE(fits.loaded());
  EXPECT_EQ(bar(fits, 0, view.size().y), 0) << "a scroll bar on a list that fits";
  list(12);
  const Picture more = frame();
  EXPECT_GT(bar(more, 5, 60), 0) << "no thumb at the top of the bar";
  EXPECT_EQ(bar(more, 330, 385), 0) << "the thumb reaches the bottom while the list is at its top";
  EXPECT_EQ(below(more), below(fits)) << "rows past the view's bottom are drawn";
  EXPECT_EQ(above(more), above(fits));
  // A finger dragging the list up by 300 brings the last line (rooms 11 and 12) to the bottom.
  const engine::Vec2 at = view.center();
  using Phase = engine::app_backend::GameWindow::PointerPhase;
  window->InjectPointer(1, Phase::Down, at);
  window->InjectPointer(1, Phase::Move, at + engine::Vec2{0.f, 150.f});
  window->InjectPointer(1, Phase::Move, at + engine::Vec2{0.f, 300.f});
  window->InjectPointer(1, Phase::Up, at + engine::Vec2{0.f, 300.f});
  const Picture scrolled = frame();
  EXPECT_EQ(above(scrolled), above(fits)) << "rows scrolled past the view's top are drawn";
  EXPECT_EQ(below(scrolled), below(fits));
  EXPECT_FLOAT_EQ(lobby.roomListContent->GetComponent<engine::ScrollView>()->offset(), 190.f);
  EXPECT_GT(lastLine(scrolled), 50) << "no room name in the last line's right cell";
  EXPECT_GT(bar(scrolled, 330, 385), 0) << "the thumb did not follow the list to its end";
  EXPECT_EQ(bar(scrolled, 5, 60), 0);
}

class RoomListWindowTest : public ScreenTest {
 protected:
  void SetUp() override {
    if (!InsideOwnDisplay()) ScreenTest::SetUp();
  }
};

TEST_F(RoomListWindowTest, RowsOutOfTheViewAreNotDrawnAndADragScrollsTheList) {
  InOwnDisplay(1280, 720, RoomListInAWindow);
}

// Without a display the game says so and runs headless; a screenshot cannot be had then.
TEST(NoDisplay, TheGameRunsHeadlessWithAClearMessage) {
  testing_support::TempFolder temp;
  const fs::path out = temp.path() / "output.txt";
  const std::string base = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ") +
                           KESTROVA_GAME + " --data-dir " + (temp.path() / "data").string() + " --frames 3";
  int status = std::system((base + " > " + out.string() + " 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(out);
  EXPECT_NE(ReadAll(out).find("cannot open a window"), std::string::npos) << ReadAll(out);

  status = std::system(
      (base + " --screenshot " + (temp.path() / "x.png").string() + " > " + out.string() + " 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadAll(out).find("--screenshot needs a window"), std::string::npos) << ReadAll(out);
  EXPECT_FALSE(fs::exists(temp.path() / "x.png"));
}

}  // namespace
}  // namespace window_tests
