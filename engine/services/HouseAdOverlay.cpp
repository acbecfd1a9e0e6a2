/*
 * Draws the banner strip and the full-screen advertisement from the state HouseAdService holds,
 * and passes a press on the close button back to it. Nothing is cached here: each call reads the
 * service's banner and active overlay again. BannerRect serves both the drawing and the reserved
 * margins, and CloseButton both the drawing and the press test, so what is seen and what reacts
 * stay together. In canvas coordinates y grows upwards.
 */
#include "engine/services/HouseAdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::services {
namespace {

// Scales channels of 0 to 255 to the 0 to 1 range; they are not clamped.
Color Rgba(int r, int g, int b, int a = 255) {
  return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f,
          static_cast<float>(a) / 255.f};
}

}  // namespace

std::optional<CanvasRect> HouseAdOverlay::BannerRect(const Vec2& canvasSize) const {
  const BannerState& banner = ads_.Banner();
  if (!banner.loaded || !banner.shown) return std::nullopt;
  Vec2 size{640.f, 100.f};
  switch (banner.size) {
    case BannerSize::Banner:
      break;
    case BannerSize::Large:
      size = {640.f, 200.f};
      break;
    case BannerSize::Rectangle:
      size = {600.f, 500.f};
      break;
    case BannerSize::Smart:
      size = {canvasSize.x, 64.f};
      break;
  }
  // The top edge lies at canvasSize.y, so a top banner hangs from there and a bottom one starts at
  // 0. On a 1920 by 1080 canvas a 640 by 100 top banner spans x 640 to 1280 and y 980 to 1080.
  const float y0 = banner.position == BannerPosition::Top ? canvasSize.y - size.y : 0.f;
  return CanvasRect{{(canvasSize.x - size.x) * 0.5f, y0}, {(canvasSize.x + size.x) * 0.5f, y0 + size.y}};
}

// Nonzero only for a visible top banner; a hidden one gives its space back at once.
float HouseAdOverlay::ReservedTop(const Vec2& canvasSize) const {
  const auto r = BannerRect(canvasSize);
  return r && ads_.Banner().position == BannerPosition::Top ? r->size().y : 0.f;
}

float HouseAdOverlay::ReservedBottom(const Vec2& canvasSize) const {
  const auto r = BannerRect(canvasSize);
  return r && ads_.Banner().position != BannerPosition::Top ? r->size().y : 0.f;
}

CanvasRect HouseAdOverlay::CloseButton(const Vec2& canvasSize) {
  // A 120-unit square, 30 units in from the top and right edges.
  return {{canvasSize.x - 150.f, canvasSize.y - 150.f}, {canvasSize.x - 30.f, canvasSize.y - 30.f}};
}

void HouseAdOverlay::DrawOverlay(OverlayPainter& painter) {
  DrawBanner(painter);
  // Drawn after the banner, so the advertisement's backdrop covers it.
  if (const AdOverlay* ad = ads_.ActiveOverlay()) DrawAdvertisement(painter, *ad);
}

void HouseAdOverlay::PressOverlay(const Vec2& at, const Vec2& canvasSize) {
  const AdOverlay* ad = ads_.ActiveOverlay();
  // Until the button is shown, a press on its place does nothing.
  if (ad != nullptr && ad->closable && CloseButton(canvasSize).Contains(at)) ads_.CloseOverlay();
}

void HouseAdOverlay::DrawBanner(OverlayPainter& painter) const {
  const std::optional<CanvasRect> r = BannerRect(painter.canvasSize());
  if (!r) return;
  painter.FillRect(*r, Rgba(18, 52, 110, 230), 0.f);
  // The text stops growing at a strip height of 64, so a 500-high rectangle gets the same 32-unit
  // line as the smart banner.
  const float h = std::min(r->size().y, 64.f);
  painter.Text(*r, "Kestrova Air \xE2\x80\x94 new routes every day", h * 0.5f, Rgba(255, 255, 255, 240),
               TextAlign::Center, false);
  painter.Text(CanvasRect{r->min + Vec2{8.f, 0.f}, r->max}, "AD", h * 0.32f, Rgba(255, 214, 90),
               TextAlign::Left, false);
}

