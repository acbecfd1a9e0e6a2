#pragma once
// The rating prompt: the player taps a star (1..5), then "yes" or "no". A good rating (4 or
// more) sends an Android player to the store page; any answer marks the prompt as done and
// closes it. The stars take touches only while the prompt is shown and read empty each time
// it opens again; the last tapped star stays stored.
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

class RateUsMenu : public engine::Component {
 public:
  std::string googlePlayLink;
  engine::Ref<engine::Button> yesButton;
  engine::Ref<engine::Button> noButton;
  std::vector<engine::Ref<engine::GameObject>> stars;  // each carries an Image
  std::string star_full;                               // picture by resource path
  std::string star_null;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Stars before index (from 0) show the full picture, the rest the empty one.
  void Highlight(int index);
  // Stores the tapped star as the player's rating.
  void RateStar(int s);
  // Acts on the stored rating: 4 or more opens the store page (Android), marks the prompt
  // done and closes it; another non-zero rating is a "no"; none yet keeps the prompt open.
  void RateUsYes();
  void RateUsNo();
  void CloseRateUs();
  void SetStarRaycast(bool status);

  static void Register(engine::TypeRegistry& types);

 private:
  // The Image of each star; nullptr for a star that is missing or carries none (skipped).
  std::vector<engine::Image*> StarImages() const;
};

}  // namespace game
