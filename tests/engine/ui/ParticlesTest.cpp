// Particle systems: emission by bursts, rate and distance, loops and
// lifetimes, motion, shapes, the looks over a lifetime, determinism on the
// fixed step, and the presets on screen.

#include "engine/ui/Particles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ImageTestSupport.h"

namespace sw {
namespace {

using uitest::HeadlessCanvasTest;

// Runs particle systems for exact numbers of frames and compares counts, positions, velocities and
// meshes with values worked out by hand. Systems start from settings that hold still: particles
// live ten seconds and have no speed, so a test sees only the behaviour it turns on. Emission over
// time begins with Play, whereas Emit creates particles at once and they then move without it. A
// frame is 1/60 s, which turns frame counts into the times named in the tests. The last test draws
// the presets and counts bright pixels.
class ParticlesTest : public HeadlessCanvasTest {
 protected:
  ParticleSystem* MakeSystem(Vec2 at = {160, 160}, const char* name = "fx") {
    Object* o = Place(name, {at.x, at.y, 0, 0});
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->startLifetime = 10;
    ps->startSpeed = 0;
    return ps;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Step();
  }
};

TEST_F(ParticlesTest, TheSameSeedAndFramesGiveTheSameParticles) {
  // The seed goes in after the preset and before Play, so the run starts with the test's seed
  // whatever the preset has set.
  auto setUp = [](ParticleSystem* ps, uint32_t seed) {
    ParticlePresets::ApplyConfetti(*ps);
    ps->seed = seed;
    ps->Play();
  };
  ParticleSystem* a = MakeSystem({100, 100}, "a");
  ParticleSystem* b = MakeSystem({100, 100}, "b");
  ParticleSystem* c = MakeSystem({100, 100}, "c");
  setUp(a, 7);
  setUp(b, 7);
  setUp(c, 8);
  Frames(45);
  // A crowd of particles is asked for first, so that the comparison below has something to
  // compare.
  ASSERT_GT(a->particleCount(), 50u);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  bool differs = a->particleCount() != c->particleCount();
  for (size_t i = 0; i < a->particleCount(); ++i) {
    EXPECT_EQ(a->particles()[i].position, b->particles()[i].position) << i;
    EXPECT_EQ(a->particles()[i].color, b->particles()[i].color) << i;
    // The system with the other seed may hold fewer particles, so the index is checked before its
    // list is read.
    if (i < c->particleCount() && !(a->particles()[i].position == c->particles()[i].position)) differs = true;
  }
  EXPECT_TRUE(differs) << "another seed scatters them differently";

  // Playing again from scratch repeats the run.
  std::vector<Vec2> first;
  // Positions are copied out because stopping and replaying changes the system's own list.
  for (const auto& p : a->particles()) first.push_back(p.position);
  // Passing true also removes the living particles; otherwise they would live on into the second
  // run and spoil the count.
  a->Stop(true);
  a->Play();
  Frames(45);
  ASSERT_EQ(a->particleCount(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(a->particles()[i].position, first[i]);
}

TEST_F(ParticlesTest, BurstsAndRatesEmitOnTimeAndLoopsRepeatThem) {
  ParticleSystem* ps = MakeSystem();
  ps->duration = 1;
  // Ten particles come at 0 and four at 0.49, the latter repeated once 0.1 s later: 10, then 14,
  // then 18.
  ps->bursts = {{0, 10, 1, 0}, {0.49f, 4, 2, 0.1f}};
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 10u) << "the burst at time 0 fires on the first frame";
  Frames(28);  // t = 0.48
  EXPECT_EQ(ps->particleCount(), 10u);
  Frames(2);  // t = 0.5
  EXPECT_EQ(ps->particleCount(), 14u);
  Frames(6);  // t = 0.6: the second cycle of that burst, at 0.59
  EXPECT_EQ(ps->particleCount(), 18u);
  // That makes 67 frames, about 1.12 s against a duration of 1. Particles live for ten seconds, so
  // the count stays while emission has ended.
  Frames(30);  // past the end of the duration
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "its particles still live";
  EXPECT_EQ(ps->particleCount(), 18u) << "no loop";

  ParticleSystem* looping = MakeSystem();
  looping->duration = 0.5f;
  looping->looping = true;
  looping->bursts = {{0, 3, 1, 0}};
  looping->Play();
  Frames(65);  // t = 1.08: loops started at 0, 0.5 and 1.0
  // Three starts with three particles each, none of them old enough to die.
  EXPECT_EQ(looping->particleCount(), 9u);

  ParticleSystem* rate = MakeSystem();
  rate->rateOverTime = 30;
  rate->duration = 2;
  rate->Play();
  Frames(60);
  // 30 a second for 60 frames is 30; the tolerance of one allows for rounding at the edge of a
  // frame.
  EXPECT_NEAR(static_cast<float>(rate->particleCount()), 30.0f, 1.0f);
}

TEST_F(ParticlesTest, ParticlesDieAtTheirLifetimeAndTheSystemEnds) {
  ParticleSystem* ps = MakeSystem();
  ps->startLifetime = 0.5f;
  ps->duration = 0.1f;
  ps->bursts = {{0, 5, 1, 0}};
  ps->Play();
  // Half a second is 30 frames: at 29 the particles are still there, and at 32 they are gone.
  // Emission ended long before, at 0.1 s, so the death of the last particle ends the system.
  Frames(29);
  EXPECT_EQ(ps->particleCount(), 5u);
  Frames(3);
  EXPECT_EQ(ps->particleCount(), 0u);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->IsAlive());

  // A system that has ended can be played again, and its burst fires anew.
  ps->Play();
  Frames(1);
  ps->Stop();
  EXPECT_EQ(ps->particleCount(), 5u) << "stopping lets them live out";
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(ParticlesTest, GravityDragAndTimeScaleMoveParticles) {
  ParticleSystem* ps = MakeSystem();
  ps->gravity = {0, -100};
  ps->Emit(1);
  Frames(60);
  // Each frame adds g·dt to the speed, then moves by speed·dt.
  const float dt = 1.0f / 60;
  // The speed grows before each move, so the steps add up as 1 + 2 + ... + 60 = 1830, and 1830 *
  // 100 / 3600 gives about -50.83. The smooth formula gives -50, which the tolerance would reject.
  EXPECT_NEAR(ps->particles()[0].position.y, -100 * dt * dt * (60 * 61 / 2.0f), 1e-2f);
  EXPECT_NEAR(ps->particles()[0].position.x, 0, 1e-4f);

  ParticleSystem* slowed = MakeSystem();
  slowed->startSpeed = 100;
  slowed->shape = EmissionShape::Cone;
  // With no spread the whole speed points up, so the y component alone shows the drag.
  slowed->shapeAngle = 0;
  slowed->drag = 2;
  slowed->Emit(1);
  Frames(30);
  // Each frame keeps 1 - 2 / 60 of the speed, so about 36.2 of the 100 are left after 30 frames.
  // Changing the order or form of the drag step would shift this number.
  EXPECT_NEAR(slowed->particles()[0].velocity.y, 100 * std::pow(1 - 2 * dt, 30.0f), 1e-2f);

  Time::SetTimeScale(0);
  Vec2 before = ps->particles()[0].position;
  Frames(10);
  EXPECT_EQ(ps->particles()[0].position, before) << "a paused game freezes its effects";
  // The scale belongs to the engine's clock and not to one system, so it is put back to normal
  // here.
  Time::SetTimeScale(1);
}

TEST_F(ParticlesTest, ShapesPlaceAndAimParticles) {
  ParticleSystem* cone = MakeSystem();
  cone->shape = EmissionShape::Cone;
  cone->shapeAngle = 10;
  cone->shapeRadius = 5;
  cone->shapeRotation = 90;  // aims left
  cone->startSpeed = 50;
  // No frame runs between emitting and reading, so these are the positions and velocities at
  // birth.
  cone->Emit(200);
  for (const auto& p : cone->particles()) {
    // Negating x measures the angle from the left-pointing axis, where the cone aims after its
    // quarter turn; the result lies within 10 degrees on either side.
    float fromLeft = std::atan2(p.velocity.y, -p.velocity.x) * kRadToDeg;
    EXPECT_LE(std::fabs(fromLeft), 10.01f);
    EXPECT_NEAR(p.position.x, 0, 1e-3f) << "the cone's base runs across its axis";
    EXPECT_LE(std::fabs(p.position.y), 5.001f);
  }

  ParticleSystem* ring = MakeSystem();
  ring->shape = EmissionShape::Circle;
  ring->shapeRadius = 30;
  ring->emitFromEdge = true;
  ring->startSpeed = 10;
  ring->Emit(100);
  for (const auto& p : ring->particles()) {
    EXPECT_NEAR(p.position.Length(), 30, 1e-3f);
    // The cross product of velocity and position is zero when both lie on one line through the
    // centre.
    EXPECT_NEAR(p.velocity.x * p.position.y - p.velocity.y * p.position.x, 0, 1e-2f) << "outwards";
  }

  ParticleSystem* box = MakeSystem();
  box->shape = EmissionShape::Rectangle;
  box->shapeSize = {100, 20};
  box->shapeRotation = 90;
  box->Emit(200);
  float maxX = 0, maxY = 0;
  for (const auto& p : box->particles()) {
    maxX = std::max(maxX, std::fabs(p.position.x));
    maxY = std::max(maxY, std::fabs(p.position.y));
  }
  // The quarter turn swaps the sides: 100 by 20 becomes 10 to either side across and 50 up and
  // down.
  EXPECT_LE(maxX, 10.001f) << "turned on its side";
  EXPECT_LE(maxY, 50.001f);
  // Among 200 particles some should land near the far ends; this would catch a box that is filled
  // only around its middle.
  EXPECT_GT(maxY, 40.0f);
}

TEST_F(ParticlesTest, ColourAndSizeFollowTheLifetimeCurves) {
  ParticleSystem* ps = MakeSystem();
  ps->startLifetime = 1;
  ps->startSize = 40;
  ps->colorOverLifetime.keys = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 0, 0, 0)}};
  ps->sizeOverLifetime.keys = {{0, 1}, {1, 0}};
  ps->Emit(1);
  // At age 0.5 of 1 green has gone from 1 to 0.5, alpha likewise, and the size is 40 * 0.5 = 20.
  Frames(30);  // half its life
  const Mesh& m = ps->GetMesh();
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_NEAR(m.vertices[0].color.g, 0.5f, 1e-3f);
  EXPECT_NEAR(m.vertices[0].color.a, 0.5f, 1e-3f);
  // Vertices 0 and 2 are opposite corners of the quad, so their distance in x is its width.
  float width = std::fabs(m.vertices[2].position.x - m.vertices[0].position.x);
  EXPECT_NEAR(width, 20, 1e-2f);
}

