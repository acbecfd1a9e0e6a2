/*
 * Draws the interface, the overlays and plain screen lines through Dear ImGui's draw lists.
 * BeginFrame opens the ImGui frame and bakes the fonts when the screen's scale has changed enough;
 * the drawing methods then add shapes, and Finish closes the frame and hands back the result, so
 * drawing belongs between those two. Screen lines and the overlays under the interface go to the
 * background list, the interface and the other overlays to the foreground one. Within a list, what
 * is added later covers what came before. Layout is in canvas units with y up and is turned into
 * pixels with y down just before drawing.
 */
#include "engine/ui/backend/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/runtime/Log.h"

namespace engine::ui_backend {
namespace {

// Font sizes baked for each screen size (reference pixels); text of other sizes scales the
// nearest bigger one down.
constexpr float kBakedSizes[] = {22.f, 30.f, 40.f, 54.f, 72.f, 96.f};
constexpr float kLargestBake = 128.f;  // screen pixels; bigger text scales up
// Latin with its accents, punctuation, the euro, arrows and a few shapes.
constexpr ImWchar kGlyphs[] = {0x0020, 0x017F, 0x2010, 0x203A, 0x20AC, 0x20AC,
                               0x2190, 0x2199, 0x25A0, 0x25CF, 0};

// Clamping here lets callers pass brightened colours beyond 1 without the packed bytes
// overflowing.
ImU32 Col(const Color& c, float alphaScale = 1.f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f),
                                               std::clamp(c.b, 0.f, 1.f),
                                               std::clamp(c.a * alphaScale, 0.f, 1.f)));
}

// Alpha stays as it is. The result may pass 1: 0.9 brightened by 1.15 plus 0.06 is 1.095, which
// Col cuts to 1.
Color Scaled(const Color& c, float k, float add = 0.f) {
  return {c.r * k + add, c.g * k + add, c.b * k + add, c.a};
}

ImVec2 V(const Vec2& v) {
  return {v.x, v.y};
}

struct ScreenRect {
  Vec2 min, max;  // top left, bottom right (pixels)
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
};

// The y axis flips, so the top left pixel corner comes from the canvas rectangle's min.x and
// max.y. Converting min and max directly would give an upside-down rectangle.
ScreenRect ToScreen(const Rect& r, const Canvas& c) {
  return {c.ToScreen({r.min.x, r.max.y}), c.ToScreen({r.max.x, r.min.y})};
}

float Rounding(const ScreenRect& r, const Vec2& screen, float scale) {
  const Vec2 s = r.size();
  if (s.x >= screen.x * 0.98f || s.y >= screen.y * 0.98f)
    return 0.f;  // full-screen panels keep square corners
  // The radius is 18% of the shorter side, at most 14 canvas units: at scale 1 a box 50 high gets
  // 9, and one 100 high gets 14 rather than 18.
  return std::min(std::min(s.x, s.y) * 0.18f, 14.f * scale);
}

// A dial filled clockwise from twelve o'clock; drawn as convex slices of at most a quarter.
void RadialFill(ImDrawList& dl, const ScreenRect& r, float amount, ImU32 col) {
  if (amount <= 0.f) return;
  const Vec2 c = r.center();
  const float radius = std::min(r.size().x, r.size().y) * 0.5f;
  // With y pointing down, angles grow clockwise and minus a quarter turn points straight up.
  const float start = -std::numbers::pi_v<float> * 0.5f;
  const float end = start + amount * 2.f * std::numbers::pi_v<float>;
  // A slice of more than half a turn is not convex, which PathFillConvex needs. An amount of 0.6
  // is 216 degrees, drawn as 90, 90 and 36. The small margin keeps float rounding from adding an
  // empty last slice.
  for (float a = start; a < end - 1e-4f; a += std::numbers::pi_v<float> * 0.5f) {
    const float b = std::min(end, a + std::numbers::pi_v<float> * 0.5f);
    dl.PathLineTo(V(c));
    dl.PathArcTo(V(c), radius, a, b, 16);
    dl.PathFillConvex(col);
  }
}

