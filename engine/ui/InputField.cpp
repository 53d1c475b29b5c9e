/*
 * Keeps the typed text as one UTF-8 string and mirrors it in a label, a placeholder and a caret.
 * While the field is focused, Update passes each frame's typed characters to AppendText and then
 * handles Backspace and Return. An edit goes through UpdateLabel before onValueChanged is raised,
 * so listeners find the label up to date. The focused field is recorded once per engine:
 * activating a field first ends the editing of another that still has the keyboard.
 */
#include "engine/ui/InputField.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace sw {
namespace {

// The field that has the keyboard, one per engine.
struct FocusState {
  Ref<InputField> focused;
};

FocusState& Focus() {
  return Engine::Get().Service<FocusState>();
}

// Covers the controls below 0x20, DEL and the range 0x80 to 0x9F. Tab and line feed are among
// them, so pasted text stays on one line.
bool IsControl(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

// The platform's text input (and on-screen keyboard); only where video runs.
void StartTextInput() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}
void StopTextInput() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

}  // namespace

void InputField::Dump(DumpFields& out) const {
  Selectable::Dump(out);
  // Tests secret_ rather than contentType_, because DisplayText returns clear text once a password
  // field is switched to Standard.
  out.Add("text", secret_ ? MaskedText(text_, mask_) : DisplayText());
  out.Add("length", Length());
  out.Add("contentType", contentType_ == ContentType::Password ? "Password" : "Standard");
  out.Add("isFocused", focused_);
  out.Add("characterLimit", characterLimit_);
}

size_t InputField::Length() const {
  return DecodeUtf8(text_).size();
}

std::string InputField::DisplayText() const {
  if (contentType_ != ContentType::Password) return text_;
  return MaskedText(text_, mask_);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  // The argument may view text_ itself, as in SetCharacterLimit, so the result is built apart and
  // moved in after the loop.
  std::string next;
  int count = 0;
  for (char32_t c : DecodeUtf8(text)) {
    // Dropped characters take no place in the limit: with a limit of 3, "a", tab, "bcd" becomes
    // "abc".
    if (IsControl(c)) continue;
    if (characterLimit_ > 0 && count >= characterLimit_) break;
    AppendUtf8(next, c);
    ++count;
  }
  text_ = std::move(next);
  // Restarting the blink puts the caret at the start of its visible half, so it shows right after
  // an edit.
  blinkStart_ = Time::unscaledTime();
  UpdateLabel();
}

void InputField::SetText(std::string_view text) {
  std::string before = text_;
  SetTextWithoutNotify(text);
  if (text_ != before) onValueChanged.Invoke(text_);
}

bool InputField::Append(char32_t c) {
  if (IsControl(c)) return false;
  if (characterLimit_ > 0 && Length() >= static_cast<size_t>(characterLimit_)) return false;
  AppendUtf8(text_, c);
  return true;
}

void InputField::AppendText(std::string_view utf8) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // Listeners run inside this loop: typing "ab" into an empty field reports "a", then "ab". If a
  // listener replaces the text, the next character is appended to the replacement.
  for (char32_t c : DecodeUtf8(utf8)) {
    if (!Append(c)) continue;
    blinkStart_ = Time::unscaledTime();
    UpdateLabel();
    onValueChanged.Invoke(text_);
  }
}

void InputField::Backspace() {
  if (!isActiveAndEnabled() || !IsInteractable() || text_.empty()) return;
  // Drop the continuation bytes, then the lead byte.
  while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80) text_.pop_back();
  // For a two-byte character such as C3 A9, the loop has removed A9 and this removes C3.
  if (!text_.empty()) text_.pop_back();
  blinkStart_ = Time::unscaledTime();
  UpdateLabel();
  onValueChanged.Invoke(text_);
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  if (type == ContentType::Password) secret_ = true;
  if (Text* t = textComponent_.get(); t && secret_) t->SetSecret(true);
  UpdateLabel();
}

void InputField::SetMaskCharacter(char32_t c) {
  mask_ = c;
  UpdateLabel();
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  // Going through SetText cuts the text and tells the listeners: "hello" under a new limit of 3
  // becomes "hel".
  if (characterLimit_ > 0 && Length() > static_cast<size_t>(characterLimit_)) SetText(text_);
}

void InputField::SetTextComponent(Text* text) {
  textComponent_ = text;
  if (text) text->SetRichText(false);
  if (text && secret_) text->SetSecret(true);
  // The caret is a child of the previous text's object. Clearing the references lets EnsureCaret
  // make another under the new text.
  if (Object* c = caret_.get()) {
    Object::Destroy(c);
    caret_.reset();
    caretImage_.reset();
  }
  UpdateLabel();
}

void InputField::SetPlaceholder(Object* placeholder) {
  placeholder_ = placeholder;
  UpdateLabel();
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent_.get()) t->SetText(DisplayText());
  if (Object* p = placeholder_.get()) p->SetActive(text_.empty());
  UpdateCaret();
}

