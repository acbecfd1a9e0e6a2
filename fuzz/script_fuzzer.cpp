// The input-script loader (--input-script FILE): a script read from its file, then played
// on an Input with the game's own axes and buttons, every step applied over a few frames. A
// refused script (the line named in the error) and an ArgumentError from Input for a name
// it does not define are the expected answers; anything else is a finding.
#include <string>

#include "apps/kestrova/InputScript.h"
#include "engine/input/Input.h"
#include "engine/runtime/Errors.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

void Play(app::InputScript& script, engine::Input& input) {
  const long long last = script.input.lastFrame();
  for (long long frame : {0LL, 1LL, last / 2, last}) {
    input.BeginFrame(1.f / 60.f);
    script.input.Apply(input, frame);
    script.TouchesAt(frame);
    script.ScreenshotsAt(frame);
  }
  if (!script.input.done()) fuzz::Finding("script", "steps left after the last frame");
}

// The game's axes and buttons, read once; each input plays on a fresh copy.
const engine::Input& DefinedInput() {
  static const engine::Input defined = [] {
    engine::Input input;
    input.LoadDefinitions((fuzz::RepositoryAssets() / "config/input.json").string());
    return input;
  }();
  return defined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto file = fuzz::ScratchFolder() / "input.script";
  fuzz::WriteBytes(file, data, size);
  std::string error;
  std::optional<app::InputScript> script = app::LoadInputScript(file, error);
  if (!script) {
    if (error.empty()) fuzz::Finding("script", "a script refused without a reason");
    fuzz::Refused("script", error);
    return 0;
  }
  engine::Input input = DefinedInput();
  try {
    Play(*script, input);
  } catch (const engine::ArgumentError& e) {
    fuzz::Refused("script", e.what());
  } catch (const std::exception& e) {
    fuzz::UnexpectedError("script", e);
  }
  return 0;
}