// Pictures the interface draws itself, named like sprites: a five-pointed star, filled or as
// an outline (the rating prompt's stars).
constexpr std::string_view kStarFull = "ui/star_full";
constexpr std::string_view kStarEmpty = "ui/star_empty";

// Returns false without drawing when the sprite is neither star, so the caller can fall back to a
// plain rectangle.
bool DrawBuiltinPicture(ImDrawList& dl, const ScreenRect& r, std::string_view sprite, ImU32 col) {
  const bool full = sprite == kStarFull;
  if (!full && sprite != kStarEmpty) return false;
  const Vec2 c = r.center();
  const float outer = std::min(r.size().x, r.size().y) * 0.48f, inner = outer * 0.42f;
  ImVec2 pts[10];
  // Even points are the tips and odd ones the notches between them, starting with the tip at the
  // top.
  for (int i = 0; i < 10; ++i) {
    const float a =
        -std::numbers::pi_v<float> * 0.5f + static_cast<float>(i) * std::numbers::pi_v<float> / 5.f;
    const float rad = i % 2 == 0 ? outer : inner;
    pts[i] = ImVec2(c.x + std::cos(a) * rad, c.y + std::sin(a) * rad);
  }
  if (full) {
    // A star is not convex: five points around a convex pentagon.
    for (int i = 0; i < 10; i += 2) dl.AddTriangleFilled(pts[(i + 9) % 10], pts[i], pts[i + 1], col);
    // The notches alone form the pentagon that fills the middle the five tip triangles leave open.
    ImVec2 core[5];
    for (int i = 0; i < 5; ++i) core[i] = pts[2 * i + 1];
    dl.AddConvexPolyFilled(core, 5, col);
  } else {
    dl.AddPolyline(pts, 10, col, ImDrawFlags_Closed, std::max(2.f, outer * 0.08f));
  }
  return true;
}

}  // namespace

// Only checks that the font file is there. Baking waits for BeginFrame, which knows the scale, so
// no text can be measured or drawn before the first frame.
UiRenderer::UiRenderer(std::filesystem::path fontFile) : fontFile_(std::move(fontFile)) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  // With an error code, a path that cannot be examined counts as missing instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fontFile_, ec)) {
    log::Warning("window: font {} not found; using the built-in font", fontFile_.string());
    fontMissing_ = true;
  }
}

// The font atlas belongs to the context and goes with it, so the pointers in fonts_ are dead after
// this.
UiRenderer::~UiRenderer() {
  ImGui::DestroyContext();
}

// Rebuilds the whole atlas for one scale. Clearing the atlas frees its fonts, so fonts_ is emptied
// along with it. The list ends up in ascending size, never empty, which FontFor relies on.
void UiRenderer::BuildFonts(float scale) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  fonts_.clear();
  if (fontMissing_) {
    fonts_.push_back(io.Fonts->AddFontDefault());
  } else {
    for (float size : kBakedSizes) {
      const float pixels = std::clamp(std::round(size * scale), 10.f, kLargestBake);
      // Rounding and the limits can make neighbouring sizes equal, and one copy is enough. At
      // scale 0.25 the first three all become 10, leaving 10, 14, 18 and 24; at scale 2 the last
      // two both become 128.
      if (!fonts_.empty() && fonts_.back()->FontSize >= pixels) continue;
      ImFontConfig cfg;
      cfg.OversampleH = 2;
      cfg.OversampleV = 1;
      cfg.PixelSnapH = false;
      ImFont* f = io.Fonts->AddFontFromFileTTF(fontFile_.string().c_str(), pixels, &cfg, kGlyphs);
      // The sizes baked so far stay in use; only a failure on the first one leads to the built-in
      // font.
      if (f == nullptr) break;
      fonts_.push_back(f);
    }
    if (fonts_.empty()) {
      log::Warning("window: font {} cannot be read; using the built-in font", fontFile_.string());
      // Remembered, so later rebuilds neither try the file again nor repeat the warning.
      fontMissing_ = true;
      io.Fonts->Clear();
      fonts_.push_back(io.Fonts->AddFontDefault());
    }
  }
  io.Fonts->Build();
  io.Fonts->SetTexID(ImTextureID{});  // the renderer uploads the new atlas before its next draw
  fontScale_ = scale;
}

