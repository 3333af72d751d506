#include "disasm/decoder.h"

#include "disasm/named_encodings.h"
#include "encode/instruction_table.h"
#include "symbols/registers.h"

#include <array>
#include <cctype>
#include <vector>

namespace quendrix::disasm {
namespace {

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A form of the given shape whose operand fields are all 0 in `first` and `second`.
DecodeEntry make_entry(std::string_view mnemonic, Shape shape, std::uint8_t length,
                       std::uint16_t first, std::uint16_t second = 0) {
    DecodeEntry entry;
    entry.mnemonic = lower_case(mnemonic);
    entry.shape = shape;
    entry.length = length;
    entry.first_mask = static_cast<std::uint16_t>(~operand_bits_first(shape));
    entry.first_bits = first;
    if (length == 4) {
        entry.second_mask = static_cast<std::uint16_t>(~operand_bits_second(shape));
        entry.second_bits = second;
    }
    return entry;
}

std::uint16_t opcode_half(std::uint16_t opcode) {
    return static_cast<std::uint16_t>(opcode << 10);
}

// The forms of one table row: one, or two for a row with a register and an immediate form.
std::vector<DecodeEntry> row_entries(const InstructionEntry& row) {
    const std::uint16_t v = row.value;
    std::vector<DecodeEntry> forms;
    switch (row.format_class()) {
    case FMT_REG_OR_IMM5:
        forms.push_back(make_entry(row.mnemonic, Shape::RegReg, 2, opcode_half(v)));
        forms.push_back(make_entry(row.mnemonic, Shape::Imm5Reg, 2, opcode_half(v | 0x10)));
        forms.back().signed_immediate = imm5_is_signed(v);
        break;
    case FMT_REG_REG:
        forms.push_back(make_entry(row.mnemonic, Shape::RegReg, 2, opcode_half(v)));
        break;
    case FMT_NONE:
        forms.push_back(make_entry(row.mnemonic, Shape::None, 2, v));
        break;
    case FMT_BRANCH:
        if ((row.format & FLAG_LONG_BRANCH) == 0) // the long rows write other instructions
            forms.push_back(
                make_entry(row.mnemonic, Shape::Branch, 2, static_cast<std::uint16_t>(v << 9)));
        break;
    case FMT_JUMP:
        forms.push_back(make_entry(row.mnemonic, Shape::Jump, 4, opcode_half(v)));
        break;
    case FMT_IMM16:
        forms.push_back(make_entry(row.mnemonic, Shape::Imm16RegReg, 4, opcode_half(v)));
        forms.back().signed_immediate = imm16_reads_signed(v);
        break;
    case FMT_LOAD:
        forms.push_back(make_entry(row.mnemonic, Shape::Load, 4, opcode_half(v)));
        break;
    case FMT_STORE:
        forms.push_back(make_entry(row.mnemonic, Shape::Store, 4, opcode_half(v)));
        break;
    case FMT_SETF:
        forms.push_back(make_entry(row.mnemonic, Shape::Reg2, 2, v));
        break;
    case FMT_EXT_REG_REG:
        forms.push_back(make_entry(row.mnemonic, Shape::RegReg, 4, EXTENDED_FIRST_HALF, v));
        break;
    case FMT_EXT_REG:
        forms.push_back(make_entry(row.mnemonic, Shape::Reg2, 4, EXTENDED_FIRST_HALF, v));
        break;
    }
    for (DecodeEntry& form : forms)
        form.vb_only = (row.format & FLAG_VB_ONLY) != 0;
    return forms;
}

Shape named_shape(NamedShape shape) {
    switch (shape) {
    case NamedShape::JumpRegister:
        return Shape::JumpRegister;
    case NamedShape::LoadSystemReg:
        return Shape::LoadSystemReg;
    case NamedShape::StoreSystemReg:
        return Shape::StoreSystemReg;
    case NamedShape::TrapVector:
        break;
    }
    return Shape::TrapVector;
}

bool same_encoding(const DecodeEntry& a, const DecodeEntry& b) {
    return a.length == b.length && a.first_mask == b.first_mask && a.first_bits == b.first_bits &&
           a.second_mask == b.second_mask && a.second_bits == b.second_bits;
}

struct DecodeTable {
    std::vector<DecodeEntry> entries;
    // The entries whose first halfword has each opcode (bits 10-15), in table order; every
    // shape leaves the opcode bits fixed.
    std::array<std::vector<std::uint8_t>, 64> by_opcode;
    std::array<const char*, 32> system_registers{};
};

DecodeTable build_table() {
    DecodeTable table;
    auto add = [&](const DecodeEntry& entry) {
        for (const DecodeEntry& earlier : table.entries)
            if (same_encoding(earlier, entry))
                return; // an alias: the first row's mnemonic is printed
        table.entries.push_back(entry);
    };
    for (const InstructionEntry& row : instruction_table())
        for (const DecodeEntry& entry : row_entries(row))
            add(entry);
    for (const NamedEncoding& named : NAMED_ENCODINGS)
        add(make_entry(named.mnemonic, named_shape(named.shape), 2, named.first_half));
    for (std::size_t i = 0; i < table.entries.size(); ++i)
        table.by_opcode[table.entries[i].first_bits >> 10].push_back(static_cast<std::uint8_t>(i));

    static std::array<std::string, 32> lower_names;
    for (const SystemRegister& reg : SYSTEM_REGISTERS) {
        lower_names[reg.number] = lower_case(reg.name);
        table.system_registers[reg.number] = lower_names[reg.number].c_str();
    }
    return table;
}

const DecodeTable& table() {
    static const DecodeTable built = build_table();
    return built;
}

bool names_system_register(Shape shape, std::uint16_t first) {
    if (shape != Shape::LoadSystemReg && shape != Shape::StoreSystemReg)
        return true;
    return system_register_name(first & 0x1F) != nullptr;
}

constexpr const char* REGISTER_NAMES[32] = {
    "r0",  "r1",  "r2",  "sp",  "gp",  "r5",  "r6",  "r7",  "r8",  "r9",  "r10",
    "r11", "r12", "r13", "r14", "r15", "r16", "r17", "r18", "r19", "r20", "r21",
    "r22", "r23", "r24", "r25", "r26", "r27", "r28", "r29", "r30", "lp",
};

} // namespace

std::uint16_t operand_bits_first(Shape shape) {
    switch (shape) {
    case Shape::None:
        return 0;
    case Shape::RegReg:
    case Shape::Imm5Reg:
    case Shape::Jump:
    case Shape::Imm16RegReg:
    case Shape::Load:
    case Shape::Store:
    case Shape::LoadSystemReg:
    case Shape::StoreSystemReg:
        return 0x03FF;
    case Shape::Reg2:
        return 0x03E0;
    case Shape::Branch:
        return 0x01FF;
    case Shape::JumpRegister:
    case Shape::TrapVector:
        return 0x001F;
    }
    return 0;
}

std::uint16_t operand_bits_second(Shape shape) {
    switch (shape) {
    case Shape::Jump:
    case Shape::Imm16RegReg:
    case Shape::Load:
    case Shape::Store:
        return 0xFFFF;
    default:
        return 0;
    }
}

std::span<const DecodeEntry> decode_entries() {
    return table().entries;
}

Decoded decode(std::uint16_t first, std::optional<std::uint16_t> second, bool vb) {
    const DecodeTable& t = table();
    bool needs_vb = false, cut = false;
    for (std::uint8_t index : t.by_opcode[first >> 10]) {
        const DecodeEntry& entry = t.entries[index];
        if ((first & entry.first_mask) != entry.first_bits ||
            !names_system_register(entry.shape, first))
            continue;
        if (entry.vb_only && !vb) {
            needs_vb = true;
            continue;
        }
        if (entry.length == 4) {
            if (!second) {
                cut = true;
                continue;
            }
            if ((*second & entry.second_mask) != entry.second_bits)
                continue;
        }
        return {DecodeStatus::Instruction, &entry, first,
                static_cast<std::uint16_t>(entry.length == 4 ? *second : 0)};
    }
    DecodeStatus status = cut        ? DecodeStatus::Cut
                          : needs_vb ? DecodeStatus::NeedsVb
                                     : DecodeStatus::NotInstruction;
    return {status, nullptr, first, 0};
}

const char* system_register_name(unsigned number) {
    return number < 32 ? table().system_registers[number] : nullptr;
}

const char* register_name(unsigned number) {
    return REGISTER_NAMES[number & 31];
}

} // namespace quendrix::disasm
