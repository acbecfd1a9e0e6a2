#pragma once
// A 2D line the 3D pass leaves for the interface pass to draw over the picture: a minimap
// route or a panel's frame, in screen pixels (x right, y down from the top left).
#include <vector>

#include "engine/runtime/Color.h"
#include "engine/runtime/Math.h"

namespace engine {

struct ScreenLine {
  enum Kind { Route, Frame };  // a line with round ends; a closed outline
  Kind kind = Route;
  std::vector<Vec2> points;
  Color color;
  float thickness = 1.f;  // pixels
  Vec2 clipMin, clipMax;
};

}  // namespace engine
