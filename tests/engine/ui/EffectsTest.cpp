// Material effects: the shine band that follows a sprite's shape, the found
// looks, and the game's named materials.

#include "engine/ui/Effects.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "tests/engine/assets/BmpTestUtil.h"
#include "tests/engine/ui/ImageTestSupport.h"
#include "tools/bundler/StripedPng.h"

namespace sw {
namespace {

using uitest::HeadlessCanvasTest;

// A grey disc on a transparent square.
std::shared_ptr<Sprite> DiscSprite(int size, uint8_t grey) {
  // The buffer starts as all zeros, so each pixel the loop skips stays fully transparent.
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
  // The centre is (size - 1) / 2 so that the disc is symmetric over whole pixels. For size 96 that
  // gives centre 47.5 and radius 44.16, which leaves a transparent margin of about 3 pixels on
  // each side. The tests below rely on that margin when they sample just outside the disc.
  float c = (static_cast<float>(size) - 1) / 2, r = static_cast<float>(size) * 0.46f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
      if (dx * dx + dy * dy > r * r) continue;
      size_t i = (static_cast<size_t>(y) * size + x) * 4;
      px[i] = px[i + 1] = px[i + 2] = grey;
      px[i + 3] = 255;
    }
  }
  return Sprite::FromTexture(Texture::FromPixels("disc", size, size, std::move(px)), "disc");
}

class EffectsTest : public HeadlessCanvasTest {
 protected:
  void SetUp() override {
    HeadlessCanvasTest::SetUp();
    // Resources are shared across tests, so they are emptied here. Otherwise a material registered
    // by one test would still be found by the next, and the registration test could not tell who
    // added it.
    Resources::Shared().Clear();
  }
  Image* MakeImage(Rect r, std::shared_ptr<Sprite> sprite) {
    auto* img = Place("img", r)->AddComponent<Image>();
    img->SetSprite(std::move(sprite));
    return img;
  }
};