bool InputField::AnyFieldFocused() {
  return Focus().focused.get() != nullptr;
}

void InputField::ActivateInputField() {
  // The focus check also keeps a second tap from adding a second pointer listener.
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  FocusState& f = Focus();
  // The other field stops the platform's text input as it ends, so this has to come before
  // StartTextInput below.
  if (InputField* other = f.focused.get(); other && other != this) other->DeactivateInputField();
  f.focused = this;
  focused_ = true;
  blinkStart_ = Time::unscaledTime();
  // A tap anywhere but on the field ends the editing.
  pointerListener_ = EventSystem::Get().onPointerDown.Add(this, [this](Object* hit) {
    if (!focused_) return;
    // A press on the field or its children keeps the focus; a press that hits no object ends the
    // editing.
    if (hit && (hit == object() || hit->IsChildOf(object()))) return;
    DeactivateInputField();
  });
  StartTextInput();
  UpdateCaret();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so a nested call, such as an onEndEdit listener disabling the field, returns at
  // the check above and the event is raised once.
  focused_ = false;
  FocusState& f = Focus();
  if (f.focused.get() == this) {
    f.focused.reset();
    StopTextInput();
  }
  if (pointerListener_ != 0 && Engine::Get().HasService<EventSystem>()) {
    EventSystem::Get().onPointerDown.Remove(pointerListener_);
  }
  pointerListener_ = 0;
  UpdateCaret();
  // Raised last, when the focus is already released, so a listener can activate another field.
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& data) {
  (void)data;
  ActivateInputField();
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnDestroy() {
  // The caret hangs under the text component's object, which need not be below this field, so it
  // is destroyed explicitly.
  if (Object* c = caret_.get()) Object::Destroy(c);
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  const std::string& typed = Input::inputString();
  // Typed characters go in before Backspace and Return are looked at, so a Return in the same
  // frame ends the editing with them included.
  if (!typed.empty()) AppendText(typed);
  if (Input::GetKeyDown(Key::Backspace)) Backspace();
  if (Input::GetKeyDown(Key::Return)) DeactivateInputField();
}

void InputField::LateUpdate() {
  UpdateCaret();
}

bool InputField::caretVisible() const {
  if (!focused_) return false;
  if (caretBlinkRate <= 0) return true;
  // At the default rate of 0.85 a period lasts about 1.18 seconds, and the caret shows for the
  // first 0.59 of them.
  double period = 1.0 / caretBlinkRate;
  double phase = std::fmod(Time::unscaledTime() - blinkStart_, period);
  return phase < period * 0.5;
}

void InputField::EnsureCaret() {
  if (caret_) return;
  Text* t = textComponent_.get();
  if (!t) return;
  Object* c = Object::CreateRect("Caret", t->object());
  auto* img = c->AddComponent<RawImage>();
  img->raycastTarget = false;
  img->SetEnabled(false);
  // Keeps a layout group on the text's object from placing the caret, which UpdateCaret positions
  // itself.
  c->AddComponent<LayoutElement>()->ignoreLayout = true;
  caret_ = c;
  caretImage_ = img;
}

void InputField::UpdateCaret() {
  if (!object()) return;
  // A field that was never focused gets no caret object; one that has a caret goes on, so that it
  // can be hidden.
  if (!focused_ && !caret_) return;
  EnsureCaret();
  RawImage* img = caretImage_.get();
  Text* t = textComponent_.get();
  Object* caretObject = caret_.get();
  if (!img || !t || !caretObject) return;
  bool visible = caretVisible();
  img->SetEnabled(visible);
  if (!visible) return;
  img->SetColor(caretColor);
  // After the shown text, where its alignment puts the end of the line.
  Rect r = t->transform().rect();
  float width = t->Measure(DisplayText(), 0).x;
  // Measured on fixed letters, so the caret keeps its height while the field is empty.
  float lineHeight = std::max(t->Measure("Ag", 0).y, static_cast<float>(t->fontSize()));
  // The alignment's number counts through rows of three from the top left: 5 gives column 2 and
  // row 1, the right edge at middle height.
  int a = static_cast<int>(t->alignment());
  int column = a % 3, row = a / 3;
  // Centred text grows both ways, so its end lies half its width right of the centre: 50 units for
  // a width of 100. Right-aligned text ends at the edge whatever its width.
  float x = column == 0 ? r.x + width : column == 1 ? r.center().x + width * 0.5f : r.x + r.width;
  float y = row == 0 ? r.y + r.height - lineHeight * 0.5f : row == 1 ? r.center().y : r.y + lineHeight * 0.5f;
  Transform& ct = caretObject->transform();
  ct.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  ct.SetPivot({0, 0.5f});
  ct.SetSizeDelta({caretWidth, lineHeight});
  // Anchored at the parent's centre: positions are from its rectangle's centre.
  ct.SetAnchoredPosition({x - r.center().x + 1, y - r.center().y});
}

}  // namespace sw
