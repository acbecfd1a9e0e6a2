// The content loader: one file of content (an asset record, a template or a scene) beside the
// game's real content, read and checked against the game's types and then built into objects,
// as Resources and ObjectLoader do for the game. A ContentError is the expected answer to bad
// content; a crash, a sanitizer report or any other error is a finding.
#include "engine/app/Engine.h"
#include "engine/runtime/Errors.h"
#include "fuzz/support/ContentInput.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ContentInput input(fuzz::GameRuntime());
  try {
    input.Load(data, size);
  } catch (const engine::ContentError& e) {
    fuzz::Refused("content", e.what());
  } catch (const std::exception& e) {
    fuzz::UnexpectedError("content", e);
  }
  return 0;
}
