/*
 * Decides when the hints come up, fills them in for the chosen scheme and stores that they were
 * closed. Update checks Due, calls Show, then watches for the dismiss input while the window is
 * active. The shown_ flag lives only as long as this component and is set on opening, while the
 * stored flag is written by Dismiss, so hints left open when a flight ends are due again on the
 * next.
 */
#include "game/hud/FirstFlightHints.h"

#include "engine/app/Engine.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/hud/InGameUIHandler.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/StoredKeys.h"

namespace game {
namespace {

constexpr std::string_view kTrim =
    "Trim: Trim Up / Dn buttons, End / Home - trim until the nose holds level\n";
// The career's: its jobs wait at the blue gate, and every job ends on a runway.
constexpr std::string_view kCareer =
    "Gear: Gear button or G - put it down before you land\n"
    "Roll into the blue gate for jobs";
// A level mission's: a course of rings in the air, flown against the clock.
constexpr std::string_view kLevel =
    "Rings: fly through all 8, then through the green finish gate\n"
    "Next ring: the green marker over it, or the green arrow at the edge\n"
    "Clock: finish before the time beside the ring count runs out";

bool SchemeChosen(const std::string& scheme) {
  return scheme == input_scheme::JOYSTICK || scheme == input_scheme::KEYS;
}

}  // namespace

std::string FirstFlightHints::HintsFor(std::string_view scheme, bool levelMission) {
  std::string lines = "Throttle: the slider at the right, or + / -\n";
  // Any scheme other than JOYSTICK gets the button and arrow lines; Due lets only JOYSTICK and
  // KEYS through to Show.
  if (scheme == input_scheme::JOYSTICK) {
    lines +=
        "Pitch: drag the stick up to dive, down to climb\n"
        "Roll: drag the stick left or right\n";
  } else {
    lines +=
        "Pitch: Nose Up / Nose Dn buttons, or the Down / Up arrows\n"
        "Roll: Roll L / Roll R buttons, or the Left / Right arrows\n";
  }
  lines += "Yaw: Yaw L / Yaw R buttons, or Q / E\n";
  lines += kTrim;
  lines += levelMission ? kLevel : kCareer;
  return lines;
}

bool FirstFlightHints::Due() const {
  if (shown_) return false;
  if (!SchemeChosen(engine::settings().GetString(keys::INPUT))) return false;
  // Not over the scheme's choice, a pause menu or a dialog that is up.
  const InGameUIHandler* h = hud.get();
  // Without a HUD or a selection window there is nothing to wait for, so the hints are due.
  return h == nullptr || !h->InputSelectionWindow || !h->InputSelectionWindow->activeInHierarchy();
}

bool FirstFlightHints::Waiting() const {
  if (window && window->activeInHierarchy()) return true;
  // Due does not look at the stored flag, which Update copies into shown_. Checking it here keeps
  // a caller that asks before the first Update from waiting for hints already seen.
  return Due() && engine::settings().GetInt(options::FirstFlightHintsShown) == 0;
}

void FirstFlightHints::Update() {
  // Seen on an earlier flight: nothing more to look at in this one.
  if (!shown_ && engine::settings().GetInt(options::FirstFlightHintsShown) != 0) shown_ = true;
  if (Due()) Show();
  if (!window || !window->activeSelf()) return;
  const engine::Input& in = engine::input();
  // Return counts only where HintsDismiss is not defined; otherwise the named button alone
  // decides.
  if (in.HasButton("HintsDismiss") ? in.GetButtonDown("HintsDismiss") : in.GetKeyDown("return")) Dismiss();
}

void FirstFlightHints::Show() {
  // Set even when no window is assigned, so Due turns false and Update does not come back here
  // each frame.
  shown_ = true;
  auto& store = engine::settings();
  if (auto* t = body.get())
    t->text = HintsFor(store.GetString(keys::INPUT), store.GetInt(keys::MissionTypeGame) != 0);
  if (window) window->SetActive(true);
}

void FirstFlightHints::Dismiss() {
  // Dismiss is also a registered operation that can be called without Show, so it sets the flag
  // itself.
  shown_ = true;
  if (window) window->SetActive(false);
  engine::settings().SetInt(options::FirstFlightHintsShown, 1);
}

void FirstFlightHints::Register(engine::TypeRegistry& types) {
  types.Component<FirstFlightHints>("FirstFlightHints")
      .Field("hud", &FirstFlightHints::hud)
      .Field("window", &FirstFlightHints::window)
      .Field("body", &FirstFlightHints::body)
      .Operation("Dismiss", &FirstFlightHints::Dismiss);
}

}  // namespace game
