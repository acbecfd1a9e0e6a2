// Widgets and the content loader: fields, references, bound calls and clear load errors.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/ObjectLoader.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Widgets.h"
#include "tests/engine/runtime/Probe.h"

namespace runtime_tests {
namespace {

using nlohmann::json;
using J = std::vector<std::string>;
using testing_support::TestRuntime;

// Builds an object with a single Button whose onClick holds the given calls. Each call names a
// target path, a component, a method and, if the method takes one, an arg. The JSON library reads
// a braced list of pairs that start with a string as an object, and other lists as arrays, so the
// extra pair of braces around the component makes "components" an array of one.
json ButtonNode(const std::string& name, const json& calls, bool interactable = true) {
  return {{"name", name},
          {"components",
           {{{"type", "Button"}, {"fields", {{"onClick", calls}, {"interactable", interactable}}}}}}};
}

// Loads a scene written by the test itself, then lets the test drive its widgets directly and read
// the effects from the journal that the Probe components write to.
class Widgets : public ::testing::Test {
 protected:
  // Runs one frame after loading, then empties the journal. What the probes wrote while waking up
  // is dropped, so a test can compare the journal with exactly what its own actions caused.
  void Load(const json& objects) {
    content_.Scenes({objects});
    t_ = std::make_unique<TestRuntime>(ProbeOptions(content_));
    t_->rt().LoadSceneNow(0);
    t_->Frames(1);
    Journal().clear();
  }
  // The path has to name an object in the active scene, because the result of Find is used at
  // once. A missing component shows up in the returned pointer.
  template <class T>
  T* On(const std::string& path) {
    return t_->rt().activeScene().Find(path)->GetComponent<T>();
  }
  ContentFolder content_;
  std::unique_ptr<TestRuntime> t_;
};

TEST_F(Widgets, ButtonRunsBoundCallsThenListenersAndRemoveAllKeepsTheBoundOnes) {
  Load(json::array(
      {ProbeNode("Target", "t"),
       ButtonNode(
           "Go",
           json::array(
               {{{"target", "Target"}, {"component", "Probe"}, {"method", "Poke"}},
                {{"target", "Target"}, {"component", "Probe"}, {"method", "PokeWith"}, {"arg", 3}}}))}));
  auto* button = On<engine::Button>("Go");
  button->onClick.AddListener([] { Journal().push_back("listener"); });
  EXPECT_TRUE(button->Click());
  // An entry is the probe's label and the method, followed by the argument if there is one, so the
  // second call leaves "t:Poke3". Calls bound in content run in their listed order, ahead of
  // listeners added in code.
  EXPECT_EQ(Journal(), (J{"t:Poke", "t:Poke3", "listener"}));
  Journal().clear();
  // Calls that came from the content are not listeners in this sense, so the next click still runs
  // both of them.
  button->onClick.RemoveAllListeners();
  button->Click();
  EXPECT_EQ(Journal(), (J{"t:Poke", "t:Poke3"}));
}

TEST_F(Widgets, HiddenOrNonInteractableButtonsIgnoreClicks) {
  Load(json::array(
      {ProbeNode("Target", "t"),
       ButtonNode("Off", json::array({{{"target", "Target"}, {"component", "Probe"}, {"method", "Poke"}}}),
                  false),
       ButtonNode("Hidden",
                  json::array({{{"target", "Target"}, {"component", "Probe"}, {"method", "Poke"}}}))}));
  // The object is hidden only after loading, so its bound call has been resolved like the other
  // one. Both buttons have a working Poke, which makes the empty journal proof that the clicks
  // were refused.
  t_->rt().activeScene().Find("Hidden")->SetActive(false);
  EXPECT_FALSE(On<engine::Button>("Off")->Click());
  EXPECT_FALSE(On<engine::Button>("Hidden")->Click());
  EXPECT_TRUE(Journal().empty());
}

TEST_F(Widgets, ACallOnADestroyedTargetIsContained) {
  Load(json::array(
      {ProbeNode("Target", "t"),
       ButtonNode("Go", json::array({{{"target", "Target"}, {"component", "Probe"}, {"method", "Poke"}}}))}));
  t_->rt().Destroy(t_->rt().activeScene().Find("Target"));
  // Lets a frame pass so that the target is really gone before the click.
  t_->Frames(1);
  // The click itself counts as accepted. The call that can't be made ends as an error in the log,
  // naming the event, rather than as an exception thrown at whoever clicked.
  EXPECT_TRUE(On<engine::Button>("Go")->Click());
  EXPECT_TRUE(t_->log().Contains(engine::LogLevel::Error, "Button.onClick"));
}

TEST_F(Widgets, SliderClampsToItsRangeAndReportsChanges) {
  Load(json::array(
      {{{"name", "Throttle"},
        {"components",
         {{{"type", "Slider"}, {"fields", {{"minValue", 0}, {"maxValue", 2.5}, {"value", 9}}}}}}}}));
  auto* s = On<engine::Slider>("Throttle");
  EXPECT_FLOAT_EQ(s->value(), 2.5f);  // content beyond the range is clamped too
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // Listeners receive the value after clamping, so -1 arrives as 0.
  s->SetValue(-1.f);
  s->SetValue(-2.f);  // already at the bottom: no change, no call
  s->SetValue(1.25f);
  EXPECT_EQ(seen, (std::vector<float>{0.f, 1.25f}));
  // The position within the range: 1.25 out of 0 to 2.5 is one half.
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
}

TEST(ImageWidget, FillAmountStaysWithinZeroToOne) {
  engine::Image img;
  // One value below the range, one inside it and one above. The image needs no scene or runtime
  // for this.
  for (auto [in, out] : std::vector<std::pair<float, float>>{{-0.5f, 0.f}, {0.25f, 0.25f}, {3.f, 1.f}}) {
    img.SetFillAmount(in);
    EXPECT_FLOAT_EQ(img.fillAmount(), out);
  }
}

TEST_F(Widgets, ReferencesResolveToObjectsAndComponentsAnywhereInTheTree) {
  // The template has to be on disk before Load places it. Its ref is written relative to the
  // template's own root, since the template can't know under which name it will be placed.
  content_.Write(
      "Kit", {{"template",
               {{"name", "Kit"},
                {"components",
                 {{{"type", "Probe"}, {"fields", {{"label", "kit"}, {"other", {{"ref", "Inner/Deep"}}}}}}}},
                {"children", {{{"name", "Inner"}, {"children", {{{"name", "Deep"}}}}}}}}}});
  // Holder comes first in the list yet points into Placed, a later entry whose children come from
  // the template. The reference can therefore be resolved only after that entry has been built.
  Load(json::array(
      {{{"name", "Holder"},
        {"components",
         {{{"type", "Probe"}, {"fields", {{"label", "h"}, {"other", {{"ref", "Placed/Inner"}}}}}}}}},
       {{"name", "Placed"}, {"template", "Kit"}, {"position", {1, 2, 3}}}}));
  auto* holder = On<Probe>("Holder");
  ASSERT_TRUE(holder->other);
  EXPECT_EQ(holder->other->Path(), "Placed/Inner");
  auto* kit = On<Probe>("Placed");
  ASSERT_TRUE(kit->other);
  // "Inner/Deep" was resolved below the placed object, which goes by the scene's name for it and
  // not by the template's "Kit".
  EXPECT_EQ(kit->other->Path(), "Placed/Inner/Deep");
  EXPECT_EQ(t_->rt().activeScene().Find("Placed")->transform().position(), engine::Vec3(1, 2, 3));
}

TEST(ContentErrors, NameTheFileAndTheBadEntry) {
  // The objects make up a whole scene with one mistake in it, and mustMention is a piece of text
  // the error has to contain, not the full message.
  struct Case {
    const char* what;
    json objects;
    const char* mustMention;
  };
  // The misspelt "lable" is the mistake being tested, so correcting it would make that scene load.
  // The two cases about operations include a real target, which leaves the method or its argument
  // as the thing that is wrong.
  const Case cases[] = {
      {"unknown type", json::array({{{"name", "A"}, {"components", {{{"type", "Nope"}}}}}}),
       "unknown component type 'Nope'"},
      {"unknown field",
       json::array({{{"name", "A"}, {"components", {{{"type", "Probe"}, {"fields", {{"lable", "x"}}}}}}}}),
       "Probe has no field 'lable'"},
      {"wrong value kind",
       json::array({{{"name", "A"}, {"components", {{{"type", "Probe"}, {"fields", {{"label", 3}}}}}}}}),
       "Probe.label: expected a string"},
      {"dangling ref",
       json::array({{{"name", "A"},
                     {"components", {{{"type", "Probe"}, {"fields", {{"other", {{"ref", "Gone/X"}}}}}}}}}}),
       "no object at 'Gone/X'"},
      {"unknown operation",
       json::array(
           {ProbeNode("T", "t"),
            ButtonNode("B", json::array({{{"target", "T"}, {"component", "Probe"}, {"method", "Jump"}}}))}),
       "Probe has no bindable operation 'Jump'"},
      {"missing argument",
       json::array(
           {ProbeNode("T", "t"),
            ButtonNode("B",
                       json::array({{{"target", "T"}, {"component", "Probe"}, {"method", "PokeWith"}}}))}),
       "needs an argument (int)"},
      {"unknown member", json::array({{{"name", "A"}, {"colour", "red"}}}), "unknown object member 'colour'"},
      {"unknown layer", json::array({{{"name", "A"}, {"layer", "Lava"}}}), "unknown layer \"Lava\""},
      {"missing template", json::array({{{"name", "A"}, {"template", "Nowhere"}}}),
       "no template at 'Nowhere'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ContentFolder content;
    content.Scenes({c.objects});
    TestRuntime t(ProbeOptions(content));
    // Caught by hand because the message matters as much as the type. It has to name the scene
    // file as well as the bad entry.
    try {
      t.rt().LoadSceneNow(0);
      ADD_FAILURE() << "loaded without an error";
    } catch (const engine::ContentError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("S0.json"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.mustMention), std::string::npos) << msg;
    }
  }
}

TEST(ContentErrors, ABrokenFileIsALoadErrorNotACrash) {
  ContentFolder content;
  content.Scenes({json::array()});
  const auto file = content.root() / "Broken.json";
  // The temporary stream closes at the end of the statement, so the cut-off JSON is on disk before
  // the load below.
  std::ofstream(file) << "{\"template\": {\"name\": ";
  TestRuntime t(ProbeOptions(content));
  // A file that exists but can't be read is an error, while a name with no file behind it just
  // gives null.
  EXPECT_THROW(t.engine().resources().LoadTemplate("Broken"), engine::ContentError);
  EXPECT_EQ(t.engine().resources().LoadTemplate("Missing"), nullptr);
  EXPECT_EQ(t.engine().resources().Load("Missing"), nullptr);
}

// Objects nested `depth` levels of "children" deep, each with a field, written as text: a
// tree this deep cannot go through the JSON library's own (recursive) writer.
std::string NestedObjects(int depth) {
  std::string text;
  // Writes depth + 1 objects, since N0 is the root: a depth of 2 gives N0, N1 and N2, the last
  // with an empty list of children. The second loop closes one list and one object for each of
  // them.
  for (int i = 0; i <= depth; ++i) {
    text += R"({"name": "N)" + std::to_string(i) +
            R"(", "components": [{"type": "Probe", "fields": {"label": "x"}}], "children": [)";
  }
  for (int i = 0; i <= depth; ++i) text += "]}";
  return text;
}

// Creates the parent folders first, because a stream won't, and writes in binary so the text lands
// byte for byte.
void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A tree nested too deep is refused at the object that goes too deep, in scenes and templates
// alike, however deep it goes; the shipped content nests 9 levels at most.
TEST(ContentErrors, NestingTooDeepNamesTheObjectThatGoesTooDeep) {
  constexpr int kLimit = 32;
  // 33 is the first depth that is refused. The larger ones show that the refusal comes as an
  // ordinary error, without the loader running out of stack on the way down.
  for (const int depth : {kLimit + 1, 1000, 100000}) {
    for (const bool scene : {true, false}) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << (scene ? " in a scene" : " in a template"));
      ContentFolder content;
      content.Scenes({json::array()});
      const std::string tree = NestedObjects(depth);
      const auto file = content.root() / (scene ? "scenes/S0.json" : "Deep.json");
      // In the scene case this replaces the empty S0.json written above. In the template case that
      // empty scene stays and the tree goes to its own file.
      WriteText(file, scene ? R"({"scene": {"objects": [)" + tree + "]}}" : R"({"template": )" + tree + "}");
      TestRuntime t(ProbeOptions(content));
      try {
        if (scene)
          t.rt().LoadSceneNow(0);
        else
          t.engine().resources().LoadTemplate("Deep");
        ADD_FAILURE() << "loaded without an error";
      } catch (const engine::ContentError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find(file.filename().string()), std::string::npos) << msg.substr(0, 300);
        // The entry named is where the nesting goes too deep, not some field read before it:
        // the object 33 levels down, or, in a file nested deeper than any content is, the
        // point where the file itself goes too deep.
        const std::string entry = "'N" + std::to_string(kLimit) + "'.children[0]";
        // N32 is the deepest object allowed, so the one refused is its first child, N33, and the
        // path in the message ends in 'N32'.children[0].
        const bool atTheObject =
            msg.find(entry + ": objects nest deeper than 32 levels") != std::string::npos;
        const bool inTheFile = msg.find(".children[0].children[0].") != std::string::npos &&
                               msg.find(": nested deeper than 200 levels") != std::string::npos;
        // Just past the limit the error must name the object. Much deeper trees may also be
        // stopped by the limit on the file's own nesting, so either message will do.
        EXPECT_TRUE(depth == kLimit + 1 ? atTheObject : atTheObject || inTheFile)
            << msg.substr(0, 150) << "..." << msg.substr(msg.size() - 150);
        // Every object here has a label, so a mention of it would mean that fields were read
        // before the depth was checked.
        EXPECT_EQ(msg.find("Probe.label"), std::string::npos) << msg.substr(0, 300);
      }
    }
  }
}

