/*
 * Checks how puzzle scores are stored, merged with a server answer, sent, reset and carried over
 * from older records. The fixture puts a small JSON catalogue and a recording sender in place of
 * the real ones, then creates the manager. A merge walks the catalogue, not the answer: a higher
 * server score is stored, a higher local one is handed to the sender. Sends run as routines on the
 * manager's object, so frames must pass before they finish. The source and sender are static and
 * are cleared after each test.
 */
#include "game/api/LoginManager.h"
#include "game/content/AccountProgress.h"
#include "game/content/CategoriesManager.h"
#include "game/menu/NavigationBar.h"
#include "game/progression/StarSystemManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/progression/CatalogueView.h"
#include "tests/game/progression/GameTestEnvironment.h"

namespace sprig {
namespace {

using Sent = std::vector<std::pair<std::string, int>>;

class StarSystemManagerTest : public testing::GameTest {
 protected:
  // The catalogue and the sender are in place before the manager exists, so it never runs without
  // them. Among the uids, "00007" and "7" differ only in padding, and "123456" is longer than the
  // padded width; the merge table needs all three.
  void SetUp() override {
    GameTest::SetUp();
    UseCatalogue(R"([{"puzzles": [{"app_uid": "00001"}, {"app_uid": "00002"}, {"app_uid": "00003"}]},
                     {"puzzles": [{"app_uid": "00007"}, {"app_uid": "7"}, {"app_uid": "123456"}]}])");
    StarSystemManager::scoreSender = [this](PuzzleId id, int32_t score) -> sw::Routine {
      return Send(this, id.ToString(), score);
    };
    manager_ = sw::Object::Create("StarSystemManager")->AddComponent<StarSystemManager>();
  }
  void TearDown() override {
    // The sender captures this fixture and is static, so it would outlive the test and point at a
    // destroyed object if it stayed set.
    StarSystemManager::scoreSender = nullptr;
    CatalogueView::source = nullptr;
    GameTest::TearDown();
  }

  static void UseCatalogue(std::string categoriesJson) {
    // The lambda owns its copy of the text, because the source is called long after the caller's
    // string is gone. The text is parsed again on each call, so calling this again within a test
    // swaps the catalogue.
    CatalogueView::source = [json = std::move(categoriesJson)] {
      return CatalogueView::FromCategoriesJson(json);
    };
  }
  // A send that takes a frame, like a request would.
  static sw::Routine Send(StarSystemManagerTest* self, std::string id, int score) {
    // Recorded before the first suspension, so a test can see which sends began without running a
    // frame. The id is taken by value because the coroutine still uses it after resuming, when a
    // reference could dangle.
    self->started_.emplace_back(id, score);
    co_await sw::NextFrame{};
    self->finished_.emplace_back(std::move(id), score);
  }

