#pragma once
// Tween shortcuts for the UI: colour and alpha of images, texts and any other
// graphic, alpha of canvas groups, fill amounts of images, and float
// parameters of shared materials (the shine band's "_ShineLocation").
// They are tweens of engine/tween with the component as the target: they stop
// quietly when it is destroyed and can be killed with Tweens::Kill(component).
//
//   DOFade(image, 0.75f, 0.2).SetEase(Ease::Linear);
//   seq.Append(DOFillAmount(progress, 1.0f, 10.0));
//   shine->SetFloat(kShineLocation, -0.5f);
//   seq.Append(DOFloat(shine, kShineLocation, 1.0f, 1.0).SetEase(Ease::Linear));

#include <memory>
#include <string>

#include "engine/render/Graphic.h"
#include "engine/tween/Tweens.h"

namespace sw {

class Image;
class Material;

// Colour (alpha included) of an image, a text or any graphic.
Tween DOColor(Graphic* graphic, Color endValue, double duration);
// Alpha alone, keeping the colour.
Tween DOFade(Graphic* graphic, float endAlpha, double duration);
Tween DOFade(CanvasGroup* group, float endAlpha, double duration);
// Fill amount of a filled image (0..1).
Tween DOFillAmount(Image* image, float endAmount, double duration);
// A float parameter of a material; every graphic sharing it follows. The tween
// keeps the material alive; `target`, when given, guards it.
Tween DOFloat(std::shared_ptr<Material> material, std::string parameter, float endValue, double duration,
              TweenTarget target = {});

}  // namespace sw
