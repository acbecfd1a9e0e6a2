#pragma once
// The settings window of the menu and of the flight's pause menus: sound volume, inverted
// pitch, control sensitivity and the control scheme, each stored at once in the settings
// store. The component sits on the window itself. Opening it hides the windows listed in
// covered (the pause panel it was opened from) and closing it shows again those that were
// open, so one window never shows through another. In the flight scene the scheme is
// switched through the HUD (which shows that scheme's controls) and the plane's PilotInput
// takes the new sensitivity and inversion at once.
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class InGameUIHandler;
class PilotInput;

class SettingsPanel : public engine::Component {
 public:
  engine::Ref<engine::Text> volumeText;
  engine::Ref<engine::Text> invertText;
  engine::Ref<engine::Text> sensitivityText;
  engine::Ref<engine::Text> schemeText;
  engine::Ref<InGameUIHandler> hud;  // flight scene only
  engine::Ref<PilotInput> pilot;     // flight scene only
  std::vector<engine::Ref<engine::GameObject>> covered;

  void Open();
  void Close();
  void OnVolumeUp();
  void OnVolumeDown();
  void OnInvertPitch();
  void OnSensitivityUp();
  void OnSensitivityDown();
  // Joystick after keys (or none chosen yet), keys after joystick.
  void OnControlScheme();
  // Writes the stored values into the labels.
  void Refresh();

  static std::string VolumeCaption(float volume);
  static std::string SensitivityCaption(float sensitivity);
  static std::string SchemeCaption(const std::string& stored);

  static void Register(engine::TypeRegistry& types);

 private:
  void OptionsChanged();

  std::vector<engine::Ref<engine::GameObject>> reopen_;
};

}  // namespace game
