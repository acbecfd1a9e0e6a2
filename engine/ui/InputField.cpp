/*
 * Edits a field's UTF-8 text one whole character at a time and tracks which field has the
 * keyboard. Typed and assigned text both pass through Type, so they share the same filtering and
 * byte limit. Focus lives in a single slot shared by all fields, so focusing one field takes the
 * focus from another without a call to it.
 */
#include "engine/ui/InputField.h"

#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {
namespace {

Ref<InputField>& FocusedField() {
  static Ref<InputField> field;
  return field;
}

// Length in bytes of the UTF-8 sequence that starts with lead; 0 for a byte that cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, and leads above 0xF4 would pass
  // U+10FFFF, so neither starts a character.
  if ((lead & 0xE0) == 0xC0) return lead >= 0xC2 ? 2 : 0;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return lead <= 0xF4 ? 4 : 0;
  return 0;
}

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The first whole character of s (its bytes), or an empty view when s starts with a broken one.
std::string_view FirstCharacter(std::string_view s) {
  // Reads s[0] unchecked: s must not be empty.
  const size_t n = SequenceLength(static_cast<unsigned char>(s[0]));
  if (n == 0 || n > s.size()) return {};
  for (size_t i = 1; i < n; ++i)
    if (!IsContinuation(static_cast<unsigned char>(s[i]))) return {};
  return s.substr(0, n);
}

bool IsControl(std::string_view ch) {
  const auto b = static_cast<unsigned char>(ch[0]);
  if (ch.size() == 1) return b < 0x20 || b == 0x7F;
  // U+0080..U+009F, the C1 controls.
  return ch.size() == 2 && b == 0xC2 && static_cast<unsigned char>(ch[1]) < 0xA0;
}

}  // namespace

bool InputField::Type(std::string_view utf8) {
  const std::string before = text;
  while (!utf8.empty()) {
    const std::string_view ch = FirstCharacter(utf8);
    if (ch.empty()) {  // a broken sequence: skip its first byte
      utf8.remove_prefix(1);
      continue;
    }
    utf8.remove_prefix(ch.size());
    if (IsControl(ch)) continue;
    // Stops at the first character that does not fit, even if a shorter one follows: with a limit
    // of 4 and "abc" present, typing "éd" adds nothing, since 3 + 2 exceeds 4.
    if (characterLimit > 0 && text.size() + ch.size() > static_cast<size_t>(characterLimit)) break;
    text.append(ch);
  }
  return text != before;
}

bool InputField::Backspace() {
  if (text.empty()) return false;
  // Steps back over continuation bytes to the lead byte: in "aé" (61 C3 A9) end goes from 2 to 1,
  // leaving "a".
  size_t end = text.size() - 1;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end]))) --end;
  text.erase(end);
  return true;
}

void InputField::SetText(std::string_view utf8) {
  text.clear();
  Type(utf8);
}

bool InputField::Focus() {
  if (!interactable || !isActiveAndEnabled()) return false;
  FocusedField() = this;
  return true;
}

void InputField::Blur() {
  // Disabling a field also comes here, so the check keeps it from taking the focus away from
  // another field.
  if (focused()) FocusedField() = nullptr;
}

bool InputField::focused() const {
  return FocusedField().get() == this;
}

InputField* InputField::Focused() {
  InputField* f = FocusedField().get();
  return f != nullptr && f->isActiveAndEnabled() ? f : nullptr;
}

void InputField::Register(TypeRegistry& types) {
  types.Component<InputField>("InputField")
      .Field("text", &InputField::text)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("fontSize", &InputField::fontSize)
      .Field("color", &InputField::color)
      .Field("interactable", &InputField::interactable);
}

}  // namespace engine
