// A number no float or double can hold, anywhere in content or configuration, is a load error
// that names the file and the entry, like every other content fault.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/assets/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/ContentJson.h"
#include "engine/services/ServiceConfig.h"
#include "tests/engine/runtime/Probe.h"

namespace runtime_tests {
namespace {

using testing_support::TestRuntime;

// The parent folder is made first, since an output stream creates a file but no directories.
// Binary mode keeps the text byte for byte.
void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// One faulty file: the text is written to the path, and load is the call that has to fail on it.
// The entry holds the place and the reason together, so a message with only one of them does not
// match.
struct NumberCase {
  const char* what;
  const char* path;  // under the content folder
  std::string text;
  std::function<void(TestRuntime&, const std::filesystem::path& root)> load;
  const char* entry;  // what the message must name besides the file
};

std::vector<NumberCase> Cases() {
  const auto loadAsset = [](TestRuntime& t, const std::filesystem::path&) {
    t.engine().resources().Load("Properties/Test-Engine");
  };
  // Field values are read when a template is built.
  const auto loadTemplate = [](TestRuntime& t, const std::filesystem::path&) {
    t.rt().Instantiate(t.engine().resources().RequireTemplate("Big"));
  };
  const auto loadInput = [](TestRuntime& t, const std::filesystem::path& root) {
    t.engine().input().LoadDefinitions((root / "config/input.json").string());
  };
  const auto loadPhysics = [](TestRuntime& t, const std::filesystem::path&) {
    engine::LoadPhysicsSettings(t.engine().resources());
  };
  const auto loadServices = [](TestRuntime&, const std::filesystem::path& root) {
    engine::services::LoadServiceConfig(root);
  };
  // Leaves four brackets open after "fields", so each row that uses it adds the fields object and
  // then closes with }]}}.
  const std::string slider = R"({"template": {"name": "A", "components": [{"type": "Slider", "fields": )";
  // 1e999 is beyond a double, whose limit is about 1.8e308, so the parser itself reports it under
  // the full path in the file. 1e39 fits a double but not a float, whose limit is about 3.4e38; it
  // parses, and the error comes when the field is set, named by component and field instead.
  return {
      {"plane parameters", "Properties/Test-Engine.json",
       R"({"type": "PlaneParameters", "fields": {"seatCapacity": 12, "fuelCapacity": 1e999}})", loadAsset,
       "fields.fuelCapacity: number overflow parsing '1e999'"},
      {"template field", "Big.json", slider + R"({"maxValue": -1e999}}]}})", loadTemplate,
       "template.components[0].fields.maxValue: number overflow parsing '-1e999'"},
      {"template field beyond a float", "Big.json", slider + R"({"maxValue": 1e39}}]}})", loadTemplate,
       "Slider.maxValue: number out of range: 1e+39"},
      {"input axis", "config/input.json",
       R"({"axes": [{"name": "Roll", "positive": ["x"], "deadZone": 0.1}, {"name": "Yaw", "sensitivity": 1e999}]})",
       loadInput, "axes[1].sensitivity: number overflow parsing '1e999'"},
      {"physics gravity", "config/physics.json", R"({"gravity": [0, 1e999, 0]})", loadPhysics,
       "gravity[1]: number overflow parsing '1e999'"},
      {"service settings", "config/services.json", R"({"ads": {"houseAds": {"interstitialSeconds": 1e999}}})",
       loadServices, "ads.houseAds.interstitialSeconds: number overflow parsing '1e999'"},
  };
}

TEST(ContentNumbers, TooLargeForADoubleNamesTheFileAndTheEntry) {
  for (const NumberCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    ContentFolder content;
    content.Scenes({nlohmann::json::array()});
    // The runtime is built before the bad file is written and outside the try block, so the error
    // caught below can come only from the load call.
    TestRuntime t(ProbeOptions(content));
    const auto file = content.root() / c.path;
    WriteText(file, c.text);
    try {
      c.load(t, content.root());
      ADD_FAILURE() << "loaded without an error";
    } catch (const engine::ContentError& e) {
      const std::string msg = e.what();
      // The colon and space after the path pin the file as the prefix of a reason, not just a name
      // somewhere in the text.
      EXPECT_NE(msg.find(file.string() + ": "), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.entry), std::string::npos) << msg;
    }
  }
}

TEST(ContentJson, SyntaxErrorsAndDeepNestingNameTheEntry) {
  struct Case {
    std::string text;
    const char* message;
  };
  // Places count from zero: the broken "tru" sits in the third element of a, hence a[2].b. A bare
  // number has no key or index to name, so it is reported as the top level.
  const Case cases[] = {
      {R"({"a": [1, 2, {"b": tru}]})", "f.json: not valid JSON at a[2].b: "},
      {std::string(5000, '[') + std::string(5000, ']'), "f.json: [0][0]"},
      {R"({"a": 1e400})", "f.json: a: number overflow parsing '1e400'"},
      {"1e999", "f.json: (top level): number overflow"},
  };
  for (const Case& c : cases) {
    // The nested case is 10000 brackets long, so the trace shows only its start.
    SCOPED_TRACE(c.text.substr(0, 40));
    try {
      engine::ParseContentJson(c.text, "f.json");
      ADD_FAILURE() << "parsed without an error";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << std::string(e.what()).substr(0, 200);
    }
  }
  // The table checks one piece of the message per case, so the depth limit in the same message is
  // checked here. No failure is added for a missing throw, because the table already covers this
  // input.
  try {
    engine::ParseContentJson(std::string(5000, '[') + std::string(5000, ']'), "f.json");
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("nested deeper than 200 levels"), std::string::npos);
  }
  // What parses stays exactly what the library makes of it.
  const std::string good = R"({"b": [1, 2.5, "x", null, true, {"c": {}}], "a": -3})";
  // The sample mixes integers, a fraction, a string, null, a boolean, an empty object and a
  // negative number.
  EXPECT_EQ(engine::ParseContentJson(good, "f.json"), nlohmann::json::parse(good));
}

}  // namespace
}  // namespace runtime_tests
