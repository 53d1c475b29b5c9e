/*
 * Simulates particles on the CPU and draws them as one mesh section of quads. Play resets the
 * random state, the clock and the carries; while the system is alive, Update runs Simulate, which
 * moves the live particles, emits new ones by time, distance and burst, and marks the mesh dirty
 * so that PopulateMesh fills it again. Every way of emitting ends in Spawn, which enforces
 * maxParticles and settles a particle's random values at birth. The built-in looks are textures
 * rasterized from small coverage functions, and the presets fill in the public settings for
 * ready-made effects.
 */
#include "engine/ui/Particles.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace sw {
namespace {

// Scrambles a seed so that neighbouring values such as 1 and 2 start unrelated random sequences.
uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

Vec2 Rotate(Vec2 v, float degrees) {
  float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float SmoothStep(float t) {
  return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------- procedural looks

using Shader = float (*)(float x, float y);  // coverage at a point of [-1, 1]²

// Fills the texture with white and writes coverage into alpha alone, so the vertex colour decides
// the tint. Each pixel averages 16 samples; a pixel half covered gets 128.
std::shared_ptr<Texture> Rasterize(const char* name, int w, int h, Shader shader) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
  constexpr int kSamples = 4;  // per axis, for smooth edges
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          float fx = (static_cast<float>(x) + (sx + 0.5f) / kSamples) / static_cast<float>(w) * 2 - 1;
          float fy = (static_cast<float>(y) + (sy + 0.5f) / kSamples) / static_cast<float>(h) * 2 - 1;
          // Row 0 is the top of the picture while the shaders have y pointing up, hence the minus
          // sign. Clamping each sample keeps one large value from outweighing its neighbours in
          // the average.
          sum += std::clamp(shader(fx, -fy), 0.0f, 1.0f);
        }
      }
      px[(static_cast<size_t>(y) * w + x) * 4 + 3] =
          static_cast<uint8_t>(sum / (kSamples * kSamples) * 255.0f + 0.5f);
    }
  }
  auto tex = Texture::FromPixels(name, w, h, std::move(px));
  return tex;
}

float SoftDotShader(float x, float y) {
  float r = std::sqrt(x * x + y * y);
  // The corners of the square lie beyond radius 1, where pow would get a negative base with a
  // fractional exponent and return NaN.
  if (r >= 1) return 0;
  float core = std::clamp((0.35f - r) / 0.1f, 0.0f, 1.0f);
  float glow = std::pow(1 - r, 1.8f);
  return std::max(core, glow);
}

float StarShader(float x, float y) {
  // Five points with straight edges: the signed distance to the star's outline.
  static const auto outline = [] {
    std::array<Vec2, 10> v{};
    // Outer and inner corners alternate in steps of 36 degrees, starting with a point straight up.
    for (int i = 0; i < 10; ++i) {
      float r = i % 2 == 0 ? 0.95f : 0.42f;
      float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
      v[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a)};
    }
    return v;
  }();
  Vec2 p{x, y};
  float best = 1e9f;
  bool inside = false;
  // One pass over the edges finds both the distance to the nearest edge and, by counting the edges
  // crossed to the right of the point, whether it is inside. A horizontal edge fails the first
  // comparison, so the division by b.y - a.y never sees zero.
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    Vec2 a = outline[j], b = outline[i];
    Vec2 ab = b - a, ap = p - a;
    float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / ab.SqrLength(), 0.0f, 1.0f);
    best = std::min(best, (ap - ab * t).Length());
    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x)) inside = !inside;
  }
  float signedDistance = inside ? -best : best;
  // Turns distance into a soft edge 0.04 wide: full at 0.02 inside, 0.5 on the outline, nothing at
  // 0.02 outside.
  return std::clamp(0.5f - signedDistance / 0.04f, 0.0f, 1.0f);
}

float SparkleShader(float x, float y) {
  // A four-pointed twinkle with a soft glow in the middle.
  float ax = std::fabs(x), ay = std::fabs(y);
  // Positive inside a shape with concave sides whose tips touch the square at the axes: (0.25,
  // 0.25) lies exactly on its border. The factor 4 below sharpens it, so (0.75, 0) still has full
  // coverage.
  float star = 1 - std::pow(std::sqrt(ax) + std::sqrt(ay), 2.0f);
  float glow = std::max(0.0f, 1 - std::sqrt(x * x + y * y) / 0.45f);
  return std::max(std::clamp(star * 4, 0.0f, 1.0f), glow * glow * 0.8f);
}

