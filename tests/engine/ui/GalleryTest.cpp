// The gallery scene: it holds every control, image type, text style, effect
// and look, lays them out on the screen without overlaps, answers taps and
// drags, and draws; the drawn frame is saved as gallery.png in the build tree.

#include <gmock/gmock.h>

#include <map>
#include <set>

#include "EventSystemTestScene.h"
#include "engine/render/Material.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gallery.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/Particles.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace sw::test {
namespace {

// The gallery brings its own camera and canvas: only the helpers of the UI scene are used.
class GalleryTest : public UiScene {
 protected:
  // One headless device is made for the whole suite and shared by its tests. `release()` passes
  // ownership to the raw static pointer, so TearDownTestSuite has to delete it.
  static void SetUpTestSuite() {
    Log::SetEchoToStderr(false);
    RenderDevice::Options o;
    o.headless = true;
    auto d = RenderDevice::Create(o);
    ASSERT_TRUE(d.ok()) << d.error();
    device = std::move(d.value()).release();
  }
  static void TearDownTestSuite() {
    delete device;
    device = nullptr;
  }
  // Replaces the base SetUp without calling it, so the inherited `canvas` pointer stays null and
  // tests reach objects by name. The base TearDown still runs after each test.
  void SetUp() override {
    Engine::Reset();
    Input::Reset();
    Engine::Get().time().fixedStep = 1.0 / 60.0;
    Engine::Get().SetScreen(1080, 1920, 160);
    EventSystem::Install();
    RegisterGalleryScene();
    ASSERT_NE(SceneManager::LoadSceneImmediate(kGalleryScene), nullptr);
    // Thirty steps of 1/60 s give half a second of scene time, so the tests read bounds and
    // particle counts from a scene that has been running.
    Frames(30);
  }

  // Gathers the components of type T from the world's objects; an object holding two of them adds
  // both. The result follows the walk order, so tests index it only after checking that it has a
  // single entry.
  template <typename T>
  static std::vector<T*> All() {
    std::vector<T*> out;
    Engine::Get().world().ForEachObject([&](Object* o) {
      for (T* c : o->GetComponents<T>()) out.push_back(c);
      return true;
    });
    return out;
  }
  // A missing name is reported here but does not stop the test, since EXPECT carries on and null
  // is returned. Callers that dereference the result at once need the object to exist.
  static Object* Named(const char* name) {
    Object* o = Object::Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  static Vec2 Centre(const char* name) {
    return RectUtility::ScreenBounds(Named(name)->transform()).center();
  }

  static RenderDevice* device;
};
RenderDevice* GalleryTest::device = nullptr;

TEST_F(GalleryTest, HoldsEveryControlStyleAndLook) {
  auto buttons = All<Button>();
  // Collected by name rather than counted, so a failure shows which button is unexpectedly locked
  // or open.
  std::set<std::string> locked;
  for (Button* b : buttons) {
    if (!b->IsInteractable()) locked.insert(b->object()->name());
  }
  EXPECT_GE(buttons.size(), 3u);
  EXPECT_EQ(locked, std::set<std::string>{"LockedButton"});
  ASSERT_EQ(All<Toggle>().size(), 1u);
  EXPECT_TRUE(All<Toggle>()[0]->isOn());
  ASSERT_EQ(All<Slider>().size(), 1u);
  EXPECT_FLOAT_EQ(All<Slider>()[0]->value(), 0.65f);

  auto fields = All<InputField>();
  ASSERT_EQ(fields.size(), 2u);
  auto* password = Named("PasswordField")->GetComponent<InputField>();
  EXPECT_EQ(password->contentType(), InputField::ContentType::Password);
  // Reads the text component that shows the characters, not the field's own text.
  EXPECT_EQ(password->textComponent()->text().find("sprig"), std::string::npos) << "the password is masked";
  EXPECT_TRUE(Named("NameField")->GetComponent<InputField>()->placeholder()->activeSelf());

  auto* scroll = Named("CardScroll")->GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->content(), Named("CardGrid"));
  EXPECT_EQ(Named("CardGrid")->childCount(), 16u);
  EXPECT_GT(scroll->contentBounds().height, scroll->viewBounds().height) << "there is something to scroll";

