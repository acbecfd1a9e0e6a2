#pragma once
// The system the app runs on, and the system's link handler (the browser or the store app).
// The build target fixes the system; tests set it to try the phone paths on a desktop. A
// window or phone backend installs the link handler; without one a link is logged and dropped.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class Platform { Desktop, Android, IOS };

namespace platform {

using LinkHandler = std::function<void(const std::string& url)>;

// The system the app runs on: the build target's unless SetCurrent changed it.
Platform Current();
// Makes the app act as if it ran on p. Returns the one it replaces.
Platform SetCurrent(Platform p);

// Hands the link to the system's link handler as it is (an empty one too).
void OpenURL(std::string_view url);
// Installs the handler; an empty one means none. Returns the one it replaces.
LinkHandler SetLinkHandler(LinkHandler handler);

// "Desktop", "Android", "IOS".
const char* Name(Platform p);

// How long the screen may stay idle before the device dims and locks it, in seconds;
// kNeverSleep keeps it on while the game runs, kSystemSetting leaves it to the device.
inline constexpr int kNeverSleep = -1;
inline constexpr int kSystemSetting = -2;
void SetSleepTimeout(int seconds);
int SleepTimeout();

}  // namespace platform
}  // namespace engine
