#pragma once
// A one-line text input. A tap focuses the field: the platform's text input
// starts (SDL_StartTextInput, which brings up the on-screen keyboard where
// there is one), a blinking caret shows after the text, typed text
// (Input::inputString) is appended and Backspace removes the last character;
// Return, a tap anywhere else or disabling the field ends the editing
// (SDL_StopTextInput) and raises onEndEdit. Every change of the text raises
// onValueChanged.
//
// The text shows in a Text component (rich text off, so what is typed is
// shown as typed); a password field shows one mask character per character
// and can be switched between masked and plain at run time, redrawing at
// once. A placeholder object (a text, or a group of styled parts) is shown
// exactly while the field is empty. A character limit caps the length in
// characters (not bytes).

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace sw {

class Text;
class RawImage;

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType { Standard, Password };

  const char* kind() const override { return "InputField"; }
  // "text" shows what the field shows, masked for a field that holds a secret
  // (so that a password never appears in a dump or a failure message, also
  // while it is shown in clear); "length" counts the characters.
  void Dump(DumpFields& out) const override;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the character limit); raises onValueChanged when it changed.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  // Types the text as the keyboard would: character by character, within the
  // limit, raising onValueChanged for each character. Control characters are
  // dropped. Nothing happens while the field is not interactable.
  void AppendText(std::string_view utf8);
  // Removes the last character, as the Backspace key does.
  void Backspace();

  ContentType contentType() const { return contentType_; }
  // Redraws the shown text at once. A field once made a password field holds a
  // secret for good: switched to plain text to let a grown-up check it, its
  // text (and its text component's) still reaches no dump.
  void SetContentType(ContentType type);
  bool isSecret() const { return secret_; }
  char32_t maskCharacter() const { return mask_; }
  void SetMaskCharacter(char32_t c);
  // Characters allowed; 0 means no limit.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  Text* textComponent() const { return textComponent_.get(); }
  void SetTextComponent(Text* text);
  Object* placeholder() const { return placeholder_.get(); }
  void SetPlaceholder(Object* placeholder);

  // What the text component shows.
  std::string DisplayText() const;

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  // The caret: blinks this many times a second (0: always on), this wide, this colour.
  float caretBlinkRate = 0.85f;
  float caretWidth = 4;
  Color caretColor{0.2f, 0.2f, 0.25f, 1};
  // Whether the caret shows in this frame.
  bool caretVisible() const;
  Object* caret() const { return caret_.get(); }

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  // Whether some field has the keyboard.
  static bool AnyFieldFocused();

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void UpdateLabel();
  void UpdateCaret();
  void EnsureCaret();
  size_t Length() const;
  // Appends one character if the limit allows it; returns whether it did.
  bool Append(char32_t c);

  std::string text_;
  bool secret_ = false;
  ContentType contentType_ = ContentType::Standard;
  char32_t mask_ = U'*';
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
  Ref<Object> placeholder_;
  Ref<Object> caret_;
  Ref<RawImage> caretImage_;
  bool focused_ = false;
  double blinkStart_ = 0;
  uint64_t pointerListener_ = 0;
};

}  // namespace sw
