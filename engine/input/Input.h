#pragma once
// Touches, the mouse and the back key, as game code reads them during a frame.
//
// Positions are screen pixels with the origin at the bottom-left corner and y
// upwards. The mouse acts as the first finger (id 0) on machines without a
// touch screen, and the mouse button state always follows the first finger
// down, so code written for either sees the same thing. Events (from SDL, the
// driver or tests) are queued and applied at the start of the next frame; a
// finger that goes down and up between two frames is seen as down for one
// frame and up in the next.
//
// A zoom without fingers (a mouse wheel, a trackpad's pinch) is its own kind
// of input: a factor about a screen point, which a picture that pinch-zooms
// takes as two fingers moving apart (above 1) or together (below 1).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace sw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

enum class Key { Escape, Back, Return, Backspace, Delete, Left, Right, Home, End, Tab, COUNT };

class Input {
 public:
  // --- reading (this frame)
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButtonUp(int button);    // went up this frame
  static Vec2 mousePosition();
  static bool GetKeyDown(Key key);
  // The back key (Escape on the desktop, the Android back key) went down this frame.
  static bool BackPressed();
  // The back key went down this frame and nobody has taken it yet: takes it
  // (later calls in the frame answer false), so one press closes one panel
  // however many listen for the key.
  static bool TakeBack();
  // Text typed this frame (UTF-8).
  static const std::string& inputString();
  static bool touchSupported();
  // The zoom asked for this frame without fingers: the product of its steps, 1 for none,
  // and the screen point of the last step (the pointer).
  static float zoomFactor();
  static Vec2 zoomPoint();

  // --- feeding (applied at the start of the next frame)
  static void QueueTouchDown(int fingerId, Vec2 position);
  static void QueueTouchMove(int fingerId, Vec2 position);
  static void QueueTouchUp(int fingerId);
  static void QueueKey(Key key);
  static void QueueText(const std::string& utf8);
  // A wheel step or a trackpad's pinch about `point`: zoom by `factor` (> 0).
  static void QueueZoom(Vec2 point, float factor);
  static void SetTouchSupported(bool supported);

  // Applies queued events; the engine calls it in the input phase of each frame.
  static void BeginFrame();
  // Forgets every finger, key and queued event.
  static void Reset();
  // Registers the input phase with the current engine (idempotent per engine).
  static void Install();
};

}  // namespace sw
