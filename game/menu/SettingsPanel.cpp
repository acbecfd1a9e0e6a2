/*
 * Changes one stored option per button press and then rewrites the labels from the stored values,
 * so the window keeps no copy of its own. Pitch and sensitivity changes also go through
 * OptionsChanged, which tells the plane's input; volume changes only need the labels. Open and
 * Close share reopen_, the list of windows that Open hid and Close must bring back.
 */
#include "game/menu/SettingsPanel.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/flight/PilotInput.h"
#include "game/hud/InGameUIHandler.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/StoredKeys.h"

namespace game {
namespace {

// Rounds to the nearest whole percent: 0.746 gives 74.6 and reads "75%", where the cast alone
// would cut it to 74.
std::string Percent(float share) {
  return std::to_string(static_cast<int>(std::lround(share * 100.f))) + "%";
}

}  // namespace

std::string SettingsPanel::VolumeCaption(float volume) {
  return "Volume " + Percent(volume);
}

std::string SettingsPanel::SensitivityCaption(float sensitivity) {
  return "Sensitivity " + Percent(sensitivity);
}

// A stored value that is neither of the two known schemes reads as not chosen.
std::string SettingsPanel::SchemeCaption(const std::string& stored) {
  if (stored == input_scheme::JOYSTICK) return "Controls: Joystick";
  if (stored == input_scheme::KEYS) return "Controls: Buttons";
  return "Controls: not chosen";
}

void SettingsPanel::Open() {
  reopen_.clear();
  for (const auto& window : covered) {
    // A window that is already hidden is not remembered, so Close does not bring up one the player
    // had not opened.
    if (!window || !window->activeSelf()) continue;
    reopen_.push_back(window);
    window->SetActive(false);
  }
  gameObject().SetActive(true);
  // The labels are filled on each opening, which picks up options changed while the window was
  // closed.
  Refresh();
}

void SettingsPanel::Close() {
  gameObject().SetActive(false);
  // Each handle is tested again because a window may have been destroyed while the settings were
  // open. Emptying the list afterwards means a second Close shows nothing again.
  for (const auto& window : reopen_)
    if (window) window->SetActive(true);
  reopen_.clear();
}

// Each label is optional: one that is not assigned is skipped and the others are still written.
void SettingsPanel::Refresh() {
  if (auto* t = volumeText.get()) t->text = VolumeCaption(options::Volume());
  if (auto* t = invertText.get())
    t->text = options::PitchInverted() ? "Invert pitch: On" : "Invert pitch: Off";
  if (auto* t = sensitivityText.get()) t->text = SensitivityCaption(options::Sensitivity());
  if (auto* t = schemeText.get()) t->text = SchemeCaption(engine::settings().GetString(keys::INPUT));
}

void SettingsPanel::OnVolumeUp() {
  options::SetVolume(options::Volume() + options::kVolumeStep);
  Refresh();
}

void SettingsPanel::OnVolumeDown() {
  options::SetVolume(options::Volume() - options::kVolumeStep);
  Refresh();
}

void SettingsPanel::OnInvertPitch() {
  options::SetPitchInverted(!options::PitchInverted());
  OptionsChanged();
}

void SettingsPanel::OnSensitivityUp() {
  options::SetSensitivity(options::Sensitivity() + options::kSensitivityStep);
  OptionsChanged();
}

void SettingsPanel::OnSensitivityDown() {
  options::SetSensitivity(options::Sensitivity() - options::kSensitivityStep);
  OptionsChanged();
}

void SettingsPanel::OnControlScheme() {
  // True means the joystick is the scheme to switch to: stored keys, or no known scheme, give
  // true, and a stored joystick gives false.
  const bool joystick = engine::settings().GetString(keys::INPUT) != input_scheme::JOYSTICK;
  if (InGameUIHandler* h = hud.get()) {
    // Shows that scheme's controls; they appear when the pause menu is left.
    h->OnInputType(joystick);
  } else {
    engine::settings().SetString(keys::INPUT, joystick ? input_scheme::JOYSTICK : input_scheme::KEYS);
  }
  // The caption is read from keys::INPUT, so in the flight scene it shows the new scheme only if
  // the HUD has stored it by now.
  Refresh();
}

// Call this after the option is stored: ApplyOptions takes no arguments, so the new value has to
// be in place already. Without a pilot only the labels change.
void SettingsPanel::OptionsChanged() {
  if (PilotInput* p = pilot.get()) p->ApplyOptions();
  Refresh();
}

void SettingsPanel::Register(engine::TypeRegistry& types) {
  using S = SettingsPanel;
  types.Component<S>("SettingsPanel")
      .Field("volumeText", &S::volumeText)
      .Field("invertText", &S::invertText)
      .Field("sensitivityText", &S::sensitivityText)
      .Field("schemeText", &S::schemeText)
      .Field("hud", &S::hud)
      .Field("pilot", &S::pilot)
      .Field("covered", &S::covered)
      .Operation("Open", &S::Open)
      .Operation("Close", &S::Close)
      .Operation("OnVolumeUp", &S::OnVolumeUp)
      .Operation("OnVolumeDown", &S::OnVolumeDown)
      .Operation("OnInvertPitch", &S::OnInvertPitch)
      .Operation("OnSensitivityUp", &S::OnSensitivityUp)
      .Operation("OnSensitivityDown", &S::OnSensitivityDown)
      .Operation("OnControlScheme", &S::OnControlScheme);
}

}  // namespace game
