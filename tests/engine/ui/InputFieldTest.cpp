// Input fields: focus by tap and the platform's text input, typing and
// backspace, the character limit, password masking switched at run time, the
// placeholder, the blinking caret, and ending the editing.

#include <SDL.h>
#include <gmock/gmock.h>

#include "EventSystemTestScene.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace sw::test {
namespace {

using ::testing::ElementsAre;

// Drives an input field with simulated taps, queued keys and direct calls, and checks its stored
// text, what its label shows and the events it fires. SetUp builds a scene with one field for each
// test, and MakeField hooks every field it makes to the same `changes` and `ends` vectors, so with
// two fields their events land in one list. Queued input is followed by Frames before its effect
// is checked, while direct calls such as SetText are checked straight away. SDL's video subsystem
// is started once and shared by the whole suite.
class InputFieldTest : public UiScene {
 protected:
  static void SetUpTestSuite() {
    // The hint has to come before the init call, because SDL picks its video driver there. The
    // offscreen driver needs no display. A failed init is only recorded, so tests that don't
    // depend on SDL's text input can still run.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  static void TearDownTestSuite() {
    // SDL counts subsystem starts, so the quit must pair with a start that succeeded.
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void SetUp() override {
    // The base scene comes first, since MakeField places its box on `canvas`.
    UiScene::SetUp();
    // Video starts with text input on; the game keeps it off until a field is focused.
    if (videoUp) SDL_StopTextInput();
    field = MakeField("email", {100, 1000, 600, 100});
  }
  // The box carries the field, and the label and placeholder are its children, inset by 10 on both
  // sides: a 600-wide field gets 580-wide texts starting at x = 10.
  InputField* MakeField(const char* name, Rect r) {
    RawImage* bg = Box(canvas, name, r, Color(1, 1, 1));
    auto* f = bg->object()->AddComponent<InputField>();
    Object* label = Rectangle(bg->object(), "Text", {10, 0, r.width - 20, r.height});
    auto* text = label->AddComponent<Text>();
    // Keeps the label from catching the tap, which should land on the box that holds the field.
    text->raycastTarget = false;
    text->SetAlignment(TextAnchor::MiddleLeft);
    Object* hint = Rectangle(bg->object(), "Placeholder", {10, 0, r.width - 20, r.height});
    auto* hintText = hint->AddComponent<Text>();
    hintText->SetText("your e-mail");
    hintText->raycastTarget = false;
    f->SetTextComponent(text);
    f->SetPlaceholder(hint);
    f->onValueChanged.Add([this](const std::string& s) { changes.push_back(s); });
    f->onEndEdit.Add([this](const std::string& s) { ends.push_back(s); });
    return f;
  }
  std::string Shown() const { return field->textComponent()->text(); }

  static bool videoUp;
  InputField* field = nullptr;
  std::vector<std::string> changes, ends;
};
bool InputFieldTest::videoUp = false;

TEST_F(InputFieldTest, TapFocusesTypingAppendsBackspaceRemovesReturnEnds) {
  ASSERT_TRUE(videoUp) << SDL_GetError();
  EXPECT_FALSE(SDL_IsTextInputActive());
  Tap({300, 1050});
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(InputField::AnyFieldFocused());
  EXPECT_TRUE(SDL_IsTextInputActive()) << "focus starts the platform's text input";

  // Both texts wait in the queue for the same Frames call. The tab in the second one adds no entry
  // to `changes`, so five characters leave four events.
  Input::QueueText("hé");
  Input::QueueText("\tlo");
  Frames();
  EXPECT_EQ(field->text(), "hélo") << "control characters are dropped";
  EXPECT_THAT(changes, ElementsAre("h", "hé", "hél", "hélo")) << "one change per character, as typed";
  Input::QueueKey(Key::Backspace);
  Frames();
  Input::QueueKey(Key::Backspace);
  Frames();
  EXPECT_EQ(field->text(), "hé");
  Input::QueueKey(Key::Backspace);
  Frames();
  EXPECT_EQ(field->text(), "h") << "a two-byte character goes in one press";
  EXPECT_EQ(Shown(), "h");

  Input::QueueKey(Key::Return);
  Frames();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_THAT(ends, ElementsAre("h"));
  Input::QueueText("x");
  Frames();
  EXPECT_EQ(field->text(), "h") << "an unfocused field does not take the keyboard";
}

TEST_F(InputFieldTest, PasswordMaskingSwitchesAtRunTimeAndRedrawsAtOnce) {
  // Seven characters but eight bytes in UTF-8, so a mask counted in bytes would come out one star
  // too long.
  field->SetText("sëcret1");
  EXPECT_EQ(Shown(), "sëcret1");
  field->SetContentType(InputField::ContentType::Password);
  EXPECT_EQ(Shown(), "*******") << "one mask character per character, redrawn without waiting for a frame";
  DumpFields f;
  field->Dump(f);
  for (auto& [k, v] : f.fields()) {
    if (k == "text") {
      EXPECT_EQ(std::get<std::string>(v), "*******") << "a password never shows in the dump";
    }
  }
  field->AppendText("x");
  EXPECT_EQ(Shown(), "********");
  field->SetMaskCharacter(U'\u2022');
  EXPECT_EQ(Shown(), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
  field->SetContentType(InputField::ContentType::Standard);
  EXPECT_EQ(Shown(), "sëcret1x");
  EXPECT_EQ(field->text(), "sëcret1x");
  // Shown in clear for a grown-up to check ("Show password"), it is still a secret to every dump:
  // the field's and its text component's, which the driver's checks and failure messages read.
  EXPECT_TRUE(field->isSecret());
  // The casts give both pointers one common type, without which the braced list could not be
  // deduced.
  for (Component* c : {static_cast<Component*>(field), static_cast<Component*>(field->textComponent())}) {
    DumpFields dump;
    c->Dump(dump);
    for (auto& [k, v] : dump.fields()) {
      if (k == "text") {
        EXPECT_EQ(std::get<std::string>(v), "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022") << c->kind();
      }
    }
  }
}

TEST_F(InputFieldTest, PlaceholderShowsExactlyWhileEmpty) {
  Object* hint = field->placeholder();
  EXPECT_TRUE(hint->activeSelf());
  field->AppendText("a");
  EXPECT_FALSE(hint->activeSelf());
  field->Backspace();
  EXPECT_TRUE(hint->activeSelf());
  field->SetText("typed by the driver");
  EXPECT_FALSE(hint->activeSelf());
  field->SetText("");
  EXPECT_TRUE(hint->activeSelf());
  // Changes made from code are announced like typed ones, and emptying the field reports an empty
  // string.
  EXPECT_THAT(changes, ElementsAre("a", "", "typed by the driver", ""));
}

TEST_F(InputFieldTest, CharacterLimitCountsCharacters) {
  field->SetCharacterLimit(4);
  // The literal is split because a hex escape takes in every hex digit that follows, and "c" and
  // "d" are hex digits. The text is five characters in eight bytes, so a limit of 4 drops only the
  // "d".
  field->AppendText(
      "ab\xF0\x9F\x8D\x8E"
      "cd");  // an apple emoji is one character
  EXPECT_EQ(field->text(),
            "ab\xF0\x9F\x8D\x8E"
            "c");
  // One event each for "a", "b", the emoji and "c"; the refused "d" fires none.
  EXPECT_EQ(changes.size(), 4u);
  field->SetText("wxyz-too-long");
  EXPECT_EQ(field->text(), "wxyz");
  field->SetCharacterLimit(2);
  EXPECT_EQ(field->text(), "wx") << "a lower limit cuts the text";
}

TEST_F(InputFieldTest, TapElsewhereEndsEditingAndOnlyOneFieldHasTheKeyboard) {
  InputField* other = MakeField("password", {100, 700, 600, 100});
  Tap({300, 1050});
  ASSERT_TRUE(field->isFocused());
  Tap({300, 1040});  // on the field's own text: still focused
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(ends.empty());

  Tap({300, 750});
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(other->isFocused()) << "the other field took the keyboard";
  // Counted before `other` loses focus, as its end event would go into the same vector.
  EXPECT_EQ(ends.size(), 1u);

  Tap({900, 300});  // empty space
  EXPECT_FALSE(other->isFocused());
  EXPECT_FALSE(InputField::AnyFieldFocused());
  // This test does not require video, so SDL's state is looked at only when the subsystem is up.
  EXPECT_FALSE(videoUp && SDL_IsTextInputActive());

  field->SetInteractable(false);
  Tap({300, 1050});
  EXPECT_FALSE(field->isFocused()) << "a field that is not interactable takes no focus";
  field->AppendText("nope");
  EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, CaretBlinksAfterTheText) {
  field->caretBlinkRate = 1;  // on for half a second, off for half a second
  Tap({300, 1050});
  Frames();
  Object* caret = field->caret();
  // An assertion that stops the test, because the pointer is dereferenced on the next line.
  ASSERT_NE(caret, nullptr);
  auto* img = caret->GetComponent<RawImage>();
  EXPECT_TRUE(img->enabled());
  // The caret's place with no text, kept as the baseline for the move after typing.
  float emptyX = caret->transform().position().x;
  Frames(30);
  EXPECT_FALSE(img->enabled()) << "half a second later the caret is off";
  Frames(30);
  EXPECT_TRUE(img->enabled()) << "and on again";

  Input::QueueText("hello");
  Frames();
  EXPECT_TRUE(img->enabled()) << "typing shows the caret at once";
  EXPECT_GT(caret->transform().position().x, emptyX) << "the caret moved after the text";
  // One frame more than the 30 that make up the half second the caret stays on.
  Frames(31);
  EXPECT_FALSE(img->enabled());

  field->DeactivateInputField();
  Frames();
  EXPECT_FALSE(img->enabled()) << "no caret without focus";
  EXPECT_FALSE(field->caretVisible());
}

}  // namespace
}  // namespace sw::test
