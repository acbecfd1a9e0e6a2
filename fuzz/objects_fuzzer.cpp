// Content brought to life: a template or a scene from one content file (see content_fuzzer)
// put into the running game as Instantiate does, run for a few frames and destroyed again.
// The runtime contains what a component throws and logs it; a crash or a sanitizer report is
// a finding, as is an error of another kind from the loader.
#include "engine/app/Engine.h"
#include "engine/runtime/Errors.h"
#include "fuzz/support/ContentInput.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

constexpr int kFrames = 3;

void DestroyEverything(engine::Engine& rt) {
  for (engine::Scene* scene : {&rt.runtime().activeScene(), &rt.runtime().persistentScene()})
    for (const auto& root : std::vector(scene->roots())) rt.runtime().Destroy(root.get());
  rt.Frame(1.0 / 60.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine& rt = fuzz::GameRuntime();
  static fuzz::ContentInput input(rt);
  std::vector<std::shared_ptr<engine::GameObject>> roots;
  try {
    roots = input.Load(data, size);
  } catch (const engine::ContentError& e) {
    fuzz::Refused("objects", e.what());
    return 0;
  } catch (const std::exception& e) {
    fuzz::UnexpectedError("objects", e);
    return 0;
  }
  if (roots.empty()) return 0;
  try {
    for (auto& root : roots) rt.runtime().AddTree(std::move(root), nullptr);
    rt.RunFrames(kFrames);
    DestroyEverything(rt);
  } catch (const std::exception& e) {
    fuzz::UnexpectedError("objects", e);
  }
  return 0;
}
