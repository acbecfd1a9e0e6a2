/*
 * Checks the S key once per frame and turns a press into one capture request, with the running
 * index as the only state between presses.
 */
#include "game/menu/TakeScreen.h"

#include "engine/app/Engine.h"
#include "engine/render/ScreenCapture.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {

void TakeScreen::Update() {
  if (!engine::input().GetKeyDown("s")) return;
  engine::ScreenCapture::CaptureScreenshot(screenName + std::to_string(screenIndex) + ".png");
  // Raised after the file name is built, so the first press uses the starting index itself.
  ++screenIndex;
}

void TakeScreen::Register(engine::TypeRegistry& types) {
  types.Component<TakeScreen>("TakeScreen")
      .Field("screenName", &TakeScreen::screenName)
      .Field("screenIndex", &TakeScreen::screenIndex);
}

}  // namespace game
