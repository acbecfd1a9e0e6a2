/*
 * Ties a click on the neighbouring Button to a link chosen by platform: Start subscribes, and each
 * click then asks for the current platform and passes the matching string on.
 */
#include "game/menu/OpenLink.h"

#include "engine/runtime/Errors.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Platform.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

void OpenLink::Start() {
  auto* button = gameObject().GetComponent<engine::Button>();
  if (button == nullptr)
    throw engine::NullReferenceError("no Button beside the OpenLink on '" + gameObject().Path() + "'");
  // The listener keeps a Ref instead of a bare this, so a click that arrives after this component
  // is gone meets the handle's check and not a dangling pointer.
  engine::Ref<OpenLink> self(this);
  button->onClick.AddListener([self] { self->OnClick(); });
}

void OpenLink::OnClick() {
  switch (engine::platform::Current()) {
    case engine::Platform::Android:
      engine::platform::OpenURL(linkAndroid);
      break;
    case engine::Platform::IOS:
      engine::platform::OpenURL(linkIOS);
      break;
    case engine::Platform::Desktop:
      break;
  }
}

void OpenLink::Register(engine::TypeRegistry& types) {
  types.Component<OpenLink>("OpenLink")
      .Field("linkAndroid", &OpenLink::linkAndroid)
      .Field("linkIOS", &OpenLink::linkIOS)
      .Operation("OnClick", &OpenLink::OnClick);
}

}  // namespace game
