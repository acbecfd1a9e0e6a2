// The command line: the input split at NUL bytes into arguments, parsed as the game parses
// argv. A malformed command line must be refused with a reason; an accepted one must hold
// values the game can start with.
#include <string>
#include <vector>

#include "apps/kestrova/CommandLine.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// An empty input is an empty command line; each NUL starts another argument.
std::vector<std::string> Arguments(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back().push_back(static_cast<char>(data[i]));
  }
  return args;
}

void Check(bool holds, const char* what) {
  if (!holds) fuzz::Finding("cmdline", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::optional<app::CommandLine> cl = app::ParseCommandLine(Arguments(data, size), error);
  if (!cl) {
    Check(!error.empty(), "a command line refused without a reason");
    fuzz::Refused("cmdline", error);
    return 0;
  }
  Check(cl->frames >= -1, "a negative frame count other than -1 (run until the game quits)");
  Check(cl->scene >= 0, "a negative scene index");
  Check(cl->width >= 1 && cl->width <= 16384 && cl->height >= 1 && cl->height <= 16384,
        "a window size outside 1..16384");
  Check(cl->screenshot.empty() || cl->frames >= 0, "a screenshot without a last frame");
  Check(!cl->sceneGiven || cl->scene >= 0, "a scene given without its index");
  return 0;
}