float ConfettiShader(float x, float y) {
  // On the 16 by 8 texture both factors give a fade about one pixel wide, an eighth of the half
  // width and a quarter of the half height.
  float dx = 1 - std::fabs(x), dy = 1 - std::fabs(y);
  return std::clamp(std::min(dx * 8, dy * 4), 0.0f, 1.0f);
}

}  // namespace

// ---------------------------------------------------------------- gradients and curves

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
      return Color::Lerp(keys[i - 1].color, keys[i].color, f);
    }
  }
  return keys.back().color;
}

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 1;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      float span = keys[i].time - keys[i - 1].time;
      float f = span > 0 ? (t - keys[i - 1].time) / span : 1;
      // Easing applies to each segment separately, so the curve levels out at every key. A quarter
      // of the way through a segment, f = 0.25 becomes about 0.156.
      if (smooth) f = SmoothStep(f);
      return Lerp(keys[i - 1].value, keys[i].value, f);
    }
  }
  return keys.back().value;
}

// ---------------------------------------------------------------- ParticleSystem

ParticleSystem::ParticleSystem() {
  raycastTarget = false;
}

void ParticleSystem::Dump(DumpFields& out) const {
  Graphic::Dump(out);
  out.Add("isPlaying", playing_);
  out.Add("particleCount", particles_.size());
  out.Add("sprite", sprite ? sprite->name() : std::string());
}

// The first call rasterizes all four textures, whichever look is asked for; later calls from any
// system share them.
std::shared_ptr<Texture> ParticleSystem::LookTexture(ParticleLook look) {
  static std::shared_ptr<Texture> dot = Rasterize("particles/soft-dot", 64, 64, SoftDotShader);
  static std::shared_ptr<Texture> star = Rasterize("particles/star", 64, 64, StarShader);
  static std::shared_ptr<Texture> sparkle = Rasterize("particles/sparkle", 64, 64, SparkleShader);
  static std::shared_ptr<Texture> confetti = Rasterize("particles/confetti", 16, 8, ConfettiShader);
  switch (look) {
    case ParticleLook::SoftDot:
      return dot;
    case ParticleLook::Star:
      return star;
    case ParticleLook::Sparkle:
      return sparkle;
    case ParticleLook::Confetti:
      return confetti;
  }
  return dot;
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  if (!IsAlive()) {
    // Forgetting the position keeps a move made while idle from being counted as travelled
    // distance, which would release a batch of particles on the next start.
    hasLastPosition_ = false;
    return;
  }
  Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

float ParticleSystem::Random01() {
  // xorshift64*: small, fast and the same everywhere.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
  // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

// Does nothing while still emitting, but restarts a system that has finished emitting and only has
// particles left to fade; those stay. Reseeding here makes each run draw the same sequence for the
// same seed and steps.
void ParticleSystem::Play() {
  if (playing_ && emitting_) return;
  // An xorshift state of zero would stay zero forever; setting the lowest bit rules that out.
  rng_ = SplitMix(seed) | 1;
  playing_ = true;
  emitting_ = true;
  loopStartPending_ = true;
  time_ = 0;
  delayLeft_ = startDelay;
  rateCarry_ = 0;
  distanceCarry_ = 0;
  hasLastPosition_ = false;
  SetVerticesDirty();
}

// Ends emission at once. Unless clear is set, the particles already out stay in the list.
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
  SetVerticesDirty();
}

// Adds particles immediately, without needing Play and without touching the clock or the carries.
// Spawn still drops whatever exceeds maxParticles.
void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  EmitMany(count, transform().LocalToWorld());
  SetVerticesDirty();
}

void ParticleSystem::EmitMany(int count, const Affine2& localToWorld) {
  for (int i = 0; i < count; ++i) Spawn(localToWorld, {0, 0});
}

