/*
 * Turns each step of the win screen into tween sequences. The constructors collect the objects and
 * counts a step needs, TurnOn() builds the sequences and returns without waiting, and a callback
 * at the end of a sequence raises OnStepOver. Those callbacks hold a bare pointer to the step, so
 * a step has to stay alive until its sequences have ended or been stopped. A missing time label or
 * button bar is replaced by an equally long wait, so the steps after it keep their moments.
 */
#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/render/Graphic.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/Sounds.h"
#include "game/progression/LarkmoorRateUs.h"
#include "game/winscreen/WinScreenManager.h"
#include "game/winscreen/WinScreenNavigation.h"
#include "game/winscreen/WinScreenServices.h"
#include "game/winscreen/WinScreenStar.h"
#include "game/winscreen/WinScreenStep.h"

namespace sprig {
namespace {

// The screen's own canvas, else the first of that name.
sw::CanvasGroup* GroupOf(const sw::Ref<sw::CanvasGroup>& own, const char* objectName) {
  if (own) return own.get();
  // Inactive objects count too, so a canvas that is switched off is still found; with none of that
  // name the result is null.
  sw::Object* o = sw::Object::FindIncludingInactive(objectName);
  return o ? o->GetComponent<sw::CanvasGroup>() : nullptr;
}

sw::Tween FadeGroup(sw::CanvasGroup* group, float to, double duration) {
  // A missing canvas gives an empty tween, so callers pass the group on without a check.
  if (!group) return {};
  return sw::Tweens::To<float>(
      group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to, duration);
}

sw::Tween FadeImage(sw::Image* image, float to, double duration) {
  if (!image) return {};
  return sw::Tweens::To<float>(
      image, [image] { return image->alpha(); }, [image](float a) { image->SetAlpha(a); }, to, duration);
}

// Every timeline of the screen stops with the screen.
sw::Sequence ScreenSequence(WinScreenManager& screen) {
  return sw::Tweens::Sequence().SetTarget(&screen);
}

}  // namespace

// ---------------------------------------------------------------- fade in

WinScreenStepFadeIn::WinScreenStepFadeIn(WinScreenManager& screen)
    : WinScreenStep(screen),
      foreground_(GroupOf(screen.canvasForeground, "CanvasForeground")),
      background_(GroupOf(screen.canvasBackground, "CanvasBackground")) {
  // Hidden here rather than in TurnOn(), so that nothing shows between building the queue and
  // starting this step.
  if (foreground_) foreground_->alpha = 0;
  if (background_) background_->alpha = 0;
}

void WinScreenStepFadeIn::TurnOn() {
  // The background fades on its own beside the sequence; both take DURATION, so the end of the
  // foreground's fade stands for both.
  FadeGroup(background_.get(), 1, DURATION);
  ScreenSequence(screen_).Append(FadeGroup(foreground_.get(), 1, DURATION)).AppendCallback([this] {
    TurnOff();
  });
}

// ---------------------------------------------------------------- time label

WinScreenStepShowLabel::WinScreenStepShowLabel(WinScreenManager& screen, sw::Text* label, int value,
                                               CountingLabelSlave* slave)
    : WinScreenStep(screen), label_(label), value_(value), slave_(slave) {}

std::string WinScreenStepShowLabel::FormatTime(int seconds) {
  // A negative time shows as 00:00; 75 gives 01:15.
  if (seconds < 0) seconds = 0;
  return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60);
}

void WinScreenStepShowLabel::TurnOn() {
  sw::Text* label = label_.get();
  // The counter and the text go back to zero together, which is why a first tick of 0 can be
  // skipped below.
  counter_ = 0;
  if (label) label->SetText(BASE_STRING);
  auto sequence = ScreenSequence(screen_);
  if (label)
    sequence.Append(sw::Tweens::Scale(label->object(), 1.0f, DELAY));
  else
    sequence.AppendInterval(DELAY);
  // The little stars beside the time go out as it counts past each threshold, and end on what
  // the child earned.
  sequence.Append(sw::Tweens::Value<int>(0, value_, COUNT_DURATION, [this](int x) {
    // The tween can deliver the same whole number on several frames; only a new one touches the
    // text and the explainer.
    if (x == counter_) return;
    counter_ = x;
    if (sw::Text* l = label_.get()) l->SetText(FormatTime(x));
    if (CountingLabelSlave* s = slave_.get()) s->OnCountUpdate(x);
  }));
  // Runs after the count, so the earned stars replace what the thresholds left lit. A null slave,
  // or one of another type, fails the cast and is passed over.
  sequence.AppendCallback([this] {
    if (auto* explainer = dynamic_cast<StarsExplainerPanel*>(slave_.get()))
      explainer->ShowEarned(WinScreenManager::totalNumberOfStarsInThisRun);
    TurnOff();
  });
}

// ---------------------------------------------------------------- star sparkles

void WinScreenStepShowStars::TurnOn() {
  const auto& markers = screen_.stars;
  for (size_t i = 0; i < markers.size(); ++i) {
    WinScreenStar* star = markers[i].get();
    if (!star || !star->isNew) continue;
    sw::Object* sparkles = star->object()->FindChild("StarParticleSystem");
    if (!sparkles) continue;
    // The delay follows the marker's index, not the number of new stars: if only the third is new,
    // its sparkles wait 0.1 x 2 + 0.2 = 0.4 s, then grow for 1 s.
    ScreenSequence(screen_)
        .AppendInterval(0.1 * static_cast<double>(i) + 0.2)
        .Append(sw::Tweens::Scale(sparkles, 1.0f, 1.0));
  }
  // Kept apart from the sparkles, so the step also ends when no star is new: with three markers
  // after 0.5 s, while sparkles may still be growing.
  ScreenSequence(screen_)
      .AppendInterval(0.1 * static_cast<double>(markers.size()) + 0.2)
      .AppendCallback([this] { TurnOff(); });
}

