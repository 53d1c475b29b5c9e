// The found object's shadow, the pause panel and the developer menu.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Texture.h"
#include "engine/core/Camera.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/AppFolders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/MenuObjects.h"
#include "game/board/OrientableButton.h"
#include "game/board/PausePanel.h"
#include "game/board/SW_Shadow.h"
#include "game/foundation/CustomGlobals.h"
#include "game/progression/StarSystemManager.h"
#include "game/puzzle/SprigwellsLayer.h"
#include "tests/game/puzzle/PuzzleTestSupport.h"

namespace sprig::puzzletest {
namespace {

using DecorationsTest = PuzzleTest;

// Gives the shadow tests a 100 by 80 image with a solid white sprite. Its tint is fully clear, so
// a dark vertex read from its mesh can only have come from the shadow. A null parent is allowed
// and is used when no turned ancestor is needed.
sw::Image* PlainImage(sw::Object* parent) {
  sw::Object* o = sw::Object::CreateRect("Shadowed", parent);
  o->transform().SetSizeDelta({100, 80});
  auto* image = o->AddComponent<sw::Image>();
  image->SetSprite(sw::Sprite::FromTexture(sw::Texture::Solid("white", 4, 4, 0xffffffff)));
  image->SetColor(sw::Color::Clear());
  return image;
}

TEST_F(DecorationsTest, ShadowIsAShiftedHalfDarkSilhouette) {
  sw::Image* image = PlainImage(nullptr);
  // This has to be a copy. The same image's mesh is read again once the shadow is attached, and
  // the comparison needs the positions from before that.
  const std::vector<sw::MeshVertex> plain = image->GetMesh().vertices;
  ASSERT_FALSE(plain.empty());
  auto* shadow = image->object()->AddComponent<SW_Shadow>();
  const std::vector<sw::MeshVertex>& shaded = image->GetMesh().vertices;
  ASSERT_EQ(shaded.size(), plain.size());
  // The alpha comes from 0.39 * 255 = 99.45, kept as the whole number 99. The colour is compared
  // exactly, so changing the shadow's strength means changing this value too.
  const sw::Color expected = sw::Color::FromBytes(0, 0, 0, 99);  // 0.39 in 8-bit channels
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_FLOAT_EQ(shaded[i].position.x, plain[i].position.x - 15);
    EXPECT_FLOAT_EQ(shaded[i].position.y, plain[i].position.y);
    EXPECT_EQ(shaded[i].color, expected);
  }
  // Switching the component off must undo the shift without removing it. Comparing x is enough,
  // because x is the one coordinate the shadow moved.
  shadow->SetEnabled(false);
  const std::vector<sw::MeshVertex>& off = image->GetMesh().vertices;
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_FLOAT_EQ(off[i].position.x, plain[i].position.x);
}

TEST_F(DecorationsTest, ShadowFollowsTheImagesOwnAxisWhenTurned) {
  sw::Object* turned = sw::Object::CreateRect("Picture");
  // The turn is on the parent and not on the image. The image's own rotation stays as created, and
  // the shift has to pick the turn up through the hierarchy.
  turned->transform().SetLocalRotation(-90);
  sw::Image* image = PlainImage(turned);
  image->object()->AddComponent<SW_Shadow>();
  const sw::MeshVertex v = image->GetMesh().vertices.front();
  // The shift is in the image's local space: 15 units along the picture's x, which is the screen's y here.
  const sw::Vec3 world = image->transform().TransformPoint({v.position, 0});
  // Adding 15 back to the local x undoes the shift, and both points then go through the same
  // transform. Under a quarter turn the local step (15, 0) becomes a step of 15 along the world's
  // y and 0 along its x. The absolute value leaves the direction of the turn out of the check.
  const sw::Vec3 unshifted = image->transform().TransformPoint({v.position + sw::Vec2{15, 0}, 0});
  EXPECT_NEAR(world.x - unshifted.x, 0, 1e-3f);
  EXPECT_NEAR(std::fabs(world.y - unshifted.y), 15, 1e-3f);
}

TEST_F(DecorationsTest, PausePanelTurnsItsControlAtOnceAndPlaysItsSounds) {
  OpenPlayable(FourObjects());
  PausePanel& panel = *Manager().pausePanel;
  // The panel has not been opened yet, so the lookup must also accept an inactive object.
  sw::Object* card = sw::Object::FindIncludingInactive("PauseCard");
  ASSERT_NE(card->GetComponent<OrientableButton>(), nullptr);
  EXPECT_FALSE(panel.IsOpen());
  for (Orientation o : {Orientation::LANDSCAPE, Orientation::PORTRAIT}) {
    panel.Open(o);
    EXPECT_TRUE(panel.IsOpen());
    // The angle is read straight after Open with no frame run in between, so a turn animated over
    // several frames would fail here. Landscape goes first, which makes the portrait round prove
    // that the card is turned back from -90 to 0.
    EXPECT_FLOAT_EQ(card->transform().localRotation(), o == Orientation::LANDSCAPE ? -90 : 0);
    panel.Close();
    EXPECT_FALSE(panel.IsOpen());
  }
  // The loop opens and closes the panel twice, once per orientation, so each sound is expected
  // twice.
  EXPECT_EQ(SoundCount("Back Button"), 2);
  EXPECT_EQ(SoundCount("Closing Sound"), 2);
}

TEST_F(DecorationsTest, PausePanelButtonsResumeAndLeave) {
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  // The assertion returns from the lambda and not from the test. A missing button is therefore
  // reported by name, and the steps after it still run.
  auto press = [](const char* name) {
    sw::Object* o = sw::Object::Find(name);
    ASSERT_NE(o, nullptr) << name;
    Tap(ScreenCentre(o));
  };
  press("PauseButton");
  EXPECT_TRUE(m.IsPaused());
  press("ResumeButton");
  EXPECT_FALSE(m.IsPaused());
  // The resume press ended the first pause, so the game is paused again before the home button is
  // tried.
  press("PauseButton");
  press("HomeButton");
  Frames(3);
  EXPECT_TRUE(sw::SceneManager::IsLoaded(kMenuStandIn));
}

TEST_F(DecorationsTest, DebugControlsActOnlyWithTheirSwitch) {
  OpenPlayable(FourObjects());
  Tap(ScreenCentre(sw::Object::Find("WinButton")));
  EXPECT_FALSE(Manager().victoryStarted()) << "a shipping build's win button does nothing";
  EXPECT_EQ(sw::Object::Find("OrientationButton"), nullptr);
  // The second half needs a scene opened under another build switch, so the fixture is taken down
  // and set up again by hand. Pointers from the first opening must not be used past this point.
  TearDown();
  SetUp();

  // The switch is turned on before OpenPlayable so that the puzzle is already built under it. The
  // first half showed that OrientationButton does not exist at all without it.
  CustomGlobals::ScopedBuildSwitch on(CustomGlobals::Configuration::ENABLE_AUTOMATIC_WIN_BUTTON_IN_GAME,
                                      true);
  OpenPlayable(FourObjects());
  SprigwellsManager& m = Manager();
  sw::Object* orientation = sw::Object::Find("OrientationButton");
  ASSERT_NE(orientation, nullptr);
  Tap(ScreenCentre(orientation));
  EXPECT_FLOAT_EQ(m.menuObjects->GetObject(0)->transform().localRotation(), 90) << "the items turn a quarter";
  // Pausing must disable both developer buttons. The win tap after unpausing then proves that the
  // win button was enabled again, since a button left disabled would not start the victory.
  m.layer->PauseButtonCallback();
  EXPECT_FALSE(Must(orientation->GetComponent<sw::Button>()).enabled()) << "disabled while paused";
  EXPECT_FALSE(Must(sw::Object::Find("WinButton")->GetComponent<sw::Button>()).enabled());
  m.layer->UnpauseButtonCallback();
  Tap(ScreenCentre(sw::Object::Find("WinButton")));
  EXPECT_TRUE(m.victoryStarted());
}

// --- the developer menu

class DevMenuTest : public PuzzleTest {
 protected:
  // Writes a catalogue of four categories but a bundle for puzzle 00002 alone. The other rows are
  // there to be left out of the menu: a featured copy, puzzles without a bundle, an id shaped like
  // a path, and a race.
  void WriteCatalogue() {
    const auto package = AppServices::Folders().packageFolder();
    // The folders must exist before the two files are written, because an output stream does not
    // create missing directories.
    std::filesystem::create_directories(package / "StarterPack" / "Puzzles");
    std::ofstream(package / "data.json") << R"({"categories": [
      {"name": "Featured", "type": "Featured", "uid": 1, "puzzles": [{"app_uid": "00001", "url": "p/1"}]},
      {"name": "Sky", "type": "Normal", "uid": 2,
       "puzzles": [{"app_uid": "00001", "url": "p/1"}, {"app_uid": "00002", "url": "p/2"},
                   {"app_uid": "../../x", "url": "p/x"}]},
      {"name": "Races", "type": "Racer", "uid": 7, "puzzles": [{"app_uid": "00030", "url": "p/30"}]},
      {"name": "Space", "type": "Normal", "uid": 8, "puzzles": [{"app_uid": "00034", "url": "p/34"}]}]})";
    TestPuzzle p = FourObjects();
    p.bundleName = "puzzle00002";
    auto bytes = BuildBundle(p);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bundle is complete on disk before the menu looks for it.
    std::ofstream(package / "StarterPack" / "Puzzles" / "puzzle00002", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

TEST_F(DevMenuTest, ListsThePlayableStarterPuzzlesAndOpensOne) {
  WriteCatalogue();
  // The score is saved before the menu scene loads, so the tile can be built with it: 2 stars give
  // two StarOn children followed by one StarOff.
  StarSystemManager::SetScore("00002", 2);
  std::vector<DevMenuEntry> entries = DevMenu::StarterEntries();
  // Only the Sky puzzle whose bundle ships: not the featured copy, not a
  // puzzle without a bundle, not a race while there is no race scene.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].request.id.ToString(), "00002");
  EXPECT_EQ(entries[0].request.type, PuzzleType::Normal);
  // This is the category's position in the catalogue, counted from 0, and not its uid: Sky is
  // second in the list, so it has index 1 although its uid is 2.
  EXPECT_EQ(entries[0].request.category, 1);
  EXPECT_EQ(entries[0].title, "Sky 2");

  sw::SceneManager::LoadSceneImmediate(kDevMenuScene);
  Frames(2);
  sw::Object* tile = sw::Object::Find("Puzzle_Normal_00002");
  ASSERT_NE(tile, nullptr);
  sw::Object* stars = tile->FindChild("Stars");
  ASSERT_NE(stars, nullptr);
  ASSERT_EQ(stars->childCount(), 3u);
  EXPECT_EQ(stars->child(0)->name(), "StarOn");
  EXPECT_EQ(stars->child(1)->name(), "StarOn");
  EXPECT_EQ(stars->child(2)->name(), "StarOff");
  Tap(ScreenCentre(tile));
  // The bundle loader reads the starter pack through the HTTP client, which the program polls each frame.
  for (int i = 0; i < 120 && !(sw::SceneManager::IsLoaded(kPuzzleScene) && SprigwellsManager::GetInstance());
       ++i) {
    // Up to 120 rounds of poll and frame are allowed. Running out does not fail by itself; the
    // scene assertion after the loop reports it. The loop also waits for the manager's instance,
    // because Manager() is used below.
    sw::HttpClient::Shared().Poll();
    Frames(1);
  }
  Frames(2);  // the scene's components start
  ASSERT_TRUE(sw::SceneManager::IsLoaded(kPuzzleScene));
  EXPECT_EQ(PuzzleManager::puzzleId.ToString(), "00002");
  EXPECT_EQ(PuzzleManager::categoryIndex, 1);
  // The count of four comes from the bundle that WriteCatalogue saved, so it shows that the file
  // was really read and not just that the scene opened.
  EXPECT_EQ(Manager().menuObjects->GetHiddenObjectsCount(), 4);
}

}  // namespace
}  // namespace sprig::puzzletest