// Takes the first font big enough, with 5% of slack so that a slight enlargement does not jump to
// the next size. With 22 and 30 baked, 23 pixels still uses 22 (23 * 0.95 is 21.85), while 24 uses
// 30. Beyond the largest, that one is scaled up.
const ImFont* UiRenderer::FontFor(float pixels) const {
  for (const ImFont* f : fonts_)
    if (f->FontSize >= pixels * 0.95f) return f;
  return fonts_.back();
}

void UiRenderer::BeginFrame(const Vec2& screen, float seconds) {
  // Fonts are baked for the screen's size in steps, so resizing does not rebake every frame.
  const float scale = std::max(0.25f, std::round(Canvas::ForScreen(screen).scale * 8.f) / 8.f);
  // The scale is a multiple of an eighth, which a float holds exactly, so comparing with != is
  // reliable. Window heights from about 1013 to 1147 all give 1.0 and keep the same atlas.
  if (scale != fontScale_) BuildFonts(scale);
  ImGuiIO& io = ImGui::GetIO();
  // Callers' positions are already pixels, so the display is given in pixels with a framebuffer
  // scale of 1.
  io.DisplaySize = ImVec2(std::max(screen.x, 1.f), std::max(screen.y, 1.f));
  io.DisplayFramebufferScale = ImVec2(1.f, 1.f);
  // ImGui needs a positive time step. Its clock adds these up, and the caret's blinking in
  // DrawField runs on that clock.
  io.DeltaTime = seconds > 0.f ? seconds : 1.f / 60.f;
  ImGui::NewFrame();
}

// The data belongs to ImGui and holds until the next BeginFrame, so it has to be rendered before
// then.
const ImDrawData& UiRenderer::Finish() {
  ImGui::Render();
  return *ImGui::GetDrawData();
}

// BeginFrame may rebuild this atlas, so pointers to its fonts or pixels should not be kept from
// one frame to the next.
ImFontAtlas& UiRenderer::fonts() {
  return *ImGui::GetIO().Fonts;
}

