#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 where that
// is what the device has), drawing the engine's scenes and interface each frame with the
// render and interface backends, and feeding the player's keys, controllers, mouse and
// fingers back into the engine's input.
//
// Engine-wide keys, in every scene: F11 (or Alt+Enter) switches full screen, F12 writes a
// screenshot into the data folder. Losing focus, minimising or going to the background sends
// the app pause notification (runtime components and the ad service) and lets go of every
// key and touch; coming back sends the resume.
//
// This header names no SDL, GL or ImGui type, so the app can drive the window without them.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime/Math.h"

namespace engine {
class Engine;
}

namespace engine::app_backend {

struct WindowOptions {
  std::string title = "Kestrova";
  int width = 1280;  // window size in screen units (the pixels may be more on high-DPI screens)
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  // Multisampling: -1 chooses 4 samples up to 1920x1080 pixels and none above, where the
  // pixels are small enough to need it less and the memory it takes is large. Falls back to
  // none when the display has none.
  int samples = -1;
  // Only an OpenGL ES 3.0 context, as a phone has: the desktop's OpenGL is not tried.
  bool gles = false;
};

struct FrameReport {
  double drawSeconds = 0.0;  // CPU time to gather and submit the frame (no wait for the GPU)
  int drawCalls = 0;         // 3D and interface together
  int shapesDrawn = 0;
};

class GameWindow {
 public:
  // Opens the window on the engine. Returns none, with the reason in error, when there is no
  // display to open it on (or no usable OpenGL).
  static std::unique_ptr<GameWindow> Open(Engine& engine, const WindowOptions& options, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Handles every waiting event. False once the player has closed the window.
  bool PumpEvents();
  // Minimised or in the background: nothing is seen, so frames wait (WaitForEvents).
  bool asleep() const;
  void WaitForEvents(int milliseconds);

  // Draws the runtime's current state into the back buffer, then writes the screen captures
  // asked for since the last frame.
  void Draw(float unscaledSeconds);
  // Shows what Draw drew; with vsync it waits for the display.
  void Present();
  // The picture Draw last drew, as a PNG file.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

  // A pointer as the player's mouse or finger would move it, in canvas units (1080 high,
  // y up; see ui/backend/UiLayout.h): scripted runs tap and drag the interface with it.
  enum class PointerPhase { Down, Move, Up };
  void InjectPointer(long long pointer, PointerPhase phase, const Vec2& canvasUnits);

  void SetFullscreen(bool on);
  bool fullscreen() const;
  bool vsync() const;
  int refreshRate() const;  // of the display the window is on; 60 when unknown
  Vec2 drawableSize() const;
  const FrameReport& lastFrame() const;

 private:
  struct Impl;
  explicit GameWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::app_backend