  // Each image adds its type as a label, with the fill method appended for filled ones, as in
  // "Filled Radial360". A material adds a second, separate label such as "material Shine".
  std::set<std::string> imageLooks;
  for (Image* img : All<Image>()) {
    std::string look = ToString(img->type());
    if (img->type() == Image::Type::Filled) look += std::string(" ") + ToString(img->fillMethod());
    imageLooks.insert(look);
    if (img->material) imageLooks.insert("material " + img->material->shader());
  }
  for (const char* want : {"Simple", "Sliced", "Filled Horizontal", "Filled Radial360", "material Shine",
                           "material Found", "material FoundGold"}) {
    // A set holds a label at most once, so the count is 1 when some image has that look and 0 when
    // none has.
    EXPECT_EQ(imageLooks.count(want), 1u) << want;
  }

  bool rich = false, bestFit = false, accents = false;
  for (Text* t : All<Text>()) {
    rich = rich || (t->richText() && t->text().find("<b>") != std::string::npos);
    // Only a size below the maximum counts: a text that already fits at its maximum size would not
    // show that shrinking works.
    bestFit = bestFit || (t->bestFit() && t->resolvedFontSize() < t->bestFitMaxSize());
    accents = accents || t->text().find("Ñandú") != std::string::npos;
  }
  EXPECT_TRUE(rich);
  EXPECT_TRUE(bestFit) << "the best-fit text had to shrink";
  EXPECT_TRUE(accents);
  EXPECT_NE(Named("ShadowText")->GetComponent<Shadow>(), nullptr);
  EXPECT_NE(Named("OutlineText")->GetComponent<Outline>(), nullptr);