TEST(ShineBandTest, TheBandLiesOutsideAtTheEndsAndOverTheMiddleHalfWay) {
  struct Case {
    float location;
    float middleWeight;  // at the image's centre
    bool anywhere;       // whether any point of the image is lit
  };
  // At 0 the centre is as dark as at -0.5, yet some of the image is already lit. The weight at the
  // centre cannot tell those two cases apart, which is why each case also says whether any point
  // is lit.
  const Case cases[] = {{-0.5f, 0, false}, {0.25f, 1, true}, {1.0f, 0, false}, {0.0f, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    ShineBand band;
    band.location = c.location;
    EXPECT_NEAR(band.WeightAt(0.5f, 0.5f), c.middleWeight, 1e-3f);
    bool lit = false;
    // Samples a 21 x 21 grid in steps of 0.05, with both edges included, so a band that only
    // touches a corner or a border still counts as lit.
    for (int y = 0; y <= 20; ++y) {
      for (int x = 0; x <= 20; ++x) lit |= band.WeightAt(x / 20.0f, y / 20.0f) > 0;
    }
    EXPECT_EQ(lit, c.anywhere);
  }
}

TEST_F(EffectsTest, ShineBandBrightensTheSpriteOnlyWhereTheBandIs) {
  auto shine = MaterialLibrary::CreateShine();
  EXPECT_FLOAT_EQ(shine->GetFloat(kShineLocation), -0.5f);
  // The 96-pixel disc is drawn 200 wide, so its radius on the canvas is about 92 around (160,
  // 160). The samples at x 75 and 245 are 85 from the centre and so inside it, while (70, 70) is
  // about 127 away, outside the disc but still inside the image's rectangle.
  Image* img = MakeImage({60, 60, 200, 200}, DiscSprite(96, 128));
  img->SetMaterial(shine);
  Image* other = MakeImage({0, 270, 50, 50}, DiscSprite(32, 128));
  other->SetMaterial(shine);
  Engine::Get().Step();

  DrawFrame(Color::Black(), "shine-outside");
  const Color middle = CanvasPixel(160, 160), left = CanvasPixel(75, 160), right = CanvasPixel(245, 160);
  EXPECT_NEAR(middle.r, 128 / 255.0f, 0.02f) << "at -0.5 the image is untouched";
  EXPECT_NEAR(left.r, 128 / 255.0f, 0.02f);
  EXPECT_NEAR(right.r, 128 / 255.0f, 0.02f);
  // The sprite alone takes one section, so a second one here would mean a band is being drawn even
  // though it lies wholly off the image.
  EXPECT_EQ(img->GetMesh().sections.size(), 1u) << "no band is drawn at all";

  // One write moves the band of every image sharing the material.
  shine->SetFloat(kShineLocation, 0.25f);
  Engine::Get().Step();
  DrawFrame(Color::Black(), "shine-middle");
  EXPECT_GT(CanvasPixel(160, 160).r, 0.85f) << "the middle shines";
  EXPECT_NEAR(CanvasPixel(75, 160).r, 128 / 255.0f, 0.02f) << "the left edge is before the band";
  EXPECT_NEAR(CanvasPixel(245, 160).r, 128 / 255.0f, 0.02f) << "the right edge is past it";
  EXPECT_LT(CanvasPixel(70, 70).r, 0.02f) << "outside the disc nothing is added: the band follows the sprite";
  EXPECT_GT(CanvasPixel(25, 295).r, 0.7f) << "the other image shines too";

  shine->SetFloat(kShineLocation, 1.0f);
  Engine::Get().Step();
  DrawFrame();
  EXPECT_NEAR(CanvasPixel(160, 160).r, 128 / 255.0f, 0.02f) << "at 1 the band has crossed";

  // A transparent image shows no band: hidden objects stay hidden.
  shine->SetFloat(kShineLocation, 0.25f);
  // The location is the same 0.25 that lit this pixel above 0.85 earlier, so a dark reading now
  // can only come from the image's own alpha.
  img->SetColor(Color::Clear());
  Engine::Get().Step();
  DrawFrame();
  EXPECT_LT(CanvasPixel(160, 160).r, 0.02f);
}

TEST_F(EffectsTest, FoundLooksAddAHaloAndTheGoldenOneTints) {
  auto found = MaterialLibrary::CreateFound();
  auto gold = MaterialLibrary::CreateFoundGold();
  const Color background(0.25f, 0.35f, 0.3f);
  // Each 96-pixel disc is drawn 120 wide, a scale of 1.25, which gives a radius of about 55. The
  // rim samples at 58 from the centre therefore fall 3 past the disc's edge but still within the
  // 60 of the image's rectangle.
  MakeImage({10, 170, 120, 120}, DiscSprite(96, 255));  // plain, for comparison
  Image* normal = MakeImage({180, 170, 120, 120}, DiscSprite(96, 255));
  Image* golden = MakeImage({100, 20, 120, 120}, DiscSprite(96, 255));
  normal->SetMaterial(found);
  golden->SetMaterial(gold);
  DrawFrame(background, "found-looks");

  // Just outside each disc's edge (radius 55 of 60): the plain one shows the background.
  Color plainRim = CanvasPixel(70 + 58, 230), normalRim = CanvasPixel(240 + 58, 230),
        goldRim = CanvasPixel(160 + 58, 80);
  EXPECT_NEAR(plainRim.g, background.g, 0.02f);
  EXPECT_GT(Brightness(normalRim), Brightness(background) + 0.2f) << "a glow around the found object";
  EXPECT_GT(Brightness(goldRim), Brightness(background) + 0.2f);
  // Red minus blue measures how warm the glow is regardless of its strength, so a merely brighter
  // halo would not pass as a golden one.
  EXPECT_GT(goldRim.r - goldRim.b, normalRim.r - normalRim.b + 0.1f) << "the golden glow is golden";
  // The sprite itself: white stays white in the found look, turns gold in the golden one.
  Color normalMiddle = CanvasPixel(240, 230), goldMiddle = CanvasPixel(160, 80);
  EXPECT_GT(normalMiddle.b, 0.95f);
  EXPECT_LT(goldMiddle.b, 0.75f);
  EXPECT_GT(goldMiddle.r, 0.95f);
  // The halo lies beneath the sprite.
  const Mesh& m = normal->GetMesh();
  // At least two sections are required first: with a single section the last one would be the
  // sprite anyway, and the check on drawing order would prove nothing.
  ASSERT_GE(m.sections.size(), 2u);
  EXPECT_EQ(m.sections.back().texture, normal->sprite()->texture());
}

TEST_F(EffectsTest, AHaloOfASheetWhosePixelsWentDecodesThemForItselfOnly) {
  // The disc as an encoded picture (a BMP here), uploaded and dropped as a sheet is.
  const auto disc = DiscSprite(64, 255);
  const std::vector<uint8_t> bmp = test::EncodeBmp(disc->texture()->pixels(), 64, 64);
  ASSERT_FALSE(bmp.empty()) << SDL_GetError();
  auto sheet = Texture::Decode("sheet", bmp);
  ASSERT_TRUE(sheet.ok()) << sheet.error();
  (*sheet)->DropPixels();
  // This precondition gives the test its meaning. If the pixels were still in memory, the halo
  // could read them directly and no decoding would be exercised.
  ASSERT_TRUE((*sheet)->pixelsPending());
  auto sprite = Sprite::FromTexture(*sheet, "sheet");

  const SoftSilhouette halo = SoftSilhouetteOf(*sprite);
  ASSERT_NE(halo.texture, nullptr);
  const auto& glow = halo.texture->pixels();
  // Byte offset of the centre pixel in a row-by-row RGBA buffer; adding 3 reaches its alpha. A 64
  // x 64 texture would give (32 * 64 + 32) * 4 = 8320, with the alpha at 8323.
  const size_t middle =
      (static_cast<size_t>(halo.texture->height() / 2) * halo.texture->width() + halo.texture->width() / 2) *
      4;
  EXPECT_GT(glow[middle + 3], 200) << "the silhouette of the disc";
  EXPECT_TRUE((*sheet)->pixelsPending()) << "the sheet's pixels are not kept";
}

TEST_F(EffectsTest, AHaloOfAStripedSheetDecodesTheRowsOfItsSpriteAloneAndIsTheSame) {
  // A sheet striped as the content's are, whose pixels went at its upload; a disc in it that
  // straddles two strips.
  const int w = 256, h = 256;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  const auto disc = DiscSprite(64, 200);
  const auto& discPx = disc->texture()->pixels();
  // Copies the disc row by row to column 40, row 96 of the sheet; its first row lands at byte (96
  // * 256 + 40) * 4 = 98464. The disc fills rows 96 to 159, so it crosses row 128, where two of
  // the four 64-row strips meet.
  for (int y = 0; y < 64; ++y)
    std::copy_n(discPx.begin() + static_cast<ptrdiff_t>(y) * 64 * 4, 64 * 4,
                px.begin() + (static_cast<ptrdiff_t>(96 + y) * w + 40) * 4);
  auto png = bundler::EncodeStripedPng(w, h, 4, px, 4);
  ASSERT_TRUE(png.ok()) << png.error();
  auto sheet = Texture::Deferred("sheet", w, h, OwnBytes(std::move(*png)));
  // Holds the same pixels uncompressed in memory, as the reference for the result. This is why px
  // is passed to the encoder and here without being moved.
  auto resident = Texture::FromPixels("resident", w, h, px);
  // Must match where the disc was copied above. The region is centred vertically, with 96 rows on
  // either side of it.
  const RectInt region{40, 96, 64, 64};
  // The two sprites differ only in their texture, so any difference between the halos must come
  // from how the pixels were obtained.
  auto sprite = std::make_shared<Sprite>("disc", sheet, region, Vec2{0.5f, 0.5f});
  auto twin = std::make_shared<Sprite>("disc", resident, region, Vec2{0.5f, 0.5f});

  // The counter belongs to the class and may already have been raised by earlier work, so the test
  // compares it with this starting value instead of with zero.
  const uint64_t redecodes = Texture::redecodeCount();
  const SoftSilhouette halo = SoftSilhouetteOf(*sprite);
  EXPECT_EQ(Texture::redecodeCount(), redecodes) << "the sheet is not decoded whole";
  EXPECT_TRUE(sheet->pixelsPending());
  const SoftSilhouette yardstick = SoftSilhouetteOf(*twin);
  ASSERT_NE(halo.texture, nullptr);
  ASSERT_NE(yardstick.texture, nullptr);
  EXPECT_EQ(halo.texture->width(), yardstick.texture->width());
  // Equal widths together with equal buffers also imply equal heights, so the size needs no
  // further check.
  EXPECT_TRUE(halo.texture->pixels() == yardstick.texture->pixels());
  const auto& glow = halo.texture->pixels();
  const size_t middle =
      (static_cast<size_t>(halo.texture->height() / 2) * halo.texture->width() + halo.texture->width() / 2) *
      4;
  EXPECT_GT(glow[middle + 3], 200) << "the silhouette of the disc";
}

TEST_F(EffectsTest, MaterialLibraryRegistersTheGameMaterialsOnce) {
  // Uses a shader name of its own and is added before RegisterAll, so the later pointer comparison
  // shows whether registration replaced an entry already under that name.
  auto mine = std::make_shared<Material>(MaterialLibrary::kFound, "Default");
  Resources::Shared().Add<Material>(MaterialLibrary::kFound, mine);
  MaterialLibrary::RegisterAll();
  auto shine = Resources::Shared().Find<Material>(MaterialLibrary::kShine);
  auto superChallenge = Resources::Shared().Find<Material>(MaterialLibrary::kSuperChallenge);
  ASSERT_TRUE(shine && superChallenge);
  EXPECT_EQ(shine->shader(), shaders::kShine);
  EXPECT_FLOAT_EQ(shine->GetFloat(kShineLocation), -0.5f);
  EXPECT_EQ(superChallenge->shader(), shaders::kFoundGold);
  EXPECT_EQ(Resources::Shared().Find<Material>(MaterialLibrary::kFound), mine)
      << "an existing material is kept";
  MaterialLibrary::RegisterAll();
  // Compares pointers, not settings: a second registration that swapped in an equal material would
  // leave images holding the old one, and writes to the newly found one would no longer reach
  // them.
  EXPECT_EQ(Resources::Shared().Find<Material>(MaterialLibrary::kShine), shine);
}

}  // namespace
}  // namespace sw