TEST(ContentLimits, ThirtyTwoLevelsOfChildrenLoad) {
  ContentFolder content;
  content.Scenes({json::array()});
  // The deepest tree that loads: 33 objects, N0 to N32, one level short of the smallest refused
  // above.
  WriteText(content.root() / "Deep.json", R"({"template": )" + NestedObjects(32) + "}");
  TestRuntime t(ProbeOptions(content));
  const engine::Template* deep = t.engine().resources().LoadTemplate("Deep");
  ASSERT_NE(deep, nullptr);
  const engine::NodePlan* node = &deep->roots.at(0);
  int levels = 0;
  // Follows the first child down from the root and counts the steps, not the objects, so 33
  // objects make 32.
  for (; !node->children.empty(); node = &node->children[0]) ++levels;
  EXPECT_EQ(levels, 32);
}

TEST(TypeDefaults, ReadFromANewInstance) {
  ContentFolder content;
  content.Scenes({json::array()});
  TestRuntime t(ProbeOptions(content));
  const json d = t.rt().types().Get<engine::Slider>().Defaults();
  // The JSON library compares numbers by value, so this holds whether the default is stored as an
  // integer or a float.
  EXPECT_EQ(d["minValue"], 0.0);
  EXPECT_EQ(d["maxValue"], 1.0);
  EXPECT_EQ(d["wholeNumbers"], false);
}

}  // namespace
}  // namespace runtime_tests

