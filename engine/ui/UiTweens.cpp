/*
 * Turns a UI or material property into a tween by handing Tweens::To a getter, a setter, an end
 * value and a duration. The component shortcuts capture a raw pointer in both lambdas and pass
 * that same pointer as the target, so they rely on the tween stopping once the component is gone.
 * A null object is caught before any lambda can capture it and gives a logged warning and a
 * default-constructed Tween.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

namespace sw {

Tween DOColor(Graphic* graphic, Color endValue, double duration) {
  if (!graphic) {
    Log::Warning("DOColor: no graphic");
    return {};
  }
  return Tweens::To<Color>(
      graphic, [graphic] { return graphic->color(); }, [graphic](Color c) { graphic->SetColor(c); }, endValue,
      duration);
}

Tween DOFade(Graphic* graphic, float endAlpha, double duration) {
  if (!graphic) {
    Log::Warning("DOFade: no graphic");
    return {};
  }
  return Tweens::To<float>(
      graphic, [graphic] { return graphic->alpha(); }, [graphic](float a) { graphic->SetAlpha(a); }, endAlpha,
      duration);
}

Tween DOFade(CanvasGroup* group, float endAlpha, double duration) {
  if (!group) {
    Log::Warning("DOFade: no canvas group");
    return {};
  }
  return Tweens::To<float>(
      group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, endAlpha, duration);
}

Tween DOFillAmount(Image* image, float endAmount, double duration) {
  if (!image) {
    Log::Warning("DOFillAmount: no image");
    return {};
  }
  return Tweens::To<float>(
      image, [image] { return image->fillAmount(); }, [image](float f) { image->SetFillAmount(f); },
      endAmount, duration);
}

Tween DOFloat(std::shared_ptr<Material> material, std::string parameter, float endValue, double duration,
              TweenTarget target) {
  if (!material) {
    Log::Warning("DOFloat: no material");
    return {};
  }
  // The getter's copy of the shared_ptr owns the material; the setter's raw pointer is valid only
  // because both closures belong to the same tween.
  Material* m = material.get();
  return Tweens::To<float>(
      std::move(target), [material, parameter] { return material->GetFloat(parameter); },
      [m, parameter](float v) { m->SetFloat(parameter, v); }, endValue, duration);
}

}  // namespace sw