// Fires the bursts in the range after `from` up to and including `to`, so consecutive steps
// neither skip nor repeat one. includeFrom lets a burst at time 0 fire at the start of a loop. A
// burst at or past the loop's end never fires, and a cycle count of 0 counts as 1.
void ParticleSystem::EmitBursts(float from, float to, bool includeFrom, const Affine2& localToWorld) {
  const float loopEnd = std::max(duration, 0.0001f);
  for (const ParticleBurst& b : bursts) {
    for (int c = 0; c < std::max(1, b.cycles); ++c) {
      float bt = b.time + static_cast<float>(c) * b.interval;
      bool after = includeFrom ? bt >= from : bt > from;
      if (after && bt <= to && bt < loopEnd) EmitMany(b.count, localToWorld);
    }
  }
}

// Draws one particle in the emitter's local space, then converts it if the simulation runs in
// world space. The order of the random draws is part of the result: adding or moving one changes
// every particle after it for a given seed.
void ParticleSystem::Spawn(const Affine2& localToWorld, Vec2 worldOffset) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Vec2 p{0, 0}, dir{0, 1};
  switch (shape) {
    case EmissionShape::Point: {
      float a = Random01() * 2 * kPi;
      dir = {std::cos(a), std::sin(a)};
      break;
    }
    case EmissionShape::Circle: {
      float a = Random01() * 2 * kPi;
      float u = Random01();
      // The square root spreads particles evenly over the area: u = 0.25 gives half the radius,
      // and that inner disc holds a quarter of the area. u is drawn even for the edge, so
      // switching emitFromEdge doesn't shift the later draws.
      float r = emitFromEdge ? shapeRadius : shapeRadius * std::sqrt(u);
      dir = {std::cos(a), std::sin(a)};
      p = dir * r;
      break;
    }
    case EmissionShape::Cone: {
      p = {(Random01() * 2 - 1) * shapeRadius, 0};
      // shapeAngle is the deviation to either side of straight up, so 32 opens a fan of 64 degrees
      // and 180 allows every direction.
      dir = Rotate({0, 1}, (Random01() * 2 - 1) * shapeAngle);
      break;
    }
    case EmissionShape::Rectangle: {
      float u = Random01(), v = Random01();
      p = {(u - 0.5f) * shapeSize.x, (v - 0.5f) * shapeSize.y};
      dir = Rotate({0, 1}, (Random01() * 2 - 1) * shapeAngle);
      break;
    }
  }
  p = Rotate(p, shapeRotation);
  dir = Rotate(dir, shapeRotation);

  Particle q;
  float speed = Pick(startSpeed);
  // Positions are stored in the space chosen at birth. Changing simulationSpace while particles
  // live would make Step and PopulateMesh read the old ones in the wrong space.
  if (simulationSpace == SimulationSpace::World) {
    q.position = localToWorld.Apply(p) + worldOffset;
    q.velocity = localToWorld.ApplyVector(dir * speed);
  } else {
    q.position = p;
    q.velocity = dir * speed;
  }
  // PopulateMesh divides by the lifetime, so it must stay above zero.
  q.lifetime = std::max(0.001f, Pick(startLifetime));
  q.size = Pick(startSize);
  q.rotation = Pick(startRotation);
  q.angularVelocity = Pick(angularVelocity);
  float c = Random01();
  if (palette.empty()) {
    q.color = Color::Lerp(startColorA, startColorB, c);
  } else {
    // A palette replaces the two start colours. With 7 entries, c = 0.5 gives 3.5 and so entry 3;
    // the min keeps the index within the palette.
    q.color =
        palette[std::min(palette.size() - 1, static_cast<size_t>(c * static_cast<float>(palette.size())))];
  }
  q.flipSpeed = Pick(confettiFlipSpeed);
  q.flipPhase = Random01() * 2 * kPi;
  q.variant = static_cast<uint32_t>(Random01() * 65536.0f);
  particles_.push_back(q);
}

// Ages and moves the particles and closes the gaps left by expired ones in the same pass. The
// write index never passes the read position, and survivors keep their order, which is also their
// drawing order.
void ParticleSystem::Step(float dt, float scale) {
  // World particles fall in world units: the emitter's scale converts.
  Vec2 g = simulationSpace == SimulationSpace::World ? gravity * scale : gravity;
  // Drag removes a share of the velocity: 4.5 over 0.1 s keeps 55 percent. The floor at 0 stops a
  // long frame from reversing the motion.
  float keep = std::max(0.0f, 1 - drag * dt);
  size_t alive = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += g * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    p.flipPhase += p.flipSpeed * dt;
    particles_[alive++] = p;
  }
  particles_.resize(alive);
}

