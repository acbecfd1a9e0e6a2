// Pictures of the world from fixed viewpoints, for looking at the scenery side by side as it
// changes: the take-off roll at Alderport, a city from 300 ft, cruise at 500 ft over the
// fields and an approach to Alderport's runway, and the hangar's stand with each plane, each at
// a phone's 2400x1080 and at 1280x720.
//
//   xvfb-run -a -s "-screen 0 2560x1440x24" ./bench/world_views OUT_FOLDER PREFIX [VIEW]
//
// writes OUT_FOLDER/PREFIX_<view>_<width>x<height>.png (hangar_<plane> for the stand). The
// plane is held still (kinematic) at each pose while the follow camera settles and the city
// models stream in.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/app/backend/Window.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Physics.h"
#include "engine/storage/SettingsStore.h"
#include "game/flight/FlightController.h"
#include "game/menu/UIHandler.h"
#include "game/profile/StoredKeys.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"

namespace {

constexpr int kFlightScene = 1;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kFeet = 0.3048f;  // world units are metres

struct View {
  const char* name;
  bool takeOffRoll;  // the real roll under full throttle; else the plane is held at the pose
  engine::Vec3 position;
  engine::Vec3 rotation;  // Euler degrees: pitch (nose down positive), heading, bank
};

constexpr View kViews[] = {
    {"takeoff", true, {}, {}},
    {"city", false, {-150.f, 300.f * kFeet, -350.f}, {0.f, 35.f, 0.f}},
    {"cruise", false, {1500.f, 500.f * kFeet, 900.f}, {2.f, 60.f, 0.f}},
    {"approach", false, {0.f, 40.f, -950.f}, {3.f, 0.f, 0.f}},
};

game::FlightController* Controller(engine::Runtime& rt) {
  engine::GameObject* plane = rt.activeScene().Find("Plane");
  return plane != nullptr ? plane->GetComponent<game::FlightController>() : nullptr;
}

constexpr const char* kPlanes[] = {"Wrenlet",   "HillHopper", "CoastRunner", "Bluewing",
                                   "Tidecrest", "Farwander",  "CargoMule",   "GrandKestrel"};

std::unique_ptr<engine::app_backend::GameWindow> OpenWindow(testing_support::TestRuntime& t, int width,
                                                            int height) {
  engine::app_backend::WindowOptions options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  std::string error;
  auto window = engine::app_backend::GameWindow::Open(t.engine(), options, error);
  if (!window) std::fprintf(stderr, "no window: %s\n", error.c_str());
  return window;
}

bool Save(engine::app_backend::GameWindow& window, const std::filesystem::path& file) {
  std::string error;
  if (!window.SaveScreenshot(file, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  std::printf("%s: %d draw calls, %d shapes\n", file.string().c_str(), window.lastFrame().drawCalls,
              window.lastFrame().shapesDrawn);
  return true;
}

// Runs the frames, drawing only the last few: the software renderer is slow.
void Run(testing_support::TestRuntime& t, engine::app_backend::GameWindow& window, int frames,
         engine::ScriptedInput* script = nullptr) {
  for (int f = 0; f < frames; ++f) {
    window.PumpEvents();
    if (script != nullptr) script->Apply(t.engine().input(), t.rt().time().frameCount);
    t.engine().Frame(kFrameSeconds);
    if (f + 3 < frames) continue;
    window.Draw(static_cast<float>(kFrameSeconds));
    window.Present();
  }
}

// The hangar's stand showing the plane, for a player who owns it and has it selected.
bool ShootHangar(const char* plane, int width, int height, const std::filesystem::path& file) {
  testing_support::TestRuntime t;
  auto window = OpenWindow(t, width, height);
  if (!window) return false;
  engine::SettingsStore& settings = t.engine().settings();
  settings.SetInt(game::keys::Ownership(plane), 1);
  settings.SetInt(game::keys::FirstGame, 1);
  settings.SetString(game::keys::SelectedPlane, plane);
  t.rt().LoadSceneNow(0);
  Run(t, *window, 10);
  engine::GameObject* menu = t.rt().FindObject("Canvas/Menu");
  auto* ui = menu != nullptr ? menu->GetComponent<game::UIHandler>() : nullptr;
  if (ui == nullptr) {
    std::fprintf(stderr, "no menu in the menu scene\n");
    return false;
  }
  ui->OnHangarSelect();
  Run(t, *window, 40);
  return Save(*window, file);
}

bool Shoot(const View& view, int width, int height, const std::filesystem::path& file) {
  testing_support::TestRuntime t;
  engine::Runtime& rt = t.rt();
  auto window = OpenWindow(t, width, height);
  if (!window) return false;
  window_tests::WriteFlightProfile(t.engine());
  rt.LoadSceneNow(kFlightScene);
  t.engine().Frame(0.0);
  if (engine::GameObject* station = rt.activeScene().Find("JobStation")) rt.Destroy(station);
  game::FlightController* fc = Controller(rt);
  if (fc == nullptr || fc->planeEngine.get() == nullptr) {
    std::fprintf(stderr, "no plane in the flight scene\n");
    return false;
  }
  engine::ScriptedInput script;
  int frames = 40;
  if (view.takeOffRoll) {
    script.Key(0, "pageup", true);
    frames = 240;
  } else {
    if (engine::Rigidbody* body = fc->rigidBody.get()) body->SetKinematic(true);
    fc->planeEngine->transform().SetPositionAndRotation(view.position, engine::EulerToQuat(view.rotation));
    fc->openWheels = false;
  }
  Run(t, *window, frames, &script);
  return Save(*window, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s OUT_FOLDER PREFIX [VIEW]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::string only = argc == 4 ? argv[3] : "";
  auto fileName = [&](const std::string& view, int w, int h) {
    return folder /
           (std::string(argv[2]) + "_" + view + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
  };
  constexpr std::pair<int, int> kSizes[] = {{2400, 1080}, {1280, 720}};
  bool ok = true;
  for (const View& view : kViews) {
    if (!only.empty() && only != view.name) continue;
    for (const auto& [w, h] : kSizes) ok = Shoot(view, w, h, fileName(view.name, w, h)) && ok;
  }
  for (const char* plane : kPlanes) {
    const std::string view = std::string("hangar_") + plane;
    if (!only.empty() && only != view && only != "hangar") continue;
    for (const auto& [w, h] : kSizes) ok = ShootHangar(plane, w, h, fileName(view, w, h)) && ok;
  }
  return ok ? 0 : 1;
}
