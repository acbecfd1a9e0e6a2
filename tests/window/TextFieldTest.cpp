// Text fields: typing within a byte bound that never splits a character, backspace by whole
// characters, and the keyboard focus that a press on a field takes and a press elsewhere ends.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/InputField.h"
#include "engine/ui/backend/PointerRouter.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

using engine::InputField;
using engine::Vec2;
using engine::ui_backend::Canvas;
using engine::ui_backend::LayoutInterface;
using engine::ui_backend::PointerRouter;

class TextFields : public testing::Test {
 protected:
  TextFields()
      : scene_(json::array({
            Object("Name", {RectAt({0, 0}, {400, 100}), Component("InputField", {{"characterLimit", 6}})}),
            Object("Room", {RectAt({500, 0}, {400, 100}), Component("InputField")}),
            Object("Backdrop", {RectAt({0, 400}, {400, 100}), Component("Image")}),
        })) {
    scene_.Load();
  }
  InputField& Field(const char* name) { return *scene_.Obj(name).GetComponent<InputField>(); }
  void Press(Vec2 at) {
    const auto nodes = LayoutInterface(scene_.rt(), Canvas::ForScreen({1920, 1080}));
    router_.Down(PointerRouter::kMouse, at, nodes);
    router_.Up(PointerRouter::kMouse, at, nodes);
  }

  OneScene scene_;
  PointerRouter router_;
};

struct TypingCase {
  const char* typed;
  const char* kept;  // with a bound of 6 bytes
};

TEST_F(TextFields, TypingKeepsWholeCharactersWithinTheBoundAndDropsControls) {
  const TypingCase cases[] = {
      {"Skyhawk", "Skyhaw"},       // the seventh byte does not fit
      {"abcde\xC3\xA9", "abcde"},  // é would be bytes 6 and 7: none of it goes in
      {"ab\xC3\xA9"
       "cd",
       "ab\xC3\xA9"
       "cd"},                  // 6 bytes exactly
      {"a\tb\nc\x7F", "abc"},  // tabs, line breaks and delete are not text
      {"a\xFF\xC3z", "az"},    // broken sequences are skipped
  };
  for (const TypingCase& c : cases) {
    InputField& f = Field("Name");
    f.text.clear();
    f.Type(c.typed);
    EXPECT_EQ(f.text, c.kept) << c.typed;
  }
}

TEST_F(TextFields, BackspaceTakesAWholeCharacterAndNothingFromAnEmptyField) {
  InputField& f = Field("Room");
  f.Type("K\xC3\xA9");
  EXPECT_TRUE(f.Backspace());
  EXPECT_EQ(f.text, "K");
  EXPECT_TRUE(f.Backspace());
  EXPECT_FALSE(f.Backspace());
  EXPECT_EQ(f.text, "");
}

TEST_F(TextFields, APressFocusesAFieldAndAPressElsewhereEndsTheTyping) {
  Press({100, 50});
  EXPECT_EQ(InputField::Focused(), &Field("Name"));
  Press({600, 50});  // the other field takes it
  EXPECT_EQ(InputField::Focused(), &Field("Room"));
  Press({100, 450});  // a plain image
  EXPECT_EQ(InputField::Focused(), nullptr);
  Press({100, 50});
  Press({1500, 900});  // nothing at all
  EXPECT_EQ(InputField::Focused(), nullptr);
}

TEST_F(TextFields, AHiddenFieldLetsGoOfTheKeyboardAndCannotTakeIt) {
  InputField& name = Field("Name");
  Press({100, 50});
  scene_.Obj("Name").SetActive(false);
  EXPECT_EQ(InputField::Focused(), nullptr);
  EXPECT_FALSE(name.Focus());
  Field("Room").interactable = false;
  EXPECT_FALSE(Field("Room").Focus());
}

}  // namespace
}  // namespace window_tests