// Advances the system by one frame. Existing particles move before new ones are emitted, so a
// newborn is first drawn at age 0 where it spawned.
void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  const size_t before = particles_.size();
  const Affine2 l2w = transform().LocalToWorld();
  // The square root of the area factor serves as a single scale: stretching by 2 and 8 counts as
  // 4, and mirroring doesn't make it negative.
  const float scale = std::sqrt(std::fabs(l2w.Determinant()));
  const Vec2 here = l2w.Apply({0, 0});

  Step(dt, scale);

  if (emitting_) {
    float dtLeft = dt;
    if (delayLeft_ > 0) {
      // Only the time left after the delay counts for emission: a delay of 0.05 in a step of 0.08
      // leaves 0.03.
      float used = std::min(delayLeft_, dtLeft);
      delayLeft_ -= used;
      dtLeft -= used;
    }
    if (delayLeft_ <= 0) {
      // Rate over time.
      rateCarry_ += rateOverTime * dtLeft;
      // The fraction is carried over, so low rates work at any frame rate: 9 per second at 0.1 s
      // gives 0.9 and no particle, then 1.8 and one.
      int n = static_cast<int>(rateCarry_);
      rateCarry_ -= static_cast<float>(n);
      EmitMany(n, l2w);
      // Rate over distance, spread along the path the emitter took this frame.
      if (rateOverDistance > 0 && hasLastPosition_ && scale > 0) {
        Vec2 moved = here - lastPosition_;
        distanceCarry_ += moved.Length() / scale * rateOverDistance;
        int m = static_cast<int>(distanceCarry_);
        distanceCarry_ -= static_cast<float>(m);
        for (int i = 0; i < m; ++i) {
          float f = (static_cast<float>(i) + 1) / static_cast<float>(m);
          // The emitter is already at the end of its path, so the offsets reach back: for m = 4
          // they are -0.75, -0.5, -0.25 and 0 times the move. Local particles travel with the
          // emitter and need none.
          Spawn(l2w, simulationSpace == SimulationSpace::World ? moved * (f - 1) : Vec2{});
        }
      }
      // Bursts whose time falls in this step, loop by loop.
      float remaining = dtLeft;
      const float loopEnd = std::max(duration, 0.0001f);
      // A step can cross the end of a loop, even several times. With duration 1, time 0.9 and 0.25
      // left, the first pass covers 0.9 to 1 and the second 0 to 0.15. The minimum loop length
      // above makes every full pass use up time, so the loop ends even for duration 0.
      while (emitting_) {
        float t1 = std::min(time_ + remaining, loopEnd);
        EmitBursts(time_, t1, loopStartPending_, l2w);
        loopStartPending_ = false;
        remaining -= t1 - time_;
        time_ = t1;
        if (time_ < loopEnd) break;
        if (!looping) {
          emitting_ = false;
          break;
        }
        time_ = 0;
        loopStartPending_ = true;
        // When the step ends exactly on the loop's end, the pending flag carries the burst at time
        // 0 into the next step.
        if (remaining <= 0) break;
      }
    }
  }
  // Recorded during the delay and after emission too, so movement in those phases isn't counted
  // later.
  lastPosition_ = here;
  hasLastPosition_ = true;
  if (!emitting_ && particles_.empty()) playing_ = false;
  // The count from before the step matters when the last particle has just died: the mesh needs
  // one more rebuild to become empty.
  if (before > 0 || !particles_.empty()) SetVerticesDirty();
}

