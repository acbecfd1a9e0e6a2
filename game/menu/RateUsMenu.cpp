/*
 * Runs the rating prompt through the settings store: a star tap writes the rating, and the yes
 * button reads it back to choose between going on, refusing and waiting. Awake wires the two
 * buttons, while OnEnable and OnDisable switch the stars' touch handling along with the prompt.
 * Each answer that finishes ends in CloseRateUs, which deactivates the object.
 */
#include "game/menu/RateUsMenu.h"

#include "engine/app/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Platform.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/profile/StoredKeys.h"

namespace game {
namespace {

constexpr int kGoodRating = 4;

}  // namespace

void RateUsMenu::Awake() {
  // The listeners hold a checked handle: a button that outlives the prompt reports a missing
  // object instead of calling into freed memory.
  engine::Ref<RateUsMenu> self(this);
  yesButton->onClick.AddListener([self] { self->RateUsYes(); });
  noButton->onClick.AddListener([self] { self->RateUsNo(); });
}

void RateUsMenu::OnEnable() {
  SetStarRaycast(true);
}

void RateUsMenu::OnDisable() {
  SetStarRaycast(false);
  // Index 0 has no star before it, so all of them return to the empty picture; the stored rating
  // is untouched.
  Highlight(0);
}

std::vector<engine::Image*> RateUsMenu::StarImages() const {
  std::vector<engine::Image*> images;
  images.reserve(stars.size());
  for (const auto& star : stars) {
    engine::GameObject* obj = star.get();
    engine::Image* image = obj != nullptr ? obj->GetComponent<engine::Image>() : nullptr;
    // A missing star still takes a slot, so position i in the result stays star i, which Highlight
    // counts on.
    images.push_back(image);
  }
  return images;
}

// Highlight(3) fills positions 0, 1 and 2, so a star's number counted from 1 lights that star and
// those before it.
void RateUsMenu::Highlight(int index) {
  const auto images = StarImages();
  for (size_t i = 0; i < images.size(); ++i)
    if (images[i] != nullptr) images[i]->sprite = static_cast<int>(i) < index ? star_full : star_null;
}

void RateUsMenu::RateStar(int s) {
  engine::settings().SetInt(keys::UserRatedUs, s);
}

void RateUsMenu::RateUsYes() {
  auto& store = engine::settings();
  const int rating = store.GetInt(keys::UserRatedUs);
  if (rating == 0) return;  // no star tapped yet
  // A stored 3 ends here as a refusal, with no store page and RateUs_AppStore left unset; a stored
  // 4 goes on.
  if (rating < kGoodRating) {
    RateUsNo();
    return;
  }
  engine::log::Error("Oppened LINK -- stars: {}", rating);
  if (engine::platform::Current() == engine::Platform::Android) engine::platform::OpenURL(googlePlayLink);
  store.SetInt(keys::RateUs, 1);
  store.SetInt(keys::RateUs_AppStore, 1);
  CloseRateUs();
}

void RateUsMenu::RateUsNo() {
  engine::log::Error("Oppened Not Link");
  // Only RateUs is marked; a rating tapped before the refusal stays in the store.
  engine::settings().SetInt(keys::RateUs, 1);
  CloseRateUs();
}

void RateUsMenu::CloseRateUs() {
  gameObject().SetActive(false);
}

void RateUsMenu::SetStarRaycast(bool status) {
  for (engine::Image* image : StarImages())
    if (image != nullptr) image->raycastTarget = status;
}

void RateUsMenu::Register(engine::TypeRegistry& types) {
  types.Component<RateUsMenu>("RateUsMenu")
      .Field("googlePlayLink", &RateUsMenu::googlePlayLink)
      .Field("yesButton", &RateUsMenu::yesButton)
      .Field("noButton", &RateUsMenu::noButton)
      .Field("stars", &RateUsMenu::stars)
      .Field("star_full", &RateUsMenu::star_full)
      .Field("star_null", &RateUsMenu::star_null)
      .Operation("Highlight", &RateUsMenu::Highlight)
      .Operation("RateStar", &RateUsMenu::RateStar)
      .Operation("RateUsYes", &RateUsMenu::RateUsYes)
      .Operation("RateUsNo", &RateUsMenu::RateUsNo)
      .Operation("CloseRateUs", &RateUsMenu::CloseRateUs)
      .Operation("SetStarRaycast", &RateUsMenu::SetStarRaycast);
}

}  // namespace game
