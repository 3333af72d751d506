-- Runs the example ROM for FRAMES frames, then writes to the file named by
-- QUENDRIX_REPORT the word at the address QUENDRIX_COUNTER (the example's frame
-- counter, which only its main loop raises) and, for each eye, the number of
-- pixels that are not black; then ends the emulator at once (see read_results.lua).
local FRAMES = 20
local counter = tonumber(os.getenv("QUENDRIX_COUNTER"), 16)

local frames = 0
emu.register_frame_done(function()
  frames = frames + 1
  if frames < FRAMES then
    return
  end
  local ram = manager.machine.devices[":maincpu"].spaces["program"]
  local report = assert(io.open(os.getenv("QUENDRIX_REPORT"), "w"))
  report:write(string.format("frames %d %d\n", FRAMES, ram:read_u32(counter)))
  for _, tag in ipairs({ ":3dleft", ":3dright" }) do
    local screen = manager.machine.screens[tag]
    local lit = 0
    for y = 0, screen.height - 1 do
      for x = 0, screen.width - 1 do
        if (screen:pixel(x, y) & 0xFFFFFF) ~= 0 then
          lit = lit + 1
        end
      end
    end
    report:write(string.format("lit %s %d\n", tag, lit))
  end
  report:write("end\n")
  report:close()
  os.exit(0)
end)
