#pragma once
// How the house advertisements look: the banner strip and the full-screen advertisement with
// its countdown and close button, drawn over the interface by the window.
#include <optional>

#include "engine/services/HouseAdService.h"
#include "engine/ui/ScreenOverlay.h"

namespace engine::services {

class HouseAdOverlay final : public ScreenOverlay {
 public:
  explicit HouseAdOverlay(HouseAdService& ads) : ads_(ads) {}

  float ReservedTop(const Vec2& canvasSize) const override;
  float ReservedBottom(const Vec2& canvasSize) const override;
  void DrawOverlay(OverlayPainter& painter) override;
  bool CoversScreen() const override { return ads_.ActiveOverlay() != nullptr; }
  // The close button, once it is shown, closes the advertisement.
  void PressOverlay(const Vec2& at, const Vec2& canvasSize) override;

  // Where the banner stands on a canvas of this size; none when it is not shown.
  std::optional<CanvasRect> BannerRect(const Vec2& canvasSize) const;
  // Where a full-screen advertisement's close button stands, top right.
  static CanvasRect CloseButton(const Vec2& canvasSize);

 private:
  void DrawBanner(OverlayPainter& painter) const;
  void DrawAdvertisement(OverlayPainter& painter, const AdOverlay& ad);

  HouseAdService& ads_;
};

}  // namespace engine::services