namespace runtime_tests {
namespace {

TEST_F(Widgets, CopiesOfLiveObjectsPointTheirOwnReferencesAtTheirOwnParts) {
  // Holds each kind of link a copy has to deal with: a reference from the rig to its own part, one
  // from the part to an object outside, and a button call bound to the part by its path.
  Load(json::array(
      {ProbeNode("Outside", "out"),
       {{"name", "Rig"},
        {"layer", 3},
        {"tag", "Ground"},
        {"components",
         {{{"type", "Probe"}, {"fields", {{"label", "rig"}, {"other", {{"ref", "Rig/Part"}}}}}}}},
        {"children",
         {{{"name", "Part"},
           {"position", {0, 1, 0}},
           {"components",
            {{{"type", "Probe"}, {"fields", {{"label", "part"}, {"other", {{"ref", "Outside"}}}}}}}}},
          ButtonNode(
              "Press",
              json::array({{{"target", "Rig/Part"}, {"component", "Probe"}, {"method", "Poke"}}}))}}}}));
  engine::GameObject* rig = t_->rt().activeScene().Find("Rig");
  engine::GameObject& copy = t_->rt().Instantiate(*rig);
  EXPECT_EQ(copy.name(), "Rig(Clone)");
  EXPECT_EQ(copy.layer(), 3);
  EXPECT_TRUE(copy.CompareTag("Ground"));
  engine::Transform* part = copy.transform().Find("Part");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->localPosition(), engine::Vec3(0, 1, 0));
  auto* rigProbe = copy.GetComponent<Probe>();
  EXPECT_EQ(rigProbe->label, "rig");
  EXPECT_EQ(rigProbe->other.get(), &part->gameObject());  // inside: the copy
  EXPECT_EQ(part->gameObject().GetComponent<Probe>()->other.get(),
            t_->rt().activeScene().Find("Outside"));  // outside: kept
  // Load emptied the journal, so these entries belong to the copy alone. No frame has run since,
  // which means the copy was woken inside Instantiate, the rig before its part.
  EXPECT_EQ(Journal(), (J{"rig:Awake", "rig:OnEnable", "part:Awake", "part:OnEnable"}));
  Journal().clear();
  copy.transform().Find("Press")->gameObject().GetComponent<engine::Button>()->Click();
  t_->rt().activeScene().Find("Rig/Press")->GetComponent<engine::Button>()->Click();
  // Both parts carry the label "part", so this can't tell which of them was called. Destroying the
  // original below settles it.
  EXPECT_EQ(Journal(), (J{"part:Poke", "part:Poke"}));
  t_->rt().Destroy(rig);
  t_->Frames(1);
  Journal().clear();
  // Had the copied button still been bound to the original's part, this click would leave no
  // entry.
  copy.transform().Find("Press")->gameObject().GetComponent<engine::Button>()->Click();
  EXPECT_EQ(Journal(), (J{"part:Poke"}));  // the copy's button calls the copy's part
}

}  // namespace
}  // namespace runtime_tests

