#pragma once
// The window the window tests draw in, and their screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/app/backend/Window.h"

namespace window_tests {

// A window without multisampling, so pixels are exact, and without vsync, so no frame waits for
// the display; nullptr and the reason when there is no display.
inline std::unique_ptr<engine::app_backend::GameWindow> OpenTestWindow(engine::Engine& engine,
                                                                       std::string& error, int width = 1280,
                                                                       int height = 720) {
  engine::app_backend::WindowOptions options;
  options.samples = 0;
  options.vsync = false;
  options.width = width;
  options.height = height;
  return engine::app_backend::GameWindow::Open(engine, options, error);
}

// Copies a screenshot into $KESTROVA_KEEP_SCREENSHOTS as name, when that is set, to be looked at.
inline void KeepScreenshot(const std::filesystem::path& file, const std::string& name) {
  if (const char* keep = std::getenv("KESTROVA_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / name,
                               std::filesystem::copy_options::overwrite_existing);
}

// One frame of the engine, drawn, saved as file and shown.
inline void FrameToScreenshot(engine::app_backend::GameWindow& window, engine::Engine& engine,
                              const std::filesystem::path& file, double seconds = 1.0 / 60.0) {
  window.PumpEvents();
  engine.Frame(seconds);
  window.Draw(static_cast<float>(seconds));
  std::string error;
  EXPECT_TRUE(window.SaveScreenshot(file, error)) << error;
  window.Present();
}

}  // namespace window_tests