  // Not owned here. A test that destroys the manager's object must not use this pointer
  // afterwards.
  StarSystemManager* manager_ = nullptr;
  Sent started_;
  Sent finished_;
};

TEST_F(StarSystemManagerTest, ScoresAreStoredPerPuzzleAndTheLastResultWins) {
  EXPECT_EQ(StarSystemManager::GetScore("00042"), 0);
  StarSystemManager::SetScore("00042", 3);
  EXPECT_EQ(CustomPlayerPrefs::GetInt("PUZZLE_SCORE_TAG_00042"), 3);
  // A lower result replaces a higher one: SetScore keeps no maximum. Only the merge compares
  // scores.
  StarSystemManager::SetScore("00042", 1);
  EXPECT_EQ(StarSystemManager::GetScore("00042"), 1);

  StarSystemManager::SetRacerMaxScore("00042", 12);
  EXPECT_EQ(CustomPlayerPrefs::GetInt("RACER_MAX_SCORE_TAG_00042"), 12);
  EXPECT_EQ(StarSystemManager::GetRacerMaxScore("00042"), 12);
  EXPECT_EQ(StarSystemManager::GetScore("00042"), 1);  // separate records

  // The older key has the puzzle type between the tag and the uid, so one uid can hold a separate
  // score for each type.
  CustomPlayerPrefs::SetInt("PUZZLE_SCORE_TAG_Featured_00042", 2);
  EXPECT_EQ(StarSystemManager::GetScoreLegacy(PuzzleType::Featured, "00042"), 2);
  EXPECT_EQ(StarSystemManager::GetScoreLegacy(PuzzleType::Normal, "00042"), 0);
}

TEST_F(StarSystemManagerTest, ASecondManagerRemovesItselfAndTheFirstStaysShared) {
  ASSERT_EQ(StarSystemManager::Instance(), manager_);
  sw::Object* second = sw::Object::Create("AnotherStarSystemManager");
  second->AddComponent<StarSystemManager>();
  Frames(1);
  EXPECT_EQ(StarSystemManager::Instance(), manager_);
  EXPECT_EQ(sw::Object::FindIncludingInactive("AnotherStarSystemManager"), nullptr);
}

// One row of the merge table. Each row runs as its own test with a new fixture, so no score or
// send leaks into the next.
struct MergeCase {
  const char* name;
  const char* uid;    // a catalogue puzzle
  int local;          // its score before the merge
  const char* data;   // the "data" list
  int expectedLocal;  // its score after
  int expectedSent;   // the score sent for it, 0 for none
};

class ScoreMergeTest : public StarSystemManagerTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(ScoreMergeTest, MergesOnePuzzle) {
  const MergeCase& c = GetParam();
  StarSystemManager::SetScore(c.uid, c.local);
  manager_->SetScoresWithJson(std::string(R"({"data": )") + c.data + "}");
  EXPECT_EQ(StarSystemManager::GetScore(c.uid), c.expectedLocal);
  Sent expected;
  // With 0 the expected list stays empty. The comparison covers all sends, so it also fails if
  // another catalogue puzzle is sent.
  if (c.expectedSent) expected.emplace_back(c.uid, c.expectedSent);
  EXPECT_EQ(started_, expected);
}

// Shared by two rows. The number 7 is matched as "00007", so that puzzle goes from 1 to 3; the
// puzzle "7" finds no entry, keeps its 1 and is sent as missing on the server.
constexpr const char* kThreeForSeven = R"([{"attributes": {"playableId": 7, "value": 3}}])";

// An entry that cannot be used counts as absent, so the local score is sent: 9999999999 does not
// fit in 32 bits, and the local 1 goes out. A bad entry does not hide a good one after it, as the
// last two rows show. Among good entries the first decides: with local 2 and entries 1 then 3, the
// 2 is compared with 1 and sent, where taking the 3 would have stored it and sent nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, ScoreMergeTest,
    ::testing::Values(
        MergeCase{"ServerHigherIsStored", "00001", 2, R"([{"attributes": {"playableId": 1, "value": 3}}])", 3,
                  0},
        MergeCase{"LocalHigherIsSent", "00001", 3, R"([{"attributes": {"playableId": 1, "value": 1}}])", 3,
                  3},
        MergeCase{"EqualDoesNothing", "00002", 2, R"([{"attributes": {"playableId": 2, "value": 2}}])", 2, 0},
        MergeCase{"MissingOnServerIsSent", "00002", 2, "[]", 2, 2},
        MergeCase{"NoResultAnywhere", "00003", 0, "[]", 0, 0},
        MergeCase{"PaddedIdMatches", "00007", 1, kThreeForSeven, 3, 0},
        MergeCase{"UnpaddedIdDoesNotMatch", "7", 1, kThreeForSeven, 1, 1},
        MergeCase{"LongIdsAreNotCut", "123456", 0, R"([{"attributes": {"playableId": 123456, "value": 2}}])",
                  2, 0},
        MergeCase{
            "FirstEntryCounts", "00001", 2,
            R"([{"attributes": {"playableId": 1, "value": 1}}, {"attributes": {"playableId": 1, "value": 3}}])",
            2, 2},
        MergeCase{"TextIdIsIgnored", "00001", 2, R"([{"attributes": {"playableId": "1", "value": 3}}])", 2,
                  2},
        MergeCase{"FractionalValueIsIgnored", "00001", 1,
                  R"([{"attributes": {"playableId": 1, "value": 2.5}}])", 1, 1},
        MergeCase{"HugeValueIsIgnored", "00001", 1,
                  R"([{"attributes": {"playableId": 1, "value": 9999999999}}])", 1, 1},
        MergeCase{"ElementWithoutAttributesIsSkipped", "00001", 1,
                  R"([{"id": 1}, 5, {"attributes": {"playableId": 1, "value": 2}}])", 2, 0},
        MergeCase{"MissingValueIsSkipped", "00001", 0,
                  R"([{"attributes": {"playableId": 1}}, {"attributes": {"playableId": 1, "value": 2}}])", 2,
                  0}),
    [](const ::testing::TestParamInfo<MergeCase>& p) { return std::string(p.param.name); });

