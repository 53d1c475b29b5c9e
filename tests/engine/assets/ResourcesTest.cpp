// Named resources: lookups by name and type, factories, and the errors that
// tell a missing name from a resource of another type.

#include "engine/assets/Resources.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

// Two small structs serve as resource types, so that one name can be asked for under the right
// type and a wrong one. Every test but the last fills a registry of its own, which keeps entries
// from leaking between tests. Load hands back a result carrying either the resource or an error
// text, while Find hands back the pointer or null; both run a registered factory when no made
// resource is at hand.
struct TestMaterial {
  std::string shader;
  float shineLocation = 0;
};
struct TestFont {
  int size = 0;
};

TEST(ResourcesTest, LoadsByNameAndType) {
  Resources r;
  auto hint = std::make_shared<TestMaterial>(TestMaterial{"shine", -0.5f});
  r.Add<TestMaterial>("Materials/RacerHintMaterial", hint);
  r.Add<TestMaterial>("Materials/RacerMaterial", std::make_shared<TestMaterial>(TestMaterial{"plain"}));

  auto loaded = r.Load<TestMaterial>("Materials/RacerHintMaterial");
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  // Compares the two pointers, not the contents, so an equal copy would fail here.
  EXPECT_EQ(*loaded, hint) << "shared, not copied";
  EXPECT_EQ(r.Find<TestMaterial>("Materials/RacerMaterial")->shader, "plain");
  EXPECT_TRUE(r.Contains("Materials/RacerMaterial"));
  EXPECT_TRUE(r.Contains<TestMaterial>("Materials/RacerMaterial"));
  EXPECT_FALSE(r.Contains<TestFont>("Materials/RacerMaterial"));
  EXPECT_FALSE(r.Contains("materials/racermaterial")) << "names are exact";
  EXPECT_EQ(r.Names(), (std::vector<std::string>{"Materials/RacerHintMaterial", "Materials/RacerMaterial"}));
}

TEST(ResourcesTest, MissingNameAndWrongTypeAreDifferentErrors) {
  Resources r;
  r.Add<TestFont>("Fonts/Andika", std::make_shared<TestFont>(TestFont{42}));

  auto missing = r.Load<TestMaterial>("Materials/SuperChallenge");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "no resource named 'Materials/SuperChallenge'");
  EXPECT_EQ(r.Find<TestMaterial>("Materials/SuperChallenge"), nullptr);

  auto wrongType = r.Load<TestMaterial>("Fonts/Andika");
  ASSERT_FALSE(wrongType.ok());
  // The expected text includes the namespaces as the demangled type name spells them, so moving
  // these structs out of the unnamed namespace breaks both checks.
  EXPECT_NE(wrongType.error().find("is not a sw::(anonymous namespace)::TestMaterial"), std::string::npos)
      << wrongType.error();
  EXPECT_NE(wrongType.error().find("it is a sw::(anonymous namespace)::TestFont"), std::string::npos)
      << wrongType.error();
  // Find gives null here just as for a missing name; only Load's error tells the two cases apart.
  EXPECT_EQ(r.Find<TestMaterial>("Fonts/Andika"), nullptr);
}

TEST(ResourcesTest, OneNameHoldsOneResourceOfEachType) {
  Resources r;
  r.Add<TestMaterial>("Shared/Thing", std::make_shared<TestMaterial>(TestMaterial{"m"}));
  r.Add<TestFont>("Shared/Thing", std::make_shared<TestFont>(TestFont{7}));
  EXPECT_EQ(r.Find<TestMaterial>("Shared/Thing")->shader, "m");
  EXPECT_EQ(r.Find<TestFont>("Shared/Thing")->size, 7);

  r.Add<TestFont>("Shared/Thing", std::make_shared<TestFont>(TestFont{9}));
  EXPECT_EQ(r.Find<TestFont>("Shared/Thing")->size, 9) << "adding again replaces";

  EXPECT_TRUE(r.Remove<TestFont>("Shared/Thing"));
  EXPECT_FALSE(r.Remove<TestFont>("Shared/Thing"));
  // The font is gone but the material still holds the name, so the untyped check stays true until
  // the untyped Remove below.
  EXPECT_TRUE(r.Contains("Shared/Thing"));
  EXPECT_TRUE(r.Remove("Shared/Thing"));
  EXPECT_FALSE(r.Contains("Shared/Thing"));
  EXPECT_TRUE(r.Names().empty());
}

