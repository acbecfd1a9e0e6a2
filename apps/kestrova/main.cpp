// Kestrova: starts the runtime with the game's types, loads the menu scene and runs frames.
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "apps/kestrova/CommandLine.h"
#include "engine/runtime/Runtime.h"
#include "game/GameTypes.h"

namespace {

volatile std::sig_atomic_t g_quit = 0;
void OnSignal(int) { g_quit = 1; }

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

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  try {
    engine::RuntimeOptions options;
    options.dataFolder = cl->dataDir;
    options.assetsRoot = cl->assetsDir;
    options.registerTypes = game::RegisterGameTypes;
    engine::Runtime runtime(std::move(options));
    engine::log::SetLogFile((runtime.dataFolder() / "kestrova.log").string());
    engine::log::Info("kestrova {} starting; data folder {}", KESTROVA_VERSION, runtime.persistentDataPath());
    runtime.LoadSceneNow(cl->scene);

    // Until the window exists the game runs headless at 60 frames a second.
    constexpr auto kFrame = std::chrono::microseconds(16667);
    const int frames = cl->frames >= 0 ? cl->frames : 120;
    for (int i = 0; i < frames && g_quit == 0; ++i) {
      runtime.Frame(1.0 / 60.0);
      if (!cl->headless) std::this_thread::sleep_for(kFrame);
    }
    runtime.SendApplicationPause(true);
    engine::log::Info("kestrova quitting after {} frames", runtime.time().frameCount);
  } catch (const std::exception& e) {
    std::cerr << "kestrova: " << e.what() << "\n";
    engine::log::SetLogFile("");
    return 1;
  }
  engine::log::SetLogFile("");
  return 0;
}
