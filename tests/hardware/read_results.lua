-- Runs a program of tests/hardware for a few frames, then writes what it left in
-- work RAM (laid out in checks.inc) to the file named by QUENDRIX_REPORT and ends
-- the emulator:
--   done XXXXXXXX           the DONE word (DONE_MAGIC when the program finished)
--   fault XXXXXXXX XXXXXXXX ECR and the address of an unexpected exception
--   one line per result     XXXXXXXX
--   end
-- The report is closed before the emulator ends; os.exit leaves at once, since
-- this emulator may crash while it shuts its Lua engine down.
local RESULT_END, DONE, FAULT_ECR, FAULT_PC = 0x05000000, 0x05000004, 0x05000008, 0x0500000C
local RESULTS, MAX_RESULTS = 0x05001000, 0x3000
local FRAMES = 3

local frames = 0
emu.register_frame_done(function()
  frames = frames + 1
  if frames < FRAMES then
    return
  end
  local ram = manager.machine.devices[":maincpu"].spaces["program"]
  local report = assert(io.open(os.getenv("QUENDRIX_REPORT"), "w"))
  report:write(string.format("done %08X\n", ram:read_u32(DONE)))
  report:write(string.format("fault %08X %08X\n", ram:read_u32(FAULT_ECR), ram:read_u32(FAULT_PC)))
  local result_end = ram:read_u32(RESULT_END)
  if result_end > RESULTS and result_end <= RESULTS + 4 * MAX_RESULTS then
    for address = RESULTS, result_end - 4, 4 do
      report:write(string.format("%08X\n", ram:read_u32(address)))
    end
  end
  report:write("end\n")
  report:close()
  os.exit(0)
end)