void HouseAdOverlay::DrawAdvertisement(OverlayPainter& painter, const AdOverlay& ad) {
  const Vec2 canvas = painter.canvasSize();
  painter.FillRect(CanvasRect{{0.f, 0.f}, canvas}, Rgba(6, 9, 16, 245), 0.f);
  // The card in the middle; text rows are placed from its top edge down.
  const Vec2 c = canvas * 0.5f;
  const Vec2 card{1100.f, 560.f};
  const Vec2 a = c - card * 0.5f, b = c + card * 0.5f;
  // Distances run down from the card's top edge while y grows upwards, hence the swap: with the
  // card's top at 820, row(60, 170) spans y 650 to 760.
  const auto row = [&](float fromTop, float toTop) {
    return CanvasRect{{a.x, b.y - toTop}, {b.x, b.y - fromTop}};
  };
  painter.FillGradient(CanvasRect{a, b}, Rgba(24, 78, 160), Rgba(40, 120, 200), Rgba(14, 40, 90),
                       Rgba(10, 30, 70));
  const bool rewarded = ad.kind == AdOverlayKind::RewardedVideo;
  painter.Text(row(60, 170), "Kestrova Air", 84, Rgba(255, 255, 255), TextAlign::Center, true);
  painter.Text(row(190, 260), "Fly further. Earn more.", 44, Rgba(220, 232, 255), TextAlign::Center, false);
  std::string status;
  // Rounded up for the countdown below, so 0.3 s left still reads 1 s.
  const float left = std::max(0.f, ad.lengthSeconds - ad.secondsWatched);
  if (rewarded)
    status = ad.rewarded ? "Reward earned"
                         : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
  else
    status = "Advertisement";
  painter.Text(row(320, 390), status, 40, Rgba(255, 214, 90), TextAlign::Center, false);
  // Shown only between the appearance of the close button and the reward, when closing would
  // forfeit it.
  if (rewarded && ad.closable && !ad.rewarded)
    painter.Text(row(385, 430), "Closing now gives no reward", 28, Rgba(200, 210, 230, 220),
                 TextAlign::Center, false);
  // Progress along the bottom of the card.
  const float t = ad.lengthSeconds > 0.f ? std::clamp(ad.secondsWatched / ad.lengthSeconds, 0.f, 1.f) : 1.f;
  // The fill starts at the track's left end and takes the watched share of its width. A length of
  // zero counts as fully watched, which avoids a division by zero.
  const CanvasRect track{{a.x + 80.f, a.y + 66.f}, {b.x - 80.f, a.y + 90.f}};
  painter.FillRect(track, Rgba(0, 0, 0, 120), 12.f);
  painter.FillRect(CanvasRect{track.min, {track.min.x + track.size().x * t, track.max.y}}, Rgba(250, 186, 48),
                   12.f);

  // The close button, top right, once it may be used.
  const CanvasRect close = CloseButton(canvas);
  // Before closing is allowed, a faint placeholder stands where the button will be.
  if (!ad.closable) {
    painter.Text(close, "\xC2\xB7\xC2\xB7\xC2\xB7", 40, Rgba(255, 255, 255, 120), TextAlign::Center, false);
    return;
  }
  painter.FillCircle(close.center(), close.size().x * 0.5f, Rgba(255, 255, 255, 235));
  // For the 120-unit button this is 24, which keeps the cross well inside the circle of radius 60.
  const float k = close.size().x * 0.2f;
  const Vec2 m = close.center();
  painter.Line(m - k, m + k, Rgba(20, 24, 32), 8.f);
  painter.Line({m.x - k, m.y + k}, {m.x + k, m.y - k}, Rgba(20, 24, 32), 8.f);
}

}  // namespace engine::services
