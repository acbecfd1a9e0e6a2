#pragma once
// Spaces out joined-up names for display: "SkyTruck" reads "Sky Truck", "AirbusA320" reads
// "Airbus A320". Plane names are stored joined up; the hangar shows them split.
#include <string>
#include <string_view>

namespace game {

class SplitCamelCaseExtension {
 public:
  // Two passes over the text (UTF-8), each replacing every match from left to right:
  //   1. a space between a non-lowercase character and a following non-lowercase character
  //      with a lowercase letter after it (a run of capitals from the word after it);
  //   2. a space between a lowercase letter and any following non-lowercase character.
  // Lowercase means the Unicode category Ll; digits, spaces and punctuation are not lowercase.
  static std::string SplitCamelCase(std::string_view str);
};

}  // namespace game
