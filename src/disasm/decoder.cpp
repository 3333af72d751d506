#include "disasm/decoder.h"

#include "disasm/named_encodings.h"
#include "encode/instruction_table.h"
#include "symbols/registers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <string>
#include <vector>

namespace quendrix::disasm {
namespace {

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

ShortText short_text(std::string_view text) {
    ShortText field;
    field.length = static_cast<std::uint8_t>(std::min(text.size(), field.text.size()));
    std::copy_n(text.begin(), field.length, field.text.begin());
    return field;
}

// A form of the given shape whose operand fields are all 0 in `first` and `second`.
DecodeEntry make_entry(std::string_view mnemonic, Shape shape, std::uint8_t length,
                       std::uint16_t first, std::uint16_t second = 0) {
    DecodeEntry entry;
    entry.mnemonic = lower_case(mnemonic);
    entry.word = short_text(entry.mnemonic);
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
    // For each first halfword, which entries of its opcode's list match it (bit i for entry
    // i of the list): their fixed bits, and for LDSR and STSR a named system register.
    std::vector<std::uint32_t> matches = std::vector<std::uint32_t>(65536);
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

    for (std::uint32_t first = 0; first <= 0xFFFF; ++first) {
        const std::vector<std::uint8_t>& list = table.by_opcode[first >> 10];
        for (std::size_t i = 0; i < list.size() && i < 32; ++i) {
            const DecodeEntry& entry = table.entries[list[i]];
            bool names_register =
                (entry.shape != Shape::LoadSystemReg && entry.shape != Shape::StoreSystemReg) ||
                table.system_registers[first & 0x1F] != nullptr;
            if ((first & entry.first_mask) == entry.first_bits && names_register)
                table.matches[first] |= std::uint32_t{1} << i;
        }
    }
    return table;
}

// Built when the program starts, from tables that are constant from the start: every
// decode reads it without a check.
const DecodeTable TABLE = build_table();

const std::array<ShortText, 32> REGISTER_NAMES = [] {
    std::array<ShortText, 32> names;
    for (unsigned i = 0; i < 32; ++i) {
        std::string name = "r";
        name += std::to_string(i);
        names[i] = short_text(i == 3 ? "sp" : i == 4 ? "gp" : i == 31 ? "lp" : name);
    }
    return names;
}();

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
    return TABLE.entries;
}

Decoded decode(std::uint16_t first, std::optional<std::uint16_t> second, bool vb) {
    const std::vector<std::uint8_t>& list = TABLE.by_opcode[first >> 10];
    bool needs_vb = false, cut = false;
    for (std::uint32_t matches = TABLE.matches[first]; matches != 0; matches &= matches - 1) {
        const DecodeEntry& entry =
            TABLE.entries[list[static_cast<std::size_t>(std::countr_zero(matches))]];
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

std::size_t forms_with_opcode(unsigned opcode) {
    return TABLE.by_opcode[opcode & 63].size();
}

const char* system_register_name(unsigned number) {
    return number < 32 ? TABLE.system_registers[number] : nullptr;
}

const ShortText& register_name(unsigned number) {
    return REGISTER_NAMES[number & 31];
}

} // namespace quendrix::disasm
