// The link button: which link each system opens, links handed over as content gives them,
// and the engine's link opening when no handler is installed.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/Platform.h"
#include "engine/runtime/testing/RecordingLinks.h"
#include "tests/game/menu/MenuSceneSupport.h"

namespace menu_tests {
namespace {

using engine::Platform;

const std::string kAndroidLink = "market://details?id=com.kestrova.flight";
const std::string kIOSLink = "itms-apps://apps.apple.com/app/id1500000000";

// One system and the exact list of links a press must hand over. An empty list means nothing goes
// out, while a list holding one empty string means an empty link did go out.
struct LinkCase {
  const char* name;
  Platform platform;
  std::string linkAndroid;
  std::vector<std::string> opened;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure.
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class LinkButton : public MenuSceneTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkButton, OpensTheLinkOfTheSystem) {
  const LinkCase& c = GetParam();
  // Created before the scene loads, so the system is already chosen when the button's components
  // start.
  engine::testing::RecordingLinks links(c.platform);
  // Both links are set in every case, so picking the wrong one shows up in the recorded list.
  Load({Node("Rate", json::array({Comp("Button"), Comp("OpenLink", {{"linkAndroid", c.linkAndroid},
                                                                    {"linkIOS", kIOSLink}})}))});
  ASSERT_TRUE(Click("Rate"));
  EXPECT_EQ(links.Opened(), c.opened);
  EXPECT_EQ(t->log().Count(engine::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(OpenLink, LinkButton,
                         testing::Values(LinkCase{"Android", Platform::Android, kAndroidLink, {kAndroidLink}},
                                         LinkCase{"IOS", Platform::IOS, kAndroidLink, {kIOSLink}},
                                         LinkCase{"Desktop", Platform::Desktop, kAndroidLink, {}},
                                         LinkCase{"EmptyLinkGoesOutUnchanged", Platform::Android, "", {""}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkOpening, WithoutAHandlerTheLinkIsLoggedAndDropped) {
  engine::LogCapture log;
  // The call returns the handler it replaces. That one goes back before the checks, so a failed
  // check cannot leave later tests in this process without it.
  const auto previous = engine::platform::SetLinkHandler({});
  engine::platform::OpenURL(kAndroidLink);
  engine::platform::SetLinkHandler(previous);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, kAndroidLink));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace menu_tests