  auto particles = All<ParticleSystem>();
  ASSERT_FALSE(particles.empty());
  // The sum runs over all systems, so one that is idle at this moment does not fail the test.
  size_t alive = 0;
  for (ParticleSystem* p : particles) alive += p->particleCount();
  EXPECT_GT(alive, 0u) << "the particle effects are running";
}

TEST_F(GalleryTest, SectionsStackOnTheScreenWithoutOverlapping) {
  Object* column = Named("Sections");
  // Screen y grows upwards, so walking down the column each section's top must not pass the bottom
  // of the one before. The huge start value lets the first section through.
  float previousBottom = 1e9f;
  for (size_t i = 0; i < column->childCount(); ++i) {
    Object* section = column->child(i);
    Rect r = RectUtility::ScreenBounds(section->transform());
    EXPECT_GE(r.x, 0) << section->name();
    EXPECT_LE(r.x + r.width, 1080.5f) << section->name();
    EXPECT_GE(r.y, 0) << section->name();
    EXPECT_LE(r.y + r.height, previousBottom) << section->name() << " runs into the one above";
    // Compares screen pixels with a layout height, which agree only while one canvas unit covers
    // one pixel on this screen.
    EXPECT_NEAR(r.height, section->GetComponent<LayoutElement>()->preferredHeight, 0.5f)
        << section->name() << " got the height it asked for";
    previousBottom = r.y;
  }
  Rect banner = RectUtility::ScreenBounds(Named("Banner")->transform());
  Rect first = RectUtility::ScreenBounds(column->child(0)->transform());
  EXPECT_GE(banner.y, first.y + first.height) << "the banner sits above the sections";
}

// The controls are worked one after another in the same scene, so each step starts from the state
// the earlier ones left. The toggle starts on, hence one tap must turn it off.
TEST_F(GalleryTest, ControlsAnswerTapsAndDrags) {
  auto* toggle = Named("MusicToggle")->GetComponent<Toggle>();
  Tap(Centre("MusicToggle"));
  EXPECT_FALSE(toggle->isOn());

  auto* name = Named("NameField")->GetComponent<InputField>();
  Tap(Centre("NameField"));
  EXPECT_TRUE(name->isFocused());
  // Queued text goes to the focused field, so the tap must come first, and a frame must pass
  // before the field shows it.
  Input::QueueText("Pip");
  Frames(1);
  EXPECT_EQ(name->text(), "Pip");
  EXPECT_FALSE(name->placeholder()->activeSelf());

  auto* slider = Named("VolumeSlider")->GetComponent<Slider>();
  Rect track = RectUtility::ScreenBounds(Named("VolumeSlider")->transform());
  // The value must follow the finger's end point: adding the drag's change of -0.3 to the starting
  // 0.65 would give 0.35, not 0.2.
  Drag(Centre("VolumeSlider"), {track.x + track.width * 0.2f, track.center().y}, 6);
  EXPECT_NEAR(slider->value(), 0.2f, 0.01f);

  auto* scroll = Named("CardScroll")->GetComponent<ScrollRect>();
  float before = scroll->verticalNormalizedPosition();
  Vec2 c = Centre("CardScroll");
  // Starts 60 pixels below the centre and ends 60 above it, in six moves of 20 pixels.
  Drag(c - Vec2{0, 60}, c + Vec2{0, 60}, 6);
  // Leaves one second of steps after the finger lifts before the position is read.
  Frames(60);
  EXPECT_LT(scroll->verticalNormalizedPosition(), before) << "dragging up scrolls towards the end";
}

TEST_F(GalleryTest, DrawsAndSavesAScreenshot) {
  DrawList list;
  SceneRenderer::BuildDrawList(list);
  EXPECT_GT(list.triangleCount(), 500u);
  device->Draw(list, Color::Black());
  const std::string path = std::string(SW_BINARY_DIR) + "/gallery.png";
  ASSERT_TRUE(device->SaveScreenshot(path).ok());
  int w = 0, h = 0;
  auto px = device->ReadPixels(&w, &h);
  ASSERT_TRUE(px.ok());
  // Engine points count y from the bottom while pixel rows run from the top, so y = 0 reads row h
  // - 1. Each pixel takes four bytes and alpha is left out. The point must lie inside the frame.
  auto at = [&](Vec2 enginePoint) {
    int x = static_cast<int>(enginePoint.x), y = h - 1 - static_cast<int>(enginePoint.y);
    size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return Color::FromBytes((*px)[i], (*px)[i + 1], (*px)[i + 2]);
  };
  // The banner is orange, the play button green, the locked button a dimmed coral.
  Rect banner = RectUtility::ScreenBounds(Named("Banner")->transform());
  Color orange = at({banner.x + 40, banner.center().y});
  EXPECT_GT(orange.r, 0.9f);
  EXPECT_NEAR(orange.g, 0.66f, 0.08f);
  Rect play = RectUtility::ScreenBounds(Named("PlayButton")->transform());
  Color green = at({play.x + 30, play.center().y});
  // Compares two channels with a margin, so the exact shade of green may change without failing
  // the test.
  EXPECT_GT(green.g, green.r + 0.2f);
  Rect lockedRect = RectUtility::ScreenBounds(Named("LockedButton")->transform());
  Color locked = at({lockedRect.x + 30, lockedRect.center().y});
  EXPECT_LT(locked.r, 0.95f) << "the disabled tint dims the locked button";
  std::map<uint32_t, int> colours;
  // Samples every 97th pixel. In a frame 1080 wide, 97 shares no factor with the width, so the
  // samples shift across the columns from row to row.
  for (size_t i = 0; i + 3 < px->size(); i += 4 * 97) {
    // Keeps the top four bits of each channel, so close shades fall together: 0xF3 and 0xFA both
    // become 0xF. Only the number of keys is tested, not the tallies.
    colours[((*px)[i] >> 4) << 8 | ((*px)[i + 1] >> 4) << 4 | ((*px)[i + 2] >> 4)]++;
  }
  EXPECT_GT(colours.size(), 40u) << "a colourful frame";
}

}  // namespace
}  // namespace sw::test
