#pragma once
// The gallery: one scene that shows every UI control, image type, text
// style, mesh effect, material look and a particle effect of the engine, laid
// out on a portrait canvas (reference 1080 x 1920), so that a screenshot
// shows at a glance whether they all draw and behave. The program loads it
// with the driver's `load-scene Gallery`.
//
// Named objects worth driving: "PlayButton", "LockedButton" (not
// interactable), "MusicToggle", "VolumeSlider", "NameField",
// "PasswordField", "CardScroll" with "CardGrid" and its "Card 1".. cards.

namespace sw {

inline constexpr const char* kGalleryScene = "Gallery";

// Registers the scene "Gallery" (idempotent).
void RegisterGalleryScene();

}  // namespace sw
