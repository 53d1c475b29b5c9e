#pragma once
// CPU particle effects drawn on canvases. A ParticleSystem is a graphic: it
// simulates its particles on the game's delta time (scaled, so a paused game
// freezes them) and draws them as textured quads in its object's space.
//
// Emission: a rate over time, a rate over distance (particles per unit the
// emitter moves, for trails) and bursts at set times, over a duration that
// may loop. Each particle gets a lifetime, speed, size, rotation, angular
// velocity and colour picked between two values, starts somewhere on the
// emission shape (point, circle, cone, rectangle; rotated by the shape's
// rotation) and then falls with gravity, slows with drag and changes colour
// and size over its life along a gradient and a curve.
//
// Randomness comes from the system's own generator, seeded by `seed` at every
// Play: the same seed and the same frames give the same particles.
//
// Without a sprite a system draws a procedural look: soft round dots, stars,
// four-pointed sparkles or confetti rectangles that tumble as they fall.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/render/Graphic.h"

namespace sw {

// A value picked uniformly between min and max.
struct RandomRange {
  float min = 0, max = 0;
  constexpr RandomRange() = default;
  constexpr RandomRange(float v) : min(v), max(v) {}  // NOLINT: a constant is a range of one value
  constexpr RandomRange(float lo, float hi) : min(lo), max(hi) {}
};

// Colour keys over 0..1, blended linearly; empty means white.
struct Gradient {
  struct Key {
    float time;
    Color color;
  };
  std::vector<Key> keys;
  Color Evaluate(float t) const;
};

// Value keys over 0..1, blended linearly (smoothly with `smooth`); empty means 1.
struct Curve {
  struct Key {
    float time;
    float value;
  };
  std::vector<Key> keys;
  bool smooth = false;
  float Evaluate(float t) const;
};

struct ParticleBurst {
  float time = 0;  // seconds into each loop of the duration
  int count = 10;
  int cycles = 1;  // how many times it repeats
  float interval = 0.1f;
};

enum class EmissionShape { Point, Circle, Cone, Rectangle };
enum class ParticleLook { SoftDot, Star, Sparkle, Confetti };
enum class SimulationSpace {
  Local,  // particles move with the emitter's object
  World,  // particles stay where they were emitted (trails)
};

struct Particle {
  Vec2 position;  // local or world, by the simulation space
  Vec2 velocity;  // units per second, in the same space
  float age = 0;
  float lifetime = 1;
  float size = 10;
  float rotation = 0;         // degrees
  float angularVelocity = 0;  // degrees per second
  float flipPhase = 0;        // confetti tumble, radians
  float flipSpeed = 0;
  Color color;
  uint32_t variant = 0;  // which colour of a palette, which frame of a look
};

class ParticleSystem : public Graphic {
 public:
  ParticleSystem();
  const char* kind() const override { return "ParticleSystem"; }
  void Dump(DumpFields& out) const override;

  // --- main
  float duration = 1;  // seconds of one emission cycle
  bool looping = false;
  bool playOnAwake = false;  // effects placed by the game are usually played by it
  float startDelay = 0;
  RandomRange startLifetime{1};
  RandomRange startSpeed{100};
  RandomRange startSize{20};
  RandomRange startRotation{0};
  RandomRange angularVelocity{0};
  // Each particle's colour: between the two, or one of the palette when it has colours.
  Color startColorA = Color::White(), startColorB = Color::White();
  std::vector<Color> palette;
  Vec2 gravity{0, 0};  // units per second², y up
  float drag = 0;      // share of speed lost per second
  int maxParticles = 400;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  bool useUnscaledTime = false;

  // --- emission
  float rateOverTime = 0;      // particles per second
  float rateOverDistance = 0;  // particles per unit the emitter moves (world simulation)
  std::vector<ParticleBurst> bursts;

  // --- shape: particles start on it and leave along its direction
  EmissionShape shape = EmissionShape::Point;
  float shapeRadius = 0;      // circle and cone
  float shapeAngle = 25;      // cone: half the spread, degrees
  Vec2 shapeSize{100, 100};   // rectangle
  float shapeRotation = 0;    // degrees; the cone and rectangle aim up (+y) before it
  bool emitFromEdge = false;  // circle: on the rim instead of inside

  // --- over lifetime
  Gradient colorOverLifetime;
  Curve sizeOverLifetime;

  // --- look
  std::shared_ptr<Sprite> sprite;  // null: the procedural look
  ParticleLook look = ParticleLook::SoftDot;
  bool additive = false;
  RandomRange confettiFlipSpeed{4, 9};  // radians per second of the tumble
  uint32_t seed = 1;

  // --- control
  void Play();
  // Stops emitting; the particles alive live out their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles now, whether playing or not.
  void Emit(int count);
  // From Play until Stop, or until a non-looping system has emitted everything
  // and its last particle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  // Playing, or still showing particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  // Seconds into the current loop.
  float time() const { return time_; }
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the simulation by `dt` seconds (Update calls it with the frame's delta time).
  void Simulate(float dt);

  // The texture of a procedural look (shared, made once).
  static std::shared_ptr<Texture> LookTexture(ParticleLook look);

 protected:
  void Awake() override;
  void Update() override;
  void PopulateMesh(Mesh& mesh) override;

 private:
  float Random01();
  float Pick(const RandomRange& r) { return r.min + (r.max - r.min) * Random01(); }
  void Spawn(const Affine2& localToWorld, Vec2 worldOffset);
  void EmitMany(int count, const Affine2& localToWorld);
  // Bursts timed in (from, to] of the loop, or [from, to] with includeFrom.
  void EmitBursts(float from, float to, bool includeFrom, const Affine2& localToWorld);
  void Step(float dt, float scale);

  std::vector<Particle> particles_;
  uint64_t rng_ = 1;
  bool playing_ = false;
  bool emitting_ = false;
  bool loopStartPending_ = false;
  float time_ = 0;  // into the current loop
  float delayLeft_ = 0;
  float rateCarry_ = 0;
  float distanceCarry_ = 0;
  bool hasLastPosition_ = false;
  Vec2 lastPosition_;
};

// Ready-made effects. `Apply*` sets up a system; `Create` makes an object with
// one under `parent`.
namespace ParticlePresets {
enum class Kind { Confetti, Trail, Sparkles, Pop };
// A celebration: a burst of tumbling paper rectangles in bright colours
// thrown up from the bottom, falling back down under gravity.
void ApplyConfetti(ParticleSystem& ps);
// Soft golden dots left behind while the object moves (and only then): move
// the object with a tween. Loops until stopped.
void ApplyTrail(ParticleSystem& ps);
// Twinkling four-pointed sparkles appearing over an area for two seconds.
void ApplySparkles(ParticleSystem& ps, Vec2 area = {200, 200});
// A quick ring of dots and stars bursting out and shrinking away.
void ApplyPop(ParticleSystem& ps);
ParticleSystem* Create(Kind kind, Object* parent, std::string name = {});
}  // namespace ParticlePresets

}  // namespace sw