// ---------------------------------------------------------------- star fills

WinScreenStepFillStars::WinScreenStepFillStars(WinScreenManager& screen) : WinScreenStep(screen) {
  // The flags are read here, so they must be set before the step is built. Both lists get an entry
  // for each existing marker, even without an image, so their indexes match and the fill count
  // cannot exceed their length.
  for (const auto& marker : screen.stars) {
    WinScreenStar* star = marker.get();
    if (!star) continue;
    sw::Object* fill = star->object()->FindChild("Fill");
    sw::Object* overlay = star->object()->FindChild("Overlay");
    fills_.emplace_back(fill ? fill->GetComponent<sw::Image>() : nullptr);
    overlays_.emplace_back(overlay ? overlay->GetComponent<sw::Image>() : nullptr);
    if (star->isFilled) ++numberOfStarsToFill_;
  }
}

void WinScreenStepFillStars::TurnOn() {
  // Takes the first entries in marker order without looking at isFilled again, so the filled stars
  // are expected to come first.
  for (int k = 0; k < numberOfStarsToFill_; ++k) {
    // Three stars start at 0.1, 0.3 and 0.5 s; each overlay follows 0.1 s later, halfway through
    // its star's growth.
    const double d = 0.2 * k + 0.1;
    sw::Image* fill = fills_[static_cast<size_t>(k)].get();
    sw::Image* overlay = overlays_[static_cast<size_t>(k)].get();
    auto sequence = ScreenSequence(screen_);
    sequence.InsertCallback(d, [k, fill] {
      WinScreenServices::PlaySound(Audio::Sounds::Star(k + 1));
      if (fill) sw::Tweens::Scale(fill->object(), 1.0f, 0.2);
    });
    if (overlay) {
      sequence.Insert(d + 0.1, sw::Tweens::Scale(overlay->object(), 2.0f, 0.2));
      sequence.Insert(d + 0.1, FadeImage(overlay, 0, 0.2));
    }
  }
  // For three stars this is (0.6 + 0.3) x 0.5 = 0.45 s, just before the third one starts; the
  // fills have their own sequences and play on. With none to fill it is 0.15 s.
  ScreenSequence(screen_).AppendInterval((0.2 * numberOfStarsToFill_ + 0.3) * 0.5).AppendCallback([this] {
    TurnOff();
  });
}

// ---------------------------------------------------------------- race count

void WinScreenStepFillRacerBar::TurnOn() {
  // Read once as the step starts; both numbers stay fixed while the label counts.
  const RaceCounts counts = WinScreenNavigation::CurrentRaceCounts();
  sw::Ref<sw::Text> label = screen_.racerScore;
  ScreenSequence(screen_)
      .Append(sw::Tweens::Value<int>(0, counts.found, DURATION,
                                     [label, toFind = counts.toFind](int x) {
                                       if (sw::Text* l = label.get())
                                         l->SetText(fmt::format("{}/{}", x, toFind));
                                     }))
      .AppendCallback([this] { TurnOff(); });
}

// ---------------------------------------------------------------- button bar

WinScreenStepShowButtonsBar::WinScreenStepShowButtonsBar(WinScreenManager& screen, sw::Object* buttonsPanel,
                                                         bool bShow)
    : WinScreenStep(screen), panel_(buttonsPanel), show_(bShow) {}

void WinScreenStepShowButtonsBar::TurnOn() {
  // Asked before the delay, whether the bar is about to grow or to shrink.
  LarkmoorSDK::LarkmoorRateUs::TryToPromptRateUs();
  auto sequence = ScreenSequence(screen_).AppendInterval(DELAY);
  if (sw::Object* panel = panel_.get()) {
    sequence.Append(sw::Tweens::Scale(panel, show_ ? 1.0f : 0.0f, DURATION));
  } else {
    // Without a panel the step still takes 0.7 s in all.
    sequence.AppendInterval(DURATION);
  }
  sequence.AppendCallback([this] { TurnOff(); });
}

// ---------------------------------------------------------------- buttons

WinScreenStepShowButtons::WinScreenStepShowButtons(WinScreenManager& screen, sw::Object* buttonsPanel)
    : WinScreenStep(screen), panel_(buttonsPanel) {}

void WinScreenStepShowButtons::TurnOn() {
  sw::Object* panel = panel_.get();
  if (!panel) return;
  for (size_t i = 0; i < panel->childCount(); ++i) {
    // Each button has its own sequence and callback, so OnStepOver is raised once per button, for
    // three at 0.75, 0.95 and 1.15 s. Whatever listens must cope with the repeats.
    ScreenSequence(screen_)
        .SetId(TWEEN_ID)
        .AppendInterval(0.2 * static_cast<double>(i) + 0.25)
        .Append(sw::Tweens::Scale(panel->child(i), 1.0f, 0.5).SetEase(sw::Ease::OutElastic))
        .AppendCallback([this] { TurnOff(); });
  }
}

}  // namespace sprig