// Works in two passes: it first breaks the text into measured lines, because the block's height
// must be known to centre it vertically, then draws them from the top. Text taller than the box
// runs out equally above and below.
void UiRenderer::DrawText(ImDrawList& dl, const char* text, const Rect& r, float pixels, unsigned color,
                          int alignment, bool shadow) {
  // r holds screen pixels here: min top left, max bottom right.
  if (pixels < 1.f || *text == '\0') return;
  const ImFont* font = FontFor(pixels);
  const float fontScale = pixels / font->FontSize;
  // A box narrower than the font size still wraps as if it were that wide.
  const float width = std::max(r.max.x - r.min.x, pixels);
  struct Line {
    const char* begin;
    const char* end;
    float width;
  };
  std::vector<Line> lines;
  const char* end = text + std::char_traits<char>::length(text);
  for (const char* p = text; p < end;) {
    const char* newline = std::find(p, end, '\n');
    const char* cursor = p;
    while (cursor < newline) {
      const char* wrap = font->CalcWordWrapPositionA(fontScale, cursor, newline, width);
      if (wrap == cursor) wrap = cursor + 1;  // a word wider than the box still moves on
      // Spaces at a line's end are left out of its width, or centred and right-aligned lines would
      // sit too far left.
      const char* lineEnd = wrap;
      while (lineEnd > cursor && (lineEnd[-1] == ' ')) --lineEnd;
      lines.push_back({cursor, lineEnd, font->CalcTextSizeA(pixels, FLT_MAX, 0.f, cursor, lineEnd).x});
      // The spaces at a wrap are dropped so the next line starts with a letter. Spaces at the
      // start of a paragraph are kept.
      cursor = wrap;
      while (cursor < newline && *cursor == ' ') ++cursor;
    }
    // An empty line between two newlines still takes up its height.
    if (newline == p) lines.push_back({p, p, 0.f});
    // Steps past the newline, or past the end when there was none, which stops the loop. A single
    // newline after the last word adds no blank line.
    p = newline + 1;
  }
  const float lineHeight = pixels * 1.15f;
  // The last term centres the glyphs within their line's height. Two lines of 20 pixels in a box
  // from 0 to 100 have a line height of 23 and start at 50 - 23 + 1.5 = 28.5.
  float y = (r.min.y + r.max.y) * 0.5f - lineHeight * static_cast<float>(lines.size()) * 0.5f +
            (lineHeight - pixels) * 0.5f;
  // The shadow has 55% of the text's own alpha, so it fades together with the text.
  const ImU32 shade = IM_COL32(0, 0, 0, static_cast<int>(((color >> IM_COL32_A_SHIFT) & 0xFF) * 0.55f));
  const float offset = std::max(1.f, std::round(pixels / 22.f));
  for (const Line& line : lines) {
    // Alignment 0 is centred and 2 is right; other values keep the left edge.
    float x = r.min.x;
    if (alignment == 0)
      x = (r.min.x + r.max.x - line.width) * 0.5f;
    else if (alignment == 2)
      x = r.max.x - line.width;
    // Glyphs starting on whole pixels stay sharp. Only the drawn y is rounded, not the running
    // one, so the error does not add up from line to line.
    x = std::round(x);
    if (shadow)
      dl.AddText(font, pixels, ImVec2(x + offset, std::round(y) + offset), shade, line.begin, line.end);
    dl.AddText(font, pixels, ImVec2(x, std::round(y)), color, line.begin, line.end);
    y += lineHeight;
  }
}