TEST_F(StarSystemManagerTest, MergeWalksTheWholeCatalogueAndSendsInTheBackground) {
  StarSystemManager::SetScore("00001", 3);
  StarSystemManager::SetScore("00002", 1);
  StarSystemManager::SetScore("7", 2);
  StarSystemManager::SetScore("00099", 3);  // not in the catalogue: never sent
  manager_->SetScoresWithJson(R"({"data": [
      {"attributes": {"playableId": 2, "value": 3}},
      {"attributes": {"playableId": 1, "value": 2}},
      {"attributes": {"playableId": 3, "value": 1}}]})");
  // The order is the catalogue's, not the answer's, which names puzzle 2 first. "00002" (1 against
  // 3) and "00003" (0 against 1) are stored and not sent.
  EXPECT_EQ(started_, (Sent{{"00001", 3}, {"7", 2}}));
  EXPECT_EQ(StarSystemManager::GetScore("00002"), 3);
  EXPECT_EQ(StarSystemManager::GetScore("00003"), 1);
  EXPECT_TRUE(finished_.empty()) << "the merge does not wait for its sends";
  Frames(2);
  EXPECT_EQ(finished_, (Sent{{"00001", 3}, {"7", 2}}));
}

TEST_F(StarSystemManagerTest, SendsStopWithTheManagersObject) {
  StarSystemManager::SetScore("00001", 2);
  manager_->SetScoresWithJson(R"({"data": []})");
  ASSERT_EQ(started_.size(), 1u);
  // The send is suspended at its wait for the next frame. It belongs to the destroyed object, so
  // it is not resumed and never reaches finished_.
  sw::Object::Destroy(manager_->object());
  Frames(3);
  EXPECT_TRUE(finished_.empty());
  EXPECT_EQ(StarSystemManager::Instance(), nullptr);
}

// The local 2 makes this strict: a valid empty list would cause it to be sent as missing. An
// unreadable answer must therefore not be taken for an empty one, or every local score would go
// out.
TEST_F(StarSystemManagerTest, UnreadableDocumentsChangeNothing) {
  StarSystemManager::SetScore("00001", 2);
  const char* documents[] = {"",
                             "not json",
                             "[1, 2]",
                             R"("text")",
                             R"({"data": {"attributes": {}}})",
                             R"({"scores": []})",
                             R"({"data": null})"};
  for (const char* doc : documents) {
    manager_->SetScoresWithJson(doc);
    EXPECT_TRUE(started_.empty()) << doc;
    EXPECT_EQ(StarSystemManager::GetScore("00001"), 2) << doc;
  }
  EXPECT_TRUE(sw::Log::HistoryContains("brask error: the scores answer"));
}

TEST_F(StarSystemManagerTest, ResetWritesZeroForEveryCataloguePuzzleAndDropsItsOlderRecords) {
  UseCatalogue(
      R"([{"puzzles": [{"app_uid": "00001"}, {"app_uid": "00002"}]}, {"puzzles": [{"app_uid": "00003"}]}])");
  StarSystemManager::SetScore("00001", 3);
  StarSystemManager::SetScore("00099", 2);
  StarSystemManager::SetRacerMaxScore("00002", 9);
  CustomPlayerPrefs::SetInt("PUZZLE_SCORE_TAG_Normal_00001", 3);
  manager_->ResetScores();
  // "00003" never had a score, yet gets a key: the reset writes a zero instead of deleting the
  // record. "00099" is outside the catalogue and keeps its 2.
  for (const char* uid : {"00001", "00002", "00003"}) {
    EXPECT_TRUE(CustomPlayerPrefs::HasKey(ScoreKey(uid))) << uid;
    EXPECT_EQ(StarSystemManager::GetScore(uid), 0) << uid;
  }
  EXPECT_EQ(StarSystemManager::GetScore("00099"), 2);
  EXPECT_EQ(StarSystemManager::GetRacerMaxScore("00002"), 9);
  EXPECT_FALSE(CustomPlayerPrefs::HasKey("PUZZLE_SCORE_TAG_Normal_00001"));
}

