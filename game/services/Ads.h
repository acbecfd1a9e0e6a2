#pragma once
// The ad placements of the game. An enumerator's name is also the placement name the ad
// service receives, so the names are spelled exactly as the service's setup knows them.
#include <cstdint>
#include <string_view>

namespace game {

enum class ads : std::int32_t {
  AD_DAILY = 0,           // rewarded: the menu's daily bonus
  AD_RETRY = 1,           // rewarded
  AD_X2MISIONFINISH = 2,  // rewarded: double rewards, fast travel
  INT_GOTOMENU = 3,       // interstitial
  INT_10MINUTE = 4,       // interstitial
  BANNER_TOP = 5,         // banners: only ever a placement name
};

// The placement name of a value ("BANNER_TOP"); empty for a value outside the enumeration.
constexpr std::string_view AdName(ads placement) {
  switch (placement) {
    case ads::AD_DAILY:
      return "AD_DAILY";
    case ads::AD_RETRY:
      return "AD_RETRY";
    case ads::AD_X2MISIONFINISH:
      return "AD_X2MISIONFINISH";
    case ads::INT_GOTOMENU:
      return "INT_GOTOMENU";
    case ads::INT_10MINUTE:
      return "INT_10MINUTE";
    case ads::BANNER_TOP:
      return "BANNER_TOP";
  }
  return {};
}

}  // namespace game