void ParticleSystem::PopulateMesh(Mesh& mesh) {
  if (particles_.empty()) return;
  std::shared_ptr<Texture> texture = sprite ? sprite->texture() : LookTexture(look);
  Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
  mesh.BeginSection(texture, additive ? BlendMode::Additive : BlendMode::Alpha);
  const bool world = simulationSpace == SimulationSpace::World;
  // The mesh is in local space, so world particles are converted back on each rebuild and stay put
  // while the emitter moves. Only the centre is converted; size and rotation apply in local space.
  const Affine2 w2l = world ? transform().WorldToLocal() : Affine2::Identity();
  const bool confetti = !sprite && look == ParticleLook::Confetti;
  const Color tint = color();
  mesh.vertices.reserve(particles_.size() * 4);
  mesh.indices.reserve(particles_.size() * 6);
  for (const Particle& p : particles_) {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Color c = p.color * colorOverLifetime.Evaluate(t) * tint;
    float size = p.size * sizeOverLifetime.Evaluate(t);
    if (c.a <= 0 || size <= 0) continue;
    float hx = size * 0.5f, hy = size * 0.5f;
    if (confetti) {
      // A paper rectangle tumbling: its width shows the turn, its back is darker.
      float turn = std::cos(p.flipPhase);
      hy = size * 0.3f;
      // A piece of size 30 is 30 wide face on and never narrower than 3.6, so it doesn't vanish
      // when edge on. Its height stays 18.
      hx = size * 0.5f * std::max(0.12f, std::fabs(turn));
      float shade = turn >= 0 ? 1.0f : 0.72f;
      c = Color(c.r * shade, c.g * shade, c.b * shade, c.a);
    }
    Vec2 center = world ? w2l.Apply(p.position) : p.position;
    Vec2 ax = Rotate({hx, 0}, p.rotation), ay = Rotate({0, hy}, p.rotation);
    // Texture v grows downwards, so the upper corners (+ay) take uv.y and the lower ones uv.y plus
    // the height.
    mesh.AddQuad({center - ax - ay, c, {uv.x, uv.y + uv.height}}, {center - ax + ay, c, {uv.x, uv.y}},
                 {center + ax + ay, c, {uv.x + uv.width, uv.y}},
                 {center + ax - ay, c, {uv.x + uv.width, uv.y + uv.height}});
  }
}

// ---------------------------------------------------------------- presets

