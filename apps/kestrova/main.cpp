// Kestrova: starts the engine with the game's types, opens the window (or runs headless)
// and runs frames until the player closes the window or the given number of frames is done.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "apps/kestrova/CommandLine.h"
#include "apps/kestrova/HeadlessTouches.h"
#include "apps/kestrova/InputScript.h"
#include "apps/kestrova/RoomQuickJoin.h"
#include "engine/app/Engine.h"
#include "engine/app/Multiplayer.h"
#include "engine/app/backend/Window.h"
#include "engine/audio/backend/SdlAudio.h"
#include "engine/render/Presentation.h"
#include "engine/render/ScreenCapture.h"
#include "engine/storage/SettingsStore.h"
#include "game/GameTypes.h"
#include "game/Scenes.h"
#include "game/profile/StoredKeys.h"

namespace {

volatile std::sig_atomic_t g_quit = 0;
void OnSignal(int) {
  g_quit = 1;
}

// A frame longer than this (a stall, the window dragged) counts as this long.
constexpr double kLongestFrame = 0.25;

void ApplyScript(std::optional<app::InputScript>& script, engine::Engine& engine) {
  if (script) script->input.Apply(engine.input(), engine.runtime().time().frameCount);
}

// The scripted screenshots due after the frame that just ran.
void ScriptedScreenshots(const std::optional<app::InputScript>& script, engine::Engine& engine) {
  if (!script) return;
  for (const std::string& file : script->ScreenshotsAt(engine.runtime().time().frameCount - 1))
    engine::ScreenCapture::CaptureScreenshot(std::filesystem::absolute(file).string());
}

int RunHeadless(engine::Engine& engine, const app::CommandLine& cl, std::optional<app::InputScript>& script) {
  // No window: 60 frames a second of real time, or as fast as it goes with --headless.
  constexpr auto kFrame = std::chrono::microseconds(16667);
  const int frames = cl.frames >= 0 ? cl.frames : 120;
  const engine::Vec2 screen{static_cast<float>(cl.width), static_cast<float>(cl.height)};
  engine::Screen::SetSize(screen);
  app::HeadlessTouches touches(engine, screen);
  for (int i = 0; i < frames && g_quit == 0; ++i) {
    ApplyScript(script, engine);
    if (script) {
      touches.Apply(script->TouchesAt(engine.runtime().time().frameCount));
      script->TypeAt(engine.runtime().time().frameCount);
    }
    engine.Frame(1.0 / 60.0);
    if (!cl.headless) std::this_thread::sleep_for(kFrame);
  }
  return 0;
}

int RunWindowed(engine::Engine& engine, engine::app_backend::GameWindow& window, const app::CommandLine& cl,
                std::optional<app::InputScript>& script) {
  using Clock = std::chrono::steady_clock;
  // Frames come no faster than the display shows them, vsync or not.
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / std::max(30, window.refreshRate())));
  auto last = Clock::now();
  int frames = 0;
  while (g_quit == 0) {
    if (!window.PumpEvents()) break;
    if (window.asleep()) {  // minimised: nothing to show, and no time passes for the game
      window.WaitForEvents(100);
      last = Clock::now();
      continue;
    }
    const auto start = Clock::now();
    // A scripted run steps 1/60 s a frame however fast the window draws, so the script's
    // frame numbers mean the same game time on every machine.
    const double dt = frames == 0 || script
                          ? 1.0 / 60.0
                          : std::min(std::chrono::duration<double>(start - last).count(), kLongestFrame);
    last = start;
    ApplyScript(script, engine);
    if (script) {
      for (const auto& t : script->TouchesAt(engine.runtime().time().frameCount))
        window.InjectPointer(t.pointer, static_cast<engine::app_backend::GameWindow::PointerPhase>(t.phase),
                             {t.x, t.y});
      script->TypeAt(engine.runtime().time().frameCount);
    }
    engine.Frame(dt);
    ScriptedScreenshots(script, engine);
    window.Draw(static_cast<float>(dt));
    ++frames;
    if (cl.frames >= 0 && frames >= cl.frames) {
      if (!cl.screenshot.empty()) {
        std::string error;
        if (!window.SaveScreenshot(cl.screenshot, error)) {
          std::cerr << "kestrova: " << error << "\n";
          return 1;
        }
        engine::log::Info("screenshot written to {}", cl.screenshot);
      }
      break;
    }
    window.Present();
    std::this_thread::sleep_until(start + period);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto cl = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!cl) {
    std::cerr << "kestrova: " << error << "\n\n" << app::UsageText();
    return 2;
  }
  if (cl->help) {
    std::cout << app::UsageText();
    return 0;
  }
  if (cl->version) {
    std::cout << "kestrova " << KESTROVA_VERSION << "\n";
    return 0;
  }
  std::optional<app::InputScript> script;
  if (!cl->inputScript.empty()) {
    // Read once without the game's axes for an early answer, and again below against them.
    script = app::LoadInputScript(cl->inputScript, error);
    if (!script) {
      std::cerr << "kestrova: " << error << "\n";
      return 2;
    }
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  int rc = 0;
  try {
    engine::EngineOptions options;
    options.dataFolder = cl->dataDir;
    options.assetsRoot = cl->assetsDir;
    options.registerTypes = game::RegisterGameTypes;
    engine::Engine engine(options);
    engine::log::SetLogFile((engine.dataFolder() / "kestrova.log").string());
    engine::log::Info("kestrova {} starting; data folder {}", KESTROVA_VERSION, engine.persistentDataPath());
    if (!cl->server.empty() && !engine.multiplayer().SetServerOverride(cl->server, error)) {
      std::cerr << "kestrova: --server: " << error << "\n";
      engine::log::SetLogFile("");
      return 2;
    }
    if (script) {
      script = app::LoadInputScript(cl->inputScript, error, &engine.input());
      if (!script) {
        std::cerr << "kestrova: " << error << "\n";
        engine::log::SetLogFile("");
        return 2;
      }
    }

    std::unique_ptr<engine::app_backend::GameWindow> window;
    if (!cl->headless) {
      engine::app_backend::WindowOptions w;
      w.width = cl->width;
      w.height = cl->height;
      w.fullscreen = cl->fullscreen;
      w.vsync = cl->vsync;
      w.gles = cl->gles;
      window = engine::app_backend::GameWindow::Open(engine, w, error);
      if (!window) {
        std::cerr << "kestrova: cannot open a window (" << error
                  << "); running without one, as with --headless\n";
        engine::log::Warning("no window: {}", error);
        if (!cl->screenshot.empty()) {
          std::cerr << "kestrova: --screenshot needs a window\n";
          engine::log::SetLogFile("");
          return 1;
        }
      }
    }

    // Sound plays through the audio device when there is a window; without one the mixer runs
    // unheard, and a machine without a device plays on silently.
    if (window) {
      if (auto output = engine::audio_backend::OpenSdlAudio(engine.audio().mixer(), error)) {
        engine::log::Info("sound: {}", output->description());
        engine.audio().SetOutput(std::move(output));
      } else {
        engine::log::Warning("no sound: {}", error);
      }
    }

    // The game opens in the menu; --scene starts another scene as it is, for development.
    // The menu is what picks a plane on a new profile, so say why such a flight has none.
    if (cl->sceneGiven && cl->scene != game::scenes::kMenu &&
        engine.settings().GetString(game::keys::SelectedPlane).empty())
      engine::log::Warning(
          "--scene {}: this profile has no plane chosen yet, so the scene has none to fly; start once "
          "without --scene and pick one in the hangar",
          cl->scene);
    engine.runtime().LoadSceneNow(cl->sceneGiven ? cl->scene : game::scenes::kMenu);
    std::unique_ptr<app::RoomQuickJoin> quickJoin;
    if (!cl->room.empty()) {
      quickJoin = std::make_unique<app::RoomQuickJoin>(engine, cl->room);
      if (!quickJoin->Start(error)) {
        std::cerr << "kestrova: --room: " << error << "\n";
        engine::log::SetLogFile("");
        return 1;
      }
    }

    rc = window ? RunWindowed(engine, *window, *cl, script) : RunHeadless(engine, *cl, script);
    engine.runtime().SendApplicationPause(true);
    engine::log::Info("kestrova quitting after {} frames", engine.runtime().time().frameCount);
    window.reset();  // before the engine: the window holds on to it
  } catch (const std::exception& e) {
    std::cerr << "kestrova: " << e.what() << "\n";
    engine::log::SetLogFile("");
    return 1;
  }
  engine::log::SetLogFile("");
  return rc;
}
