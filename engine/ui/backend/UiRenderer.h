#pragma once
// Draws the interface with Dear ImGui's draw lists and a TrueType font: every widget of the
// layout (images as coloured rectangles or radial dials, text with its colour, size and
// alignment, buttons with their pressed look, sliders, text fields with their caret, the joystick's ring and
// knob), the minimap routes, and the screen overlays (an advertisement, a marker) through a painter. ImGui's
// own windows and widgets are not used; the widgets stay the engine's.
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/ui/ScreenLine.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/backend/UiLayout.h"

struct ImDrawData;
struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace engine::ui_backend {

class UiRenderer {
 public:
  // Starts ImGui with the font file (ImGui's built-in font, with a warning, when the file
  // cannot be read). The render backend's interface pass draws what it lists.
  explicit UiRenderer(std::filesystem::path fontFile);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  void BeginFrame(const Vec2& screenPixels, float seconds);
  // hover: where the mouse is, in canvas units (buttons under it light up), if it is over the window.
  void DrawInterface(const std::vector<UiNode>& nodes, const Canvas& canvas, std::optional<Vec2> hover);
  void DrawScreenLines(const std::vector<ScreenLine>& lines);
  // The overlays of one layer: under the interface (after the screen lines) or over it.
  void DrawOverlays(const OverlayList& overlays, ScreenOverlay::Layer layer, const Canvas& canvas);
  // Ends the frame: its draw lists, for the interface pass to draw.
  const ImDrawData& Finish();
  // The font atlas the lists sample; without a texture after the fonts were rebuilt.
  ImFontAtlas& fonts();

 private:
  void BuildFonts(float scale);
  const ImFont* FontFor(float pixels) const;
  void DrawText(ImDrawList& dl, const char* text, const Rect& r, float pixels, unsigned color, int alignment,
                bool shadow);
  void DrawNode(ImDrawList& dl, const UiNode& node, const Canvas& canvas, std::optional<Vec2> hover);
  void DrawField(ImDrawList& dl, const InputField& field, const Vec2& min, const Vec2& max, float scale);
  void DrawScrollBar(ImDrawList& dl, const UiNode& node, const Canvas& canvas);
  class Painter;

  std::filesystem::path fontFile_;
  std::vector<ImFont*> fonts_;  // smallest first
  float fontScale_ = 0.f;       // the canvas scale the fonts were baked for
  bool fontMissing_ = false;
};

}  // namespace engine::ui_backend