TEST_F(ParticlesTest, WorldTrailEmitsAlongThePathAndStaysBehind) {
  ParticleSystem* ps = MakeSystem({20, 160});
  ps->simulationSpace = SimulationSpace::World;
  ps->rateOverDistance = 0.1f;  // one every 10 units
  ps->Play();
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 0u) << "standing still emits nothing";
  const Vec2 start = ps->transform().position().xy();
  for (int i = 0; i < 10; ++i) {
    // Ten moves of 30 units make 300 in all, which at one particle per 10 units is 30, or three
    // for each frame's move.
    ps->transform().SetAnchoredPosition({20 + 30.0f * static_cast<float>(i + 1), 160});
    Frames(1);
  }
  EXPECT_NEAR(static_cast<float>(ps->particleCount()), 30.0f, 1.0f);
  // Spread over the path in world space, and left behind as the emitter moves on.
  Vec2 end = ps->transform().position().xy();
  for (const auto& p : ps->particles()) {
    EXPECT_GE(p.position.x, start.x - 0.01f);
    EXPECT_LE(p.position.x, end.x + 0.01f);
  }
  float firstX = ps->particles()[0].position.x;
  ps->transform().SetAnchoredPosition({320, 160});
  Frames(1);
  EXPECT_EQ(ps->particles()[0].position.x, firstX);
}