// Draws one object's widgets from back to front: image, slider, joystick, field, then text, so a
// label on the same object as its button's image stays readable. The rectangle r is in pixels,
// while hover is in canvas units and is compared with the node's own rectangle.
void UiRenderer::DrawNode(ImDrawList& dl, const UiNode& n, const Canvas& canvas, std::optional<Vec2> hover) {
  const ScreenRect r = ToScreen(n.rect, canvas);
  const Vec2 screen = canvas.size * canvas.scale;
  const float s = canvas.scale;
  if (n.image != nullptr) {
    Color col = n.image->color;
    if (n.button != nullptr) {
      // The states are tried in order: a disabled button never shows as pressed or lit, and a
      // pressed one does not also light up.
      if (!n.button->interactable)
        col.a *= 0.5f;
      else if (n.button->pressed())
        col = Scaled(col, 0.62f);
      else if (hover && n.rect.Contains(*hover))
        col = Scaled(col, 1.15f, 0.06f);
    }
    // A fully transparent image draws nothing but can still take the pointer, as hit testing does
    // not look at colour.
    if (col.a > 0.f) {
      if (n.joystick != nullptr) {
        dl.AddCircleFilled(V(r.center()), std::min(r.size().x, r.size().y) * 0.5f, Col(col), 64);
      } else if (n.image->filled) {
        RadialFill(dl, r, n.image->fillAmount(), Col(col));
      } else if (!DrawBuiltinPicture(dl, r, n.image->sprite, Col(col))) {
        dl.AddRectFilled(V(r.min), V(r.max), Col(col), Rounding(r, screen, s));
      }
    }
  }
  if (n.slider != nullptr) {
    const Vec2 size = r.size();
    // The longer side decides the direction; a square slider is horizontal.
    const bool vertical = size.y > size.x;
    const float thick = (vertical ? size.x : size.y);
    const float track = thick * 0.34f;
    const float knob = thick * 0.36f;  // the handle's extent along the track
    const float t = std::clamp(n.slider->normalizedValue(), 0.f, 1.f);
    const Vec2 c = r.center();
    Vec2 a, b, at;
    // The track is shortened by half a handle at each end so the handle stays inside the
    // rectangle. A slider 300 wide and 40 high has a handle 14.4 wide and a track from 7.2 to
    // 292.8; at value 0 the handle covers 0 to 14.4.
    if (vertical) {
      a = {c.x - track * 0.5f, r.min.y + knob * 0.5f};
      b = {c.x + track * 0.5f, r.max.y - knob * 0.5f};
      // Pixel y grows downwards, so a rising value moves the handle from b.y up towards a.y.
      at = {c.x, b.y - (b.y - a.y) * t};
    } else {
      a = {r.min.x + knob * 0.5f, c.y - track * 0.5f};
      b = {r.max.x - knob * 0.5f, c.y + track * 0.5f};
      at = {a.x + (b.x - a.x) * t, c.y};
    }
    dl.AddRectFilled(V(a), V(b), IM_COL32(12, 16, 24, 170), track * 0.5f);
    const ImU32 fill = IM_COL32(250, 186, 48, 235);
    // The fill runs from the low end, bottom or left, to the handle's centre; the handle drawn
    // later covers its edge.
    if (vertical)
      dl.AddRectFilled(ImVec2(a.x, at.y), V(b), fill, track * 0.5f);
    else
      dl.AddRectFilled(V(a), ImVec2(at.x, b.y), fill, track * 0.5f);
    dl.AddRect(V(a), V(b), IM_COL32(255, 255, 255, 90), track * 0.5f, 0, std::max(1.f, 2.f * s));
    const Vec2 half = vertical ? Vec2{thick * 0.5f, knob * 0.5f} : Vec2{knob * 0.5f, thick * 0.5f};
    dl.AddRectFilled(V(at - half + 1.5f * s), V(at + half + 1.5f * s), IM_COL32(0, 0, 0, 90), knob * 0.3f);
    dl.AddRectFilled(V(at - half), V(at + half), IM_COL32(245, 247, 250, 250), knob * 0.3f);
    dl.AddRect(V(at - half), V(at + half), IM_COL32(30, 36, 48, 255), knob * 0.3f, 0, std::max(1.f, 2.f * s));
  }
  if (n.joystick != nullptr && !n.joystick->floating) {
    // The ring's size comes from the joystick's radius, not from the rectangle, which only gives
    // the centre.
    const float ring = n.joystick->radius * s;
    const Vec2 c = r.center();
    dl.AddCircle(V(c), ring, IM_COL32(255, 255, 255, 150), 64, std::max(2.f, 4.f * s));
    const Vec2 v = n.joystick->Direction();
    // Direction has y up and pixels have y down, hence the minus. A direction of (0, 1) with a
    // ring of 100 puts the knob 100 pixels above the centre.
    const Vec2 knobAt = c + Vec2{v.x, -v.y} * ring;
    const float knob = ring * 0.42f;
    dl.AddCircleFilled(V(knobAt + 2.f * s), knob, IM_COL32(0, 0, 0, 70), 48);
    dl.AddCircleFilled(V(knobAt), knob,
                       n.joystick->held() ? IM_COL32(255, 255, 255, 235) : IM_COL32(255, 255, 255, 190), 48);
    dl.AddCircle(V(knobAt), knob, IM_COL32(30, 36, 48, 200), 48, std::max(1.f, 2.f * s));
  }
  if (n.input != nullptr) DrawField(dl, *n.input, r.min, r.max, s);
  if (n.text != nullptr && !n.text->text.empty()) {
    const Color& c = n.text->color;
    // Perceived brightness decides on the shadow, since a dark one helps only light text. White
    // (1.0) and pure green (0.59) get it; pure red (0.3) and pure blue (0.11) do not.
    const bool light = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.5f;
    DrawText(dl, n.text->text.c_str(), Rect{r.min, r.max}, static_cast<float>(n.text->fontSize) * s, Col(c),
             n.text->alignment, light);
  }
}

