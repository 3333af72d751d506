#pragma once
// First halfwords of the instructions that the macros write, and the split of a 32-bit
// value into the halves of a MOVHI and a following signed 16-bit immediate.

#include <cstdint>

namespace quendrix::words {

inline constexpr std::uint32_t with_regs(std::uint32_t base, int reg2, int reg1) {
    return base | (static_cast<std::uint32_t>(reg2) << 5) | static_cast<std::uint32_t>(reg1);
}
inline constexpr std::uint32_t mov_imm5(int reg2, std::int32_t imm) {
    return with_regs(0x4000, reg2, static_cast<int>(imm & 0x1F));
}
inline constexpr std::uint32_t add_imm5(int reg2, std::int32_t imm) {
    return with_regs(0x4400, reg2, static_cast<int>(imm & 0x1F));
}
inline constexpr std::uint32_t movea(int reg2, int reg1) {
    return with_regs(0xA000, reg2, reg1);
}
inline constexpr std::uint32_t addi(int reg2, int reg1) {
    return with_regs(0xA400, reg2, reg1);
}
inline constexpr std::uint32_t movhi(int reg2, int reg1) {
    return with_regs(0xBC00, reg2, reg1);
}
inline constexpr std::uint32_t out_h(int reg2, int reg1) {
    return with_regs(0xF400, reg2, reg1);
}
inline constexpr std::uint32_t st_w(int reg2, int reg1) {
    return with_regs(0xDC00, reg2, reg1);
}
inline constexpr std::uint32_t ld_w(int reg2, int reg1) {
    return with_regs(0xCC00, reg2, reg1);
}

// The high half for a MOVHI whose low half is added back as a signed 16-bit value.
inline constexpr std::uint32_t high_half(std::uint32_t v) {
    return ((v >> 16) + ((v >> 15) & 1)) & 0xFFFF;
}
inline constexpr std::int32_t low_half(std::uint32_t v) {
    return static_cast<std::int16_t>(v & 0xFFFF);
}

} // namespace quendrix::words
