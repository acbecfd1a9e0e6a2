/*
 * Supplies the journal and the content that the runtime tests share. A ContentFolder writes scenes
 * and templates as JSON files, ProbeNode builds the objects in them, and ProbeOptions starts a
 * runtime on that folder with the probe types registered.
 */
#include "tests/engine/runtime/Probe.h"

#include <fstream>

namespace runtime_tests {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

ContentFolder::ContentFolder() {
  // The journal outlives a single test, so each new folder empties it. Make the folder before
  // anything that should be recorded.
  Journal().clear();
}

void ContentFolder::Write(const std::string& path, const nlohmann::json& doc) {
  const auto file = temp_.path() / (path + ".json");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << doc.dump(2);
}

void ContentFolder::Scenes(const std::vector<nlohmann::json>& objectLists) {
  nlohmann::json list = nlohmann::json::array();
  for (size_t i = 0; i < objectLists.size(); ++i) {
    const std::string path = "scenes/S" + std::to_string(i);
    // The position in the list becomes the build index: the second entry is written as scenes/S1
    // and loaded with index 1.
    Write(path, {{"scene", {{"objects", objectLists[i]}}}});
    list.push_back(path);
  }
  Write("scenes/BuildSettings", {{"scenes", list}});
}

testing_support::TestRuntimeOptions ProbeOptions(const ContentFolder& content) {
  testing_support::TestRuntimeOptions o;
  o.assetsRoot = content.root();
  o.registerTypes = [](engine::TypeRegistry& types) {
    Probe::Register(types);
    EarlyProbe::Register(types);
  };
  return o;
}

nlohmann::json ProbeNode(const std::string& name, const std::string& label, nlohmann::json extra) {
  nlohmann::json node = {
      {"name", name},
      {"components", nlohmann::json::array({{{"type", "Probe"}, {"fields", {{"label", label}}}}})}};
  // A key in extra replaces one of the same name, so passing "components" drops the default Probe.
  for (auto& [k, v] : extra.items()) node[k] = v;
  return node;
}

}  // namespace runtime_tests
