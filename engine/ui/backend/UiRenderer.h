#pragma once
// Draws the interface with Dear ImGui's draw lists and a TrueType font: every widget of the
// layout (images as coloured rectangles or radial dials, text with its colour, size and
// alignment, buttons with their pressed look, sliders, the joystick's ring and knob), the
// minimap routes, the house-ad banner and the full-screen advertisement with its close button.
// ImGui's own windows and widgets are not used; the widgets stay the engine's.
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/render/backend/SceneRenderer.h"
#include "engine/ui/backend/UiLayout.h"

struct ImFont;
struct ImDrawList;

namespace engine::services {
struct AdOverlay;
struct BannerState;
}  // namespace engine::services

namespace engine::ui_backend {

class UiRenderer {
 public:
  // Starts ImGui and its OpenGL 3 backend on the current context, with the font file (ImGui's
  // built-in font, with a warning, when the file cannot be read).
  UiRenderer(std::filesystem::path fontFile, bool gles);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void BeginFrame(const Vec2& screenPixels, float seconds);
  // hover: where the mouse is, in canvas units (buttons under it light up), if it is over the window.
  void DrawInterface(const std::vector<UiNode>& nodes, const Canvas& canvas, std::optional<Vec2> hover);
  void DrawScreenLines(const std::vector<render_backend::ScreenLine>& lines);
  void DrawBanner(const services::BannerState& banner, const Canvas& canvas);
  // A message about the game itself (progress that cannot be saved), in a strip along the
  // bottom of the screen over everything; the game goes on under it.
  void DrawNotice(const std::string& text, const Canvas& canvas);
  // The advertisement over everything; returns its close button's rectangle (canvas units)
  // when the button is shown.
  std::optional<Rect> DrawAdOverlay(const services::AdOverlay& overlay, const Canvas& canvas);
  // Sends the frame's draw lists to the GPU; returns the draw calls it made.
  int Render();

 private:
  void BuildFonts(float scale);
  const ImFont* FontFor(float pixels) const;
  void DrawText(ImDrawList& dl, const char* text, const Rect& screenRect, float pixels, unsigned color,
                int alignment, bool shadow);
  void DrawNode(ImDrawList& dl, const UiNode& node, const Canvas& canvas, std::optional<Vec2> hover);

  std::filesystem::path fontFile_;
  std::vector<ImFont*> fonts_;  // smallest first
  float fontScale_ = 0.f;       // the canvas scale the fonts were baked for
  bool fontMissing_ = false;
};

}  // namespace engine::ui_backend