TEST_F(ParticlesTest, PresetsDrawOnScreen) {
  struct Case {
    ParticlePresets::Kind kind;
    const char* name;
    int frames;
    Vec2 at;
  };
  const Case cases[] = {
      {ParticlePresets::Kind::Confetti, "particles-confetti", 40, {160, 0}},
      {ParticlePresets::Kind::Sparkles, "particles-sparkles", 40, {160, 160}},
      {ParticlePresets::Kind::Pop, "particles-pop", 8, {160, 160}},
      {ParticlePresets::Kind::Trail, "particles-trail", 30, {40, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Object* holder = Place("holder", {c.at.x, c.at.y, 0, 0});
    ParticleSystem* ps = ParticlePresets::Create(c.kind, holder);
    ps->Play();
    for (int i = 0; i < c.frames; ++i) {
      // This preset needs a moving emitter, so the holder follows a curve from (40, 60) towards
      // (280, 260), moved before each step so that the step sees the new place.
      if (c.kind == ParticlePresets::Kind::Trail) {
        float t = static_cast<float>(i) / static_cast<float>(c.frames);
        holder->transform().SetAnchoredPosition({40 + 240 * t, 60 + 200 * t * t});
      }
      Engine::Get().Step();
    }
    EXPECT_GT(ps->particleCount(), 0u);
    DrawFrame(Color(0.18f, 0.22f, 0.35f), c.name);
    int lit = 0;
    for (int y = 0; y < kH; y += 2) {
      // Every second pixel in each direction is sampled. The background's channels are all below
      // 0.45, so it does not count as lit.
      for (int x = 0; x < kW; x += 2) lit += Brightness(CanvasPixel(x, y)) > 0.45f;
    }
    EXPECT_GT(lit, 40) << "the effect shows";
  }
}

}  // namespace
}  // namespace sw
