// A small instruction table for the fault test of check_rows.sh.
inline constexpr InstructionEntry WRITTEN_ROWS[] = {
    row("ADD", 0x01, FMT_REG_OR_IMM5, SIGNED),
    row("CAXI", 0x3A, FMT_LOAD, SIGNED),
    row("HALT", 0x6800, FMT_NONE),
    row("REV", 0x2800, VB_EXT_REG_REG),
};
