-- The reference for bench/compare's frame comparison: LÖVE 11 showing a puzzle's picture and
-- objects as the game lays them out, with no more of LÖVE than that needs.
function love.conf(t)
  t.identity = "sprigwells-bench"
  t.window.title = "reference"
  t.window.width = 1080
  t.window.height = 1920
  t.window.vsync = 0
  t.window.highdpi = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.video = false
  t.modules.touch = false
end
