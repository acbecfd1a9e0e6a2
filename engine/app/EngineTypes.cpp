/*
 * Enters the engine's own component types, from widgets to scenery and networked views, into the
 * registry it is given.
 */
#include "engine/app/EngineTypes.h"

#include "engine/app/NetworkObjects.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Physics.h"
#include "engine/render/Building.h"
#include "engine/render/Forest.h"
#include "engine/render/Landscape.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"

namespace engine {

// Boot calls this before the game's registerTypes and before any content is loaded with the same
// registry. A new engine component needs its registration added here to be known by then.
void RegisterEngineTypes(TypeRegistry& types) {
  UIRect::Register(types);
  Text::Register(types);
  Image::Register(types);
  Button::Register(types);
  Slider::Register(types);
  LayoutGroup::Register(types);
  ScrollView::Register(types);
  InputField::Register(types);
  Joystick::Register(types);
  physics::RegisterTypes(types);
  render::RegisterTypes(types);
  MeshRenderer::Register(types);
  NetView::Register(types);
  Landscape::Register(types);
  Forest::Register(types);
  Building::Register(types);
}

}  // namespace engine
