#pragma once
// Faults the fuzzers find that are known and being fixed. With KESTROVA_FUZZ_KNOWN=tolerate
// the targets let exactly these pass, so the short run in CI fails only on something new.
// The undefined behaviour among them (the overflowing reward and script-frame sums) is
// listed in fuzz/known-issues.supp instead. Remove each entry once its fix is in.
#include <cstddef>
#include <cstdint>
#include <exception>

namespace fuzz::known {

// A number such as 1e999 in content or a profile file ends the load with nlohmann's bare
// "number overflow" error, naming neither the file nor the entry.
bool IsNumberOverflow(const std::exception& e);

// Deeply nested "children" overflow the stack in ObjectLoader::ParseNode. Inputs nested deeper
// than any real content (JSON depth over 64) are skipped while that is being fixed.
bool NestsTooDeep(const uint8_t* data, size_t size);

}  // namespace fuzz::known
