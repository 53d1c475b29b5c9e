-- bench/compare's reference scene in LÖVE 11: a starter puzzle's picture with its hidden objects
-- on it, and the tray along the bottom edge showing the first four objects on a panel, as the game
-- lays them out at 1080x1920 (top bar 200, tray 330). Draws FRAMES frames and quits.
--
--   love bench/love FOLDER FRAMES
--
-- FOLDER holds what bench/compare takes out of the bundle: picture.png, objects.png (the sheet)
-- and objects.txt, one hidden object a line: "x y rotation sheetX sheetY width height", the
-- top-left corner in the picture's pixels, the rotation in degrees.

local folder, frames = arg[2], tonumber(arg[3] or "300")
local picture, sheet, objects = nil, nil, {}
local drawn = 0

local function image(path)
  local f = assert(io.open(path, "rb"))
  local bytes = f:read("*a")
  f:close()
  return love.graphics.newImage(love.filesystem.newFileData(bytes, path))
end

function love.load()
  picture = image(folder .. "/picture.png")
  sheet = image(folder .. "/objects.png")
  for line in io.lines(folder .. "/objects.txt") do
    local x, y, r, sx, sy, w, h = line:match("(%S+) (%S+) (%S+) (%S+) (%S+) (%S+) (%S+)")
    objects[#objects + 1] = {
      x = tonumber(x), y = tonumber(y), r = math.rad(tonumber(r)),
      w = tonumber(w), h = tonumber(h),
      quad = love.graphics.newQuad(tonumber(sx), tonumber(sy), tonumber(w), tonumber(h), sheet:getDimensions()),
    }
  end
end

function love.draw()
  local W, H = love.graphics.getDimensions()
  local top, tray = 200, 330
  love.graphics.clear(0.75, 0.91, 1.0)
  -- The picture fitted into the area between the bars, its objects on it.
  local pw, ph = picture:getDimensions()
  local s = math.min(W / pw, (H - top - tray) / ph)
  local ox, oy = (W - pw * s) / 2, top + (H - top - tray - ph * s) / 2
  love.graphics.setColor(1, 1, 1, 1)
  love.graphics.draw(picture, ox, oy, 0, s, s)
  for _, o in ipairs(objects) do
    love.graphics.draw(sheet, o.quad, ox + (o.x + o.w / 2) * s, oy + (o.y + o.h / 2) * s, -o.r, s, s, o.w / 2, o.h / 2)
  end
  -- The tray: a panel and the first four objects, each fitted into a 230x300 cell.
  love.graphics.setColor(1, 1, 1, 0.92)
  love.graphics.rectangle("fill", 10, H - tray + 8, W - 20, tray - 16, 40, 40)
  love.graphics.setColor(1, 1, 1, 1)
  for i = 1, math.min(4, #objects) do
    local o = objects[i]
    local k = math.min(200 / o.w, 200 / o.h)
    local cx = 36 + 20 + (i - 1) * 250 + 115
    love.graphics.draw(sheet, o.quad, cx, H - tray / 2, 0, k, k, o.w / 2, o.h / 2)
  end
  drawn = drawn + 1
  if drawn >= frames then love.event.quit() end
end
