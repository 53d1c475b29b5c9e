/*
 * Collects finger, key, text and zoom events in a queue and turns them once per frame into a state
 * that game code can read. The Queue functions only append; BeginFrame clears what lasted one
 * frame, applies the queue in order and then derives the mouse from the fingers. The readers
 * return what BeginFrame last left, so their answers hold still until it runs again. All of it
 * shares one InputState without a lock, so feeding and reading belong on one thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>

#include "engine/core/Engine.h"

namespace sw {
namespace {

// The Queue functions fill this by position, so the field order matters. Fields a kind does not
// use hold fillers: Escape in a Text event is not a key press.
struct Event {
  enum Kind { Down, Move, Up, KeyPress, Text, Zoom } kind;
  int finger = 0;
  Vec2 position;
  Key key = Key::Escape;
  std::string text;
  float factor = 1;
};

struct InputState {
  std::vector<Touch> touches;
  std::vector<Event> queue;
  std::array<bool, static_cast<size_t>(Key::COUNT)> keysDown{};
  std::string text;
  bool mouseHeld = false, mouseDown = false, mouseUp = false;
  Vec2 mousePosition;
  bool touchSupported = false;
  bool backTaken = false;
  float zoomFactor = 1;
  Vec2 zoomPoint;
};

InputState& State() {
  static InputState state;
  return state;
}

struct InputHook {
  int id = 0;
};

// The pointer goes stale once the vector grows or is erased from; BeginFrame looks the finger up
// afresh for each event.
Touch* FindTouch(std::vector<Touch>& touches, int finger) {
  for (auto& t : touches) {
    if (t.fingerId == finger) return &t;
  }
  return nullptr;
}

}  // namespace

int Input::touchCount() {
  return static_cast<int>(State().touches.size());
}

Touch Input::GetTouch(int index) {
  auto& t = State().touches;
  // A bad index yields a default Touch, which reads as finger 0 in phase Began, so check
  // touchCount() first.
  if (index < 0 || static_cast<size_t>(index) >= t.size()) return {};
  return t[static_cast<size_t>(index)];
}

// This is the live list, not a copy: BeginFrame and Reset change it, so keep no references into it
// across frames.
const std::vector<Touch>& Input::touches() {
  return State().touches;
}

bool Input::GetMouseButton(int button) {
  return button == 0 && State().mouseHeld;
}
bool Input::GetMouseButtonDown(int button) {
  return button == 0 && State().mouseDown;
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && State().mouseUp;
}
Vec2 Input::mousePosition() {
  return State().mousePosition;
}
bool Input::GetKeyDown(Key key) {
  return State().keysDown[static_cast<size_t>(key)];
}
bool Input::BackPressed() {
  return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back);
}
bool Input::TakeBack() {
  InputState& s = State();
  if (!BackPressed() || s.backTaken) return false;
  s.backTaken = true;
  return true;
}
const std::string& Input::inputString() {
  return State().text;
}
bool Input::touchSupported() {
  return State().touchSupported;
}
float Input::zoomFactor() {
  return State().zoomFactor;
}
Vec2 Input::zoomPoint() {
  return State().zoomPoint;
}
void Input::SetTouchSupported(bool supported) {
  State().touchSupported = supported;
}

void Input::QueueTouchDown(int fingerId, Vec2 position) {
  State().queue.push_back({Event::Down, fingerId, position});
}
void Input::QueueTouchMove(int fingerId, Vec2 position) {
  State().queue.push_back({Event::Move, fingerId, position});
}
void Input::QueueTouchUp(int fingerId) {
  State().queue.push_back({Event::Up, fingerId, {}});
}
void Input::QueueKey(Key key) {
  State().queue.push_back({Event::KeyPress, 0, {}, key});
}
void Input::QueueText(const std::string& utf8) {
  State().queue.push_back({Event::Text, 0, {}, Key::Escape, utf8});
}
void Input::QueueZoom(Vec2 point, float factor) {
  // Written as a negation so that NaN is dropped along with zero and negative factors; a factor of
  // 1 would change nothing.
  if (!(factor > 0) || factor == 1) return;
  State().queue.push_back({Event::Zoom, 0, point, Key::Escape, {}, factor});
}

void Input::BeginFrame() {
  InputState& s = State();
  // Fingers that ended last frame are gone; the rest stand still until they move.
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) {
                                   return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  s.touches.end());
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  s.keysDown.fill(false);
  s.backTaken = false;
  s.text.clear();
  s.zoomFactor = 1;

  // One change of state per finger and frame: a finger that went down this
  // frame keeps its later events for the next one, and so does one that went up.
  std::vector<int> settled;
  std::vector<Event> later;
  for (auto& e : s.queue) {
    if (e.kind == Event::KeyPress) {
      s.keysDown[static_cast<size_t>(e.key)] = true;
      continue;
    }
    if (e.kind == Event::Text) {
      s.text += e.text;
      continue;
    }
    if (e.kind == Event::Zoom) {
      // Steps multiply: 2 and then 1.5 in one frame read as 3.
      s.zoomFactor *= e.factor;
      s.zoomPoint = e.position;
      continue;
    }
    // Down, Up, Down of one finger thus spans three frames: Began, then Ended, then a new Began,
    // since the ended touch is erased before the last Down is applied.
    if (std::find(settled.begin(), settled.end(), e.finger) != settled.end()) {
      later.push_back(e);
      continue;
    }
    Touch* t = FindTouch(s.touches, e.finger);
    switch (e.kind) {
      case Event::Down:
        if (t) {
          // Down again without an up: treat it as a move.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = TouchPhase::Moved;
          break;
        }
        s.touches.push_back({e.finger, e.position, {}, TouchPhase::Began, 1});
        settled.push_back(e.finger);
        break;
      case Event::Move:
        if (!t) break;
        // Adds up over the frame: moves from x 10 to 12 and on to 15 give 2 + 3 = 5.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        if (t->deltaPosition.SqrLength() > 0) t->phase = TouchPhase::Moved;
        break;
      case Event::Up:
        if (!t) break;
        t->phase = TouchPhase::Ended;
        settled.push_back(e.finger);
        break;
      default:
        break;
    }
  }
  s.queue = std::move(later);

  // The mouse follows the first finger.
  bool held = false;
  for (auto& t : s.touches) {
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) held = true;
  }
  // A finger that ended this frame is still listed, so the release has a position; with no touches
  // the last one stays.
  if (!s.touches.empty()) s.mousePosition = s.touches.front().position;
  // Both edges compare with the previous frame's mouseHeld, so it is updated last.
  s.mouseDown = held && !s.mouseHeld;
  s.mouseUp = !held && s.mouseHeld;
  s.mouseHeld = held;
}

void Input::Reset() {
  // Touch support describes the machine rather than a moment of input, so it survives the reset.
  bool supported = State().touchSupported;
  State() = InputState{};
  State().touchSupported = supported;
}

void Input::Install() {
  auto& hook = Engine::Get().Service<InputHook>();
  // An id of 0 means not yet installed; a second hook would run BeginFrame twice a frame and wipe
  // the first run's keys and text.
  if (hook.id != 0) return;
  Reset();
  hook.id = Engine::Get().AddHook(FramePhase::Input, [] { Input::BeginFrame(); });
}

}  // namespace sw
