#pragma once
// A component that writes every lifecycle call it gets into a shared journal, and a small
// content folder the runtime tests build their scenes and templates in.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeRegistry.h"
#include "tests/support/TestRuntime.h"

namespace runtime_tests {

std::vector<std::string>& Journal();

class Probe : public engine::Component {
 public:
  std::string label;
  std::string throwIn;  // a hook name that throws, to check containment
  engine::Ref<engine::GameObject> other;
  int updates = 0;
  int fixedUpdates = 0;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    ++fixedUpdates;
    if (throwIn == "FixedUpdate") throw std::runtime_error("boom in FixedUpdate");
  }
  void Update() override {
    ++updates;
    if (throwIn == "Update") throw std::runtime_error("boom in Update");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Poke() { Note("Poke"); }
  void PokeWith(int n) { Note("Poke" + std::to_string(n)); }

  static void Register(engine::TypeRegistry& types) {
    types.Component<Probe>("Probe")
        .Field("label", &Probe::label)
        .Field("throwIn", &Probe::throwIn)
        .Field("other", &Probe::other)
        .Operation("Poke", &Probe::Poke)
        .Operation("PokeWith", &Probe::PokeWith);
  }

 private:
  void Note(const std::string& hook) {
    Journal().push_back(label + ":" + hook);
    if (hook == throwIn) throw std::runtime_error("boom in " + hook);
  }
};

// Runs before the default order in every phase.
class EarlyProbe : public Probe {
 public:
  static void Register(engine::TypeRegistry& types) {
    types.Component<EarlyProbe>("EarlyProbe").Inherit(types.Get<Probe>()).ExecutionOrder(-10);
  }
};

// A content folder of its own: write files, then start a runtime on it.
class ContentFolder {
 public:
  ContentFolder();
  void Write(const std::string& path, const nlohmann::json& doc);
  // Scenes in build order; each entry is the list of root objects.
  void Scenes(const std::vector<nlohmann::json>& objectLists);
  const std::filesystem::path& root() const { return temp_.path(); }

 private:
  testing_support::TempFolder temp_;
};

testing_support::TestRuntimeOptions ProbeOptions(const ContentFolder& content);

// {"name": name, "components": [{"type": "Probe", "fields": {"label": label}}], ...extra}
nlohmann::json ProbeNode(const std::string& name, const std::string& label,
                         nlohmann::json extra = nlohmann::json::object());

}  // namespace runtime_tests
