#include "game/race/Countdown.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace sprig {

void Countdown::Dump(sw::DumpFields& out) const {
  out.Add("time", time);
}

double Countdown::DurationFor(int32_t digits) {
  // The closing fades run together and count once. Negative counts act as 0, giving 0.8 s.
  return DELAY + static_cast<double>(digits > 0 ? digits : 0) * DIGIT_DURATION + DELAY;
}

void Countdown::Awake() {
  if (sw::Object* intro = object()->FindChild("IntroText")) introText = intro->GetComponent<sw::Text>();
  if (sw::Object* circle = object()->FindChild("CountdownCircle")) {
    countdownCircle = circle->GetComponent<sw::Image>();
    if (sw::Object* digit = circle->FindChild("CountdownText"))
      countdownText = digit->GetComponent<sw::Text>();
  }
  if (sw::Text* digit = countdownText.get()) digit->SetText(std::to_string(time));
}

void Countdown::AnimateCountdown(const sw::Sequence& sequence) {
  sequence.AppendInterval(DELAY);
  // This uses up `time`: a second call would append the waits and fades but no digits.
  for (; time > 0; --time) AnimateDigit(sequence, time);
  sw::Image* circle = countdownCircle.get();
  sw::Text* digit = countdownText.get();
  sw::Text* intro = introText.get();
  // The three fades start together; a missing piece is a wait of the same length.
  if (circle) {
    sequence.Append(sw::DOFade(circle, 0.0f, DELAY));
  } else {
    sequence.AppendInterval(DELAY);
  }
  if (digit) sequence.Join(sw::DOFade(digit, 0.0f, DELAY));
  if (intro) sequence.Join(sw::DOFade(intro, 0.0f, DELAY));
}

void Countdown::AnimateDigit(const sw::Sequence& sequence, int32_t number) {
  sw::Text* digit = countdownText.get();
  if (!digit) {
    sequence.AppendInterval(DIGIT_DURATION);
    return;
  }
  sw::Ref<sw::Text> text(digit);
  sw::Object* o = digit->object();
  // Each digit comes in large and clear and shrinks into place, then shrinks
  // away while the next one is already on its way: one count, with no gap.
  sw::Ref<sw::Object> ref(o);
  sequence.AppendCallback([text, ref, number] {
    sw::Text* t = text.get();
    if (t) t->SetText(std::to_string(number));
    if (sw::Object* d = ref.get()) d->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  });
  sequence.Append(sw::Tweens::Scale(o, 1.0f, DELAY));
  sequence.Join(sw::DOFade(digit, 1.0f, DELAY));
  sequence.AppendInterval(HOLD);
  sequence.Append(sw::Tweens::Scale(o, 0.0f, DELAY));
  sequence.Join(sw::DOFade(digit, 0.0f, DELAY));
}

}  // namespace sprig