namespace runtime_tests {
namespace {

TEST_F(Widgets, HeldButtonsReportDownAndUpAndAReleaseNeverSticks) {
  Load(json::array(
      {ProbeNode("Target", "t"),
       {{"name", "Hold"},
        {"components",
         {{{"type", "Button"},
           {"fields",
            {{"onPointerDown",
              json::array(
                  {{{"target", "Target"}, {"component", "Probe"}, {"method", "PokeWith"}, {"arg", 1}}})},
             {"onPointerUp", json::array({{{"target", "Target"},
                                           {"component", "Probe"},
                                           {"method", "PokeWith"},
                                           {"arg", 0}}})}}}}}}}}));
  auto* b = On<engine::Button>("Hold");
  // The returned false is backed by the journal check at the end, which has no Poke0 ahead of
  // Poke1.
  EXPECT_FALSE(b->PointerUp());  // not held: nothing to release
  EXPECT_TRUE(b->PointerDown());
  EXPECT_TRUE(b->pressed());
  b->interactable = false;  // disabled while held: the release still arrives
  EXPECT_TRUE(b->PointerUp());
  // A new press does need an interactable button, unlike the release of one already held.
  EXPECT_FALSE(b->PointerDown());
  EXPECT_EQ(Journal(), (J{"t:Poke1", "t:Poke0"}));
}

}  // namespace
}  // namespace runtime_tests