TEST(ResourcesTest, FactoryRunsOnFirstLoadOnlyAndAFailureIsReported) {
  Resources r;
  int made = 0;
  r.AddFactory<TestMaterial>("Materials/Lazy", [&] {
    ++made;
    return std::make_shared<TestMaterial>(TestMaterial{"lazy"});
  });
  // Registering a factory does not run it.
  EXPECT_EQ(made, 0);
  auto first = r.Load<TestMaterial>("Materials/Lazy");
  auto second = r.Load<TestMaterial>("Materials/Lazy");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(made, 1);

  bool ready = false;
  // A null return is how a factory reports failure. The flag is captured by reference, so setting
  // it later changes what this same factory gives.
  r.AddFactory<TestMaterial>("Materials/NotYet", [&]() -> std::shared_ptr<TestMaterial> {
    return ready ? std::make_shared<TestMaterial>() : nullptr;
  });
  auto failed = r.Load<TestMaterial>("Materials/NotYet");
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().find("could not be made"), std::string::npos) << failed.error();
  ready = true;
  EXPECT_TRUE(r.Load<TestMaterial>("Materials/NotYet").ok()) << "a factory that failed is asked again";
}

TEST(ResourcesTest, ReleaseUnusedLetsGoOnlyOfWhatNobodyElseHoldsUnderThePrefix) {
  Resources r;
  auto held = std::make_shared<TestFont>(TestFont{1});
  r.Add<TestFont>("UI/held", held);
  r.Add<TestFont>("UI/loose", std::make_shared<TestFont>(TestFont{2}));
  r.Add<TestMaterial>("UI/loose", std::make_shared<TestMaterial>(TestMaterial{"plain"}));
  // Shares the letters UI but not the slash, so it shows that the prefix is matched with its
  // slash.
  r.Add<TestFont>("UIX/outside", std::make_shared<TestFont>(TestFont{3}));
  r.Add<TestFont>("Materials/other", std::make_shared<TestFont>(TestFont{4}));
  int made = 0;
  // The size records which making this is: 1 for the first, 2 after a release.
  r.AddFactory<TestFont>("UI/made", [&] { return std::make_shared<TestFont>(TestFont{++made}); });
  // Makes the resource before the release, so there is one to count. The returned pointer is not
  // kept, which leaves the registry as its only owner.
  ASSERT_EQ(r.Find<TestFont>("UI/made")->size, 1);

  EXPECT_EQ(r.ReleaseUnused("UI/"), 3u) << "both resources of UI/loose and the factory's UI/made";
  EXPECT_EQ(r.Find<TestFont>("UI/held"), held);
  EXPECT_FALSE(r.Contains("UI/loose"));
  EXPECT_TRUE(r.Contains<TestFont>("UIX/outside"));
  EXPECT_TRUE(r.Contains<TestFont>("Materials/other"));
  // This lookup puts a made resource back, which is why the next release counts two: this one and
  // UI/held.
  EXPECT_EQ(r.Find<TestFont>("UI/made")->size, 2) << "a factory's resource is made again";

  held.reset();
  EXPECT_EQ(r.ReleaseUnused("UI/"), 2u);
  // UI/made is still listed after its resource was released, since its factory remains. The names
  // come sorted, not in the order added: the slash sorts before X, so UI/made precedes
  // UIX/outside.
  EXPECT_EQ(r.Names(), (std::vector<std::string>{"Materials/other", "UI/made", "UIX/outside"}));
}

TEST(ResourcesTest, SharedRegistryIsOneInstance) {
  // Each statement calls Shared() afresh, so the lookup succeeds only if both calls reach the same
  // registry.
  Resources::Shared().Add<TestFont>("Test/SharedFont", std::make_shared<TestFont>(TestFont{3}));
  EXPECT_EQ(Resources::Shared().Find<TestFont>("Test/SharedFont")->size, 3);
  // Takes the entry out again, because this registry outlives the test.
  EXPECT_TRUE(Resources::Shared().Remove("Test/SharedFont"));
}

}  // namespace
}  // namespace sw
