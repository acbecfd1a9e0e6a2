// The placement names the ad service is sent: each value's name exactly as the service's
// setup spells it (the misspelt "AD_X2MISIONFINISH" included), and none for other values.
#include <gtest/gtest.h>

#include <string_view>

#include "game/services/Ads.h"

namespace flight_ui_tests {
namespace {

struct PlacementCase {
  int value;
  std::string_view name;
};

class AdPlacements : public testing::TestWithParam<PlacementCase> {};

TEST_P(AdPlacements, NameTheServicePlacement) {
  EXPECT_EQ(game::AdName(static_cast<game::ads>(GetParam().value)), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Ads, AdPlacements,
                         testing::Values(PlacementCase{0, "AD_DAILY"}, PlacementCase{1, "AD_RETRY"},
                                         PlacementCase{2, "AD_X2MISIONFINISH"},
                                         PlacementCase{3, "INT_GOTOMENU"}, PlacementCase{4, "INT_10MINUTE"},
                                         PlacementCase{5, "BANNER_TOP"}, PlacementCase{6, ""},
                                         PlacementCase{-1, ""}));

}  // namespace
}  // namespace flight_ui_tests
