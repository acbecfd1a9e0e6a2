#pragma once
// A one-line text field the player types into. A press on it gives it the keyboard focus (the
// window then opens the text input: an on-screen keyboard on a phone); typed text goes to the
// focused field, backspace takes the last character away, and return or a press elsewhere ends
// the typing. At most one field has the focus at a time.
//
// characterLimit bounds the text in bytes of UTF-8 (0: no bound), so a field can hold exactly
// what the receiving side accepts; typing past it drops what does not fit, never half a character.
#include <string>
#include <string_view>

#include "engine/runtime/Color.h"
#include "engine/runtime/Component.h"

namespace engine {

class TypeRegistry;

class InputField : public Component {
 public:
  bool IsInterface() const override { return true; }
  std::string text;
  std::string placeholder;  // shown dimmed while the text is empty
  int characterLimit = 0;
  int fontSize = 36;
  Color color = Color::White();
  bool interactable = true;

  // Appends the typed characters that fit the limit; control characters are dropped. Returns
  // whether the text changed.
  bool Type(std::string_view utf8);
  // Removes the last character (a whole UTF-8 sequence). Returns whether the text changed.
  bool Backspace();
  // Replaces the text, cut to the limit at a character boundary.
  void SetText(std::string_view utf8);

  // Keyboard focus. Focus does nothing on a hidden or non-interactable field.
  bool Focus();
  void Blur();
  bool focused() const;
  // The field the keyboard types into, or nullptr.
  static InputField* Focused();

  void OnDisable() override { Blur(); }
  static void Register(TypeRegistry& types);
};

}  // namespace engine