// A text field: a dark box, lit round the edge while it has the keyboard; its text (or the
// dimmed placeholder) from the left, clipped to the box, its end kept in view, and a blinking
// caret while typing.
void UiRenderer::DrawField(ImDrawList& dl, const InputField& field, const Vec2& min, const Vec2& max,
                           float s) {
  const float rounding = std::min(max.y - min.y, max.x - min.x) * 0.18f;
  const bool typing = field.focused();
  dl.AddRectFilled(V(min), V(max), IM_COL32(8, 11, 18, 225), rounding);
  dl.AddRect(V(min), V(max), typing ? IM_COL32(250, 186, 48, 255) : IM_COL32(255, 255, 255, 110), rounding, 0,
             std::max(1.f, (typing ? 3.f : 2.f) * s));
  const float pixels = static_cast<float>(field.fontSize) * s;
  const float pad = std::max(pixels * 0.4f, 8.f * s);
  const bool empty = field.text.empty();
  const std::string& shown = empty ? field.placeholder : field.text;
  const ImFont* font = FontFor(pixels);
  const float width = shown.empty() ? 0.f : font->CalcTextSizeA(pixels, FLT_MAX, 0.f, shown.c_str()).x;
  const float room = max.x - min.x - 2.f * pad;
  // Text wider than the room is set against the right edge, so its start is what gets cut: 260
  // pixels in a room of 200 begin 60 left of the usual place. A long placeholder keeps its start
  // in view instead.
  const float x = width > room && !empty ? max.x - pad - width : min.x + pad;
  const float y = std::round((min.y + max.y - pixels) * 0.5f);
  // Clipping at half the padding leaves some space for the caret, which stands just after the
  // text.
  dl.PushClipRect(ImVec2(min.x + pad * 0.5f, min.y), ImVec2(max.x - pad * 0.5f, max.y), true);
  if (!shown.empty()) {
    const ImU32 col = empty ? Col(field.color, 0.45f) : Col(field.color);
    dl.AddText(font, pixels, ImVec2(std::round(x), y), col, shown.c_str());
  }
  // The caret shows for the first 0.55 of each second.
  if (typing && std::fmod(ImGui::GetTime(), 1.0) < 0.55) {
    // With no text typed, the caret stands at the start of the placeholder rather than after it.
    const float at = empty ? min.x + pad : std::min(x + width, max.x - pad) + 2.f * s;
    dl.AddRectFilled(ImVec2(at, y), ImVec2(at + std::max(2.f, 3.f * s), y + pixels), Col(field.color));
  }
  dl.PopClipRect();
}

// A scroll view with more than it shows: a thin track just right of it, its thumb as long as the
// share of the content in view, where the view is along the content.
void UiRenderer::DrawScrollBar(ImDrawList& dl, const UiNode& n, const Canvas& canvas) {
  const ScrollView& view = *n.scroll;
  // Content that fits needs no bar, and a zero range would be divided by below.
  if (view.range() <= 0.f) return;
  const float height = n.rect.size().y;
  const float content = height + view.range();
  // A view 400 high with a range of 600 has 1000 of content, so its thumb is 400 * 400 / 1000 =
  // 160 long.
  const float thumb = height * height / content;
  // In canvas units, y up: at offset 0 the thumb touches the view's top, and at the full range its
  // lower end touches the bottom. In the example above it travels 400 - 160 = 240.
  const float top = n.rect.max.y - (height - thumb) * view.offset() / view.range();
  const float left = n.rect.max.x + 8.f, right = n.rect.max.x + 16.f;
  const ScreenRect track = ToScreen(Rect{{left, n.rect.min.y}, {right, n.rect.max.y}}, canvas);
  const ScreenRect bar = ToScreen(Rect{{left, top - thumb}, {right, top}}, canvas);
  const float round = 4.f * canvas.scale;
  dl.AddRectFilled(V(track.min), V(track.max), IM_COL32(255, 255, 255, 40), round);
  dl.AddRectFilled(V(bar.min), V(bar.max), IM_COL32(255, 255, 255, 235), round);
}

