#pragma once
// Resource paths of the networked templates, "NetTemplates" joined with each name.
#include <string>

namespace game::net_paths {

inline constexpr const char* kFolder = "NetTemplates";

inline std::string Join(const char* name) {
  return std::string(kFolder) + "/" + name;
}
inline std::string PlayerManager() {
  return Join("PlayerManager");
}
inline std::string NetPlane() {
  return Join("NetPlane");
}

}  // namespace game::net_paths