// The carry-over of the older release's star records (the category buttons make
// it as they are built), by the older record, the current record and whether an
// account change (a logout, a login to another account) came between.
TEST_F(StarSystemManagerTest, TheCarryOverEndsWithAnAccountChange) {
  struct Case {
    int older, current;
    bool accountChange;
    int after;
    bool carried;
  } cases[] = {
      {3, 0, false, 3, true},   // an older record only: carried over
      {3, 2, false, 2, false},  // the current record wins
      {0, 2, false, 2, false}, {0, 0, false, 0, false},
      {3, 0, true, 0, false},  // the reset 0 is no invitation to bring the old stars back
      {3, 2, true, 0, false},  {0, 2, true, 0, false},
  };
  const std::vector<PuzzleEntry> entries{{"00001", "", {}}};
  for (const Case& c : cases) {
    const std::string row = fmt::format("older {} current {} change {}", c.older, c.current, c.accountChange);
    if (c.older) CustomPlayerPrefs::SetInt("PUZZLE_SCORE_TAG_Normal_00001", c.older);
    // Written even when it is 0, so the first row has a current key holding 0 and is still carried
    // over. A stored zero alone does not stop the carry-over; the account change does.
    StarSystemManager::SetScore("00001", c.current);
    if (c.accountChange) AccountProgress::Forget();
    std::map<std::string, int32_t> carried;
    NavigationBarController::MigrateLegacyScores(PuzzleType::Normal, entries, carried);
    EXPECT_EQ(StarSystemManager::GetScore("00001"), c.after) << row;
    EXPECT_EQ(carried.count("00001") == 1, c.carried) << row;
    // The next menu visit carries nothing over again.
    carried.clear();
    // In the first row the current record now holds 3, and a current score wins over an older one.
    NavigationBarController::MigrateLegacyScores(PuzzleType::Normal, entries, carried);
    EXPECT_TRUE(carried.empty()) << row;
    // The rows share one store, and a row with older 0 writes no older record, so a leftover from
    // the row before would spoil it.
    CustomPlayerPrefs::DeleteKey("PUZZLE_SCORE_TAG_Normal_00001");
  }
}

TEST_F(StarSystemManagerTest, EmptyCatalogueMakesTheBulkOperationsDoNothing) {
  CatalogueView::source = nullptr;
  StarSystemManager::SetScore("00001", 2);
  manager_->ResetScores();
  // The server's 3 beats the local 2, but with no catalogue to walk the answer is never applied.
  manager_->SetScoresWithJson(R"({"data": [{"attributes": {"playableId": 1, "value": 3}}]})");
  EXPECT_EQ(StarSystemManager::GetScore("00001"), 2);
  EXPECT_TRUE(started_.empty());
}

TEST_F(StarSystemManagerTest, WithoutASenderTheScoreIsLoggedNotLost) {
  StarSystemManager::scoreSender = nullptr;
  StarSystemManager::SetScore("00002", 3);
  // The empty list makes the local 3 due for sending, which is what reaches the missing sender.
  manager_->SetScoresWithJson(R"({"data": []})");
  EXPECT_EQ(StarSystemManager::GetScore("00002"), 3);
  EXPECT_TRUE(sw::Log::HistoryContains("no score sender installed"));
}

// Five digits is a minimum width, not a fixed one: 7 gains four zeros, while 1234567 keeps all
// seven digits. The merge depends on this form to match numeric ids with catalogue uids.
TEST(PlayableIdTest, IsWrittenWithAtLeastFiveDigits) {
  EXPECT_EQ(FormatPlayableId(7), "00007");
  EXPECT_EQ(FormatPlayableId(12), "00012");
  EXPECT_EQ(FormatPlayableId(12345), "12345");
  EXPECT_EQ(FormatPlayableId(1234567), "1234567");
  EXPECT_EQ(FormatPlayableId(0), "00000");
}

}  // namespace
}  // namespace sprig