void UiRenderer::DrawInterface(const std::vector<UiNode>& nodes, const Canvas& canvas,
                               std::optional<Vec2> hover) {
  ImDrawList& dl = *ImGui::GetForegroundDrawList();
  // Only the button the mouse would press lights up, not every one beneath it.
  const int hovered = hover ? Handler(nodes, HitTest(nodes, *hover)) : -1;
  // The vector's order puts later nodes on top, matching the backwards search in HitTest, so what
  // is seen on top is also what gets pressed.
  for (size_t i = 0; i < nodes.size(); ++i) {
    const UiNode& n = nodes[i];
    const std::optional<Vec2> hoverHere = static_cast<int>(i) == hovered ? hover : std::nullopt;
    if (n.scroll != nullptr) DrawScrollBar(dl, n, canvas);
    if (!n.clipped) {
      DrawNode(dl, n, canvas, hoverHere);
      continue;
    }
    // Inside a scroll view: only what lies in the view is drawn, cut at its edges.
    const bool apart = n.rect.max.x <= n.clip.min.x || n.rect.min.x >= n.clip.max.x ||
                       n.rect.max.y <= n.clip.min.y || n.rect.min.y >= n.clip.max.y;
    // Rows wholly outside the view are skipped before they cost any drawing; touching only at an
    // edge counts as outside.
    if (apart) continue;
    const ScreenRect clip = ToScreen(n.clip, canvas);
    // Intersects with the clip already in force. DrawNode has to leave the clip stack as it found
    // it for the pop below to match.
    dl.PushClipRect(V(clip.min), V(clip.max), true);
    DrawNode(dl, n, canvas, hoverHere);
    dl.PopClipRect();
  }
}

// Points, clips and thicknesses are screen pixels already, so no canvas is needed. The background
// list keeps the lines beneath the interface.
void UiRenderer::DrawScreenLines(const std::vector<ScreenLine>& lines) {
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  for (const auto& line : lines) {
    dl.PushClipRect(V(line.clipMin), V(line.clipMax), true);
    std::vector<ImVec2> pts;
    for (const Vec2& p : line.points) pts.push_back(V(p));
    const int n = static_cast<int>(pts.size());
    switch (line.kind) {
      case ScreenLine::Route:
        dl.AddPolyline(pts.data(), n, Col(line.color), 0, line.thickness);
        // A dot at each point, a little wider than the line, covers the joints and marks the ends.
        for (const ImVec2& p : pts) dl.AddCircleFilled(p, line.thickness * 1.2f, Col(line.color), 16);
        break;
      case ScreenLine::Frame:
        dl.AddPolyline(pts.data(), n, IM_COL32(0, 0, 0, 110), ImDrawFlags_Closed, line.thickness + 2.f);
        dl.AddPolyline(pts.data(), n, Col(line.color), ImDrawFlags_Closed, line.thickness);
        break;
    }
    dl.PopClipRect();
  }
}

// The painter the overlays draw with: canvas units in, ImGui's screen pixels out.
class UiRenderer::Painter final : public OverlayPainter {
 public:
  // Keeps references only, so a painter must not outlive the call that made it; overlays get it
  // just for the length of DrawOverlay.
  Painter(UiRenderer& ui, ImDrawList& dl, const Canvas& canvas) : ui_(ui), dl_(dl), canvas_(canvas) {}