namespace ParticlePresets {

// Throws 70 pieces upwards and 50 more 0.12 s later, well under the cap of 260. Like the other
// presets it leaves some settings alone, simulationSpace among them, so applying it over a trail
// would keep world space.
void ApplyConfetti(ParticleSystem& ps) {
  ps.duration = 3;
  ps.looping = false;
  ps.bursts = {{0, 70, 1, 0}, {0.12f, 50, 1, 0}};
  ps.shape = EmissionShape::Cone;
  ps.shapeRadius = 140;
  ps.shapeAngle = 32;
  ps.startSpeed = {900, 1600};
  ps.gravity = {0, -1300};
  ps.drag = 1.1f;
  ps.startLifetime = {2.6f, 3.4f};
  ps.startSize = {22, 36};
  ps.startRotation = {0, 360};
  ps.angularVelocity = {-260, 260};
  ps.confettiFlipSpeed = {4, 10};
  ps.look = ParticleLook::Confetti;
  ps.additive = false;
  ps.palette = {Color::Hex(0xff4d6d), Color::Hex(0xffc93c), Color::Hex(0x3ddc97), Color::Hex(0x3fa7ff),
                Color::Hex(0xb36bff), Color::Hex(0xff8c42), Color::Hex(0xff70c8)};
  ps.colorOverLifetime.keys = {{0, Color::White()}, {0.8f, Color::White()}, {1, Color::White().WithAlpha(0)}};
  ps.sizeOverLifetime.keys.clear();
  ps.maxParticles = 260;
}

// World space leaves the dots behind along the path: 50 units of travel at scale 1 release about
// 7. As it loops, it keeps playing until Stop is called.
void ApplyTrail(ParticleSystem& ps) {
  ps.duration = 1;
  ps.looping = true;
  ps.bursts.clear();
  ps.simulationSpace = SimulationSpace::World;
  ps.rateOverTime = 0;  // only movement emits: a trail standing still fades away
  ps.rateOverDistance = 0.14f;
  ps.shape = EmissionShape::Circle;
  ps.shapeRadius = 14;
  ps.startSpeed = {8, 40};
  ps.gravity = {0, 0};
  ps.drag = 1.5f;
  ps.startLifetime = {0.45f, 0.8f};
  ps.startSize = {22, 44};
  ps.look = ParticleLook::SoftDot;
  ps.additive = true;
  ps.palette = {Color(1, 0.95f, 0.7f), Color(1, 0.82f, 0.35f), Color(1, 0.7f, 0.25f), Color(1, 1, 1)};
  ps.colorOverLifetime.keys = {
      {0, Color::White()}, {0.5f, Color(1, 0.9f, 0.6f, 0.8f)}, {1, Color(1, 0.6f, 0.2f, 0)}};
  ps.sizeOverLifetime.keys = {{0, 1}, {1, 0.25f}};
  ps.sizeOverLifetime.smooth = true;
  ps.maxParticles = 300;
}

// Scatters about 21 twinkles over the area, 3 at once and 9 per second for 2 seconds. The colour
// curve is empty, so growing from and shrinking to size 0 does the fading.
void ApplySparkles(ParticleSystem& ps, Vec2 area) {
  ps.duration = 2;  // as long as a hint's shine sweep; loop it for longer
  ps.looping = false;
  ps.bursts = {{0, 3, 1, 0}};
  ps.rateOverTime = 9;
  ps.shape = EmissionShape::Rectangle;
  ps.shapeSize = area;
  ps.shapeAngle = 180;
  ps.startSpeed = {0, 18};
  ps.gravity = {0, 0};
  ps.drag = 0;
  ps.startLifetime = {0.6f, 1.1f};
  ps.startSize = {24, 52};
  ps.startRotation = {-15, 15};
  ps.angularVelocity = {-60, 60};
  ps.look = ParticleLook::Sparkle;
  ps.additive = true;
  ps.palette.clear();
  ps.startColorA = Color(1, 1, 1);
  ps.startColorB = Color(1, 0.93f, 0.6f);
  ps.colorOverLifetime.keys.clear();
  ps.sizeOverLifetime.keys = {{0, 0}, {0.3f, 1}, {1, 0}};
  ps.sizeOverLifetime.smooth = true;
  ps.maxParticles = 60;
}

// Shoots 18 stars outwards from a ring. The strong drag halts them early: even at speed 460 they
// cover less than 460 / 4.5, about 102 units.
void ApplyPop(ParticleSystem& ps) {
  ps.duration = 0.4f;
  ps.looping = false;
  ps.bursts = {{0, 18, 1, 0}};
  ps.rateOverTime = 0;
  ps.shape = EmissionShape::Circle;
  ps.shapeRadius = 12;
  ps.emitFromEdge = true;
  ps.startSpeed = {260, 460};
  ps.gravity = {0, 0};
  ps.drag = 4.5f;
  ps.startLifetime = {0.35f, 0.6f};
  ps.startSize = {16, 30};
  ps.startRotation = {0, 360};
  ps.angularVelocity = {-180, 180};
  ps.look = ParticleLook::Star;
  ps.additive = false;
  ps.palette = {Color::Hex(0xffd23f), Color::Hex(0xff6b6b), Color::Hex(0x4ecdc4), Color::Hex(0xffffff),
                Color::Hex(0xa66cff)};
  ps.colorOverLifetime.keys = {{0, Color::White()}, {0.6f, Color::White()}, {1, Color::White().WithAlpha(0)}};
  ps.sizeOverLifetime.keys = {{0, 0.6f}, {0.25f, 1}, {1, 0.2f}};
  ps.sizeOverLifetime.smooth = true;
  ps.maxParticles = 40;
}

ParticleSystem* Create(Kind kind, Object* parent, std::string name) {
  static constexpr const char* kNames[] = {"Confetti", "Trail", "Sparkles", "Pop"};
  // The names are indexed by the enum's value, so they must stay in the order of Kind.
  if (name.empty()) name = kNames[static_cast<int>(kind)];
  Object* o = Object::CreateRect(std::move(name), parent);
  o->transform().SetSizeDelta({0, 0});
  auto* ps = o->AddComponent<ParticleSystem>();
  switch (kind) {
    case Kind::Confetti:
      ApplyConfetti(*ps);
      break;
    case Kind::Trail:
      ApplyTrail(*ps);
      break;
    case Kind::Sparkles:
      ApplySparkles(*ps);
      break;
    case Kind::Pop:
      ApplyPop(*ps);
      break;
  }
  return ps;
}

}  // namespace ParticlePresets

}  // namespace sw