  Vec2 canvasSize() const override { return canvas_.size; }
  // The same area LayoutInterface hands to top-level objects; the two must change together.
  CanvasRect interfaceArea() const override {
    return {{0.f, canvas_.bannerBottom}, {canvas_.size.x, canvas_.size.y - canvas_.bannerTop}};
  }
  void FillRect(const CanvasRect& r, const Color& c, float rounding) override {
    const ScreenRect sr = ToScreen(Rect{r.min, r.max}, canvas_);
    dl_.AddRectFilled(V(sr.min), V(sr.max), Col(c), rounding * canvas_.scale);
  }
  void FillGradient(const CanvasRect& r, const Color& topLeft, const Color& topRight,
                    const Color& bottomRight, const Color& bottomLeft) override {
    const ScreenRect sr = ToScreen(Rect{r.min, r.max}, canvas_);
    // ImGui takes the corner colours clockwise from the top left, the same order as the
    // parameters.
    dl_.AddRectFilledMultiColor(V(sr.min), V(sr.max), Col(topLeft), Col(topRight), Col(bottomRight),
                                Col(bottomLeft));
  }
  void FillCircle(const Vec2& centre, float radius, const Color& c) override {
    dl_.AddCircleFilled(P(centre), radius * canvas_.scale, Col(c), 48);
  }
  void FillTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color& color) override {
    dl_.AddTriangleFilled(P(a), P(b), P(c), Col(color));
  }
  void Line(const Vec2& a, const Vec2& b, const Color& c, float thickness) override {
    dl_.AddLine(P(a), P(b), Col(c), thickness * canvas_.scale);
  }
  void Outline(const std::vector<Vec2>& points, const Color& c, float thickness) override {
    std::vector<ImVec2> pts;
    pts.reserve(points.size());
    for (const Vec2& p : points) pts.push_back(P(p));
    // The outline closes itself, so the first point need not be repeated, and it stays at least
    // one pixel thick on small screens.
    dl_.AddPolyline(pts.data(), static_cast<int>(pts.size()), Col(c), ImDrawFlags_Closed,
                    std::max(1.f, thickness * canvas_.scale));
  }
  void Text(const CanvasRect& r, std::string_view text, float size, const Color& c, TextAlign align,
            bool shadow) override {
    const ScreenRect sr = ToScreen(Rect{r.min, r.max}, canvas_);
    // A string_view need not end in a zero byte, which DrawText relies on to find the end, so the
    // text is copied.
    const std::string owned(text);
    // The alignment is passed as its number, so the enum's values have to agree with those
    // DrawText tests, 0 for centred and 2 for right.
    ui_.DrawText(dl_, owned.c_str(), Rect{sr.min, sr.max}, size * canvas_.scale, Col(c),
                 static_cast<int>(align), shadow);
  }
  // Nested clips only narrow the area. Each needs its PopClip, because the draw list is shared and
  // a clip left behind would also cut what is drawn after the overlay.
  void PushClip(const CanvasRect& r) override {
    const ScreenRect sr = ToScreen(Rect{r.min, r.max}, canvas_);
    dl_.PushClipRect(V(sr.min), V(sr.max), true);
  }
  void PopClip() override { dl_.PopClipRect(); }

 private:
  ImVec2 P(const Vec2& canvasPoint) const { return V(canvas_.ToScreen(canvasPoint)); }

  UiRenderer& ui_;
  ImDrawList& dl_;
  const Canvas& canvas_;
};

// Draws one layer per call, so the caller's order of calls places the overlays relative to
// whatever else goes into the same list. Within a layer, overlays later in the list cover earlier
// ones.
void UiRenderer::DrawOverlays(const OverlayList& overlays, ScreenOverlay::Layer layer, const Canvas& canvas) {
  ImDrawList& dl = layer == ScreenOverlay::Layer::UnderInterface ? *ImGui::GetBackgroundDrawList()
                                                                 : *ImGui::GetForegroundDrawList();
  Painter painter(*this, dl, canvas);
  for (ScreenOverlay* overlay : overlays.items())
    if (overlay->layer() == layer) overlay->DrawOverlay(painter);
}

}  // namespace engine::ui_backend
