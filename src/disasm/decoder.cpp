#include "disasm/decoder.h"

#include "encode/instruction_rows.h"
#include "encode/instruction_words.h"
#include "symbols/registers.h"

#include <algorithm>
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

// The bits of an immediate field of a width, as operand_bits gives them: a 16-bit field is
// the second halfword, a wider one starts in the first halfword's low bits and goes on in
// the second (the jumps), a narrower one is the first halfword's low bits.
std::uint32_t immediate_field_bits(std::uint8_t bits) {
    if (bits == 0)
        return 0;
    if (bits < 16)
        return words::low_bits(bits);
    return 0xFFFF0000u | words::low_bits(bits - 16u);
}

// A form of a row (or named instruction) with these operands, whose operand fields are all
// 0 in `first` and `second`.
DecodeEntry make_entry(const InstructionEntry& row, OperandOrder operands, std::uint8_t length,
                       std::uint32_t first, std::uint16_t second = 0) {
    DecodeEntry entry;
    entry.mnemonic = lower_case(row.mnemonic);
    entry.word = short_text(entry.mnemonic);
    entry.operands = operands;
    entry.immediate = row.immediate;
    entry.vb_only = (row.format & FLAG_VB_ONLY) != 0;
    entry.length = length;
    const std::uint32_t used = operand_bits(entry);
    entry.first_mask = static_cast<std::uint16_t>(~used);
    entry.first_bits = static_cast<std::uint16_t>(first);
    if (length == 4) {
        entry.second_mask = static_cast<std::uint16_t>(~used >> 16);
        entry.second_bits = second;
    }
    return entry;
}

// The operands of a FMT_REG_OR_IMM5 row with its register-or-immediate operand as `kind`.
OperandOrder resolved(OperandOrder operands, OperandKind kind) {
    for (OperandKind& operand : operands)
        if (operand == OperandKind::REG1_OR_IMMEDIATE)
            operand = kind;
    return operands;
}

// The forms of one table row, built with the encoders' own halfwords: one, or two for a
// row with a register and an immediate form. The long branch rows write other
// instructions and have none.
std::vector<DecodeEntry> row_entries(const InstructionEntry& row) {
    std::vector<DecodeEntry> forms;
    switch (row.format_class()) {
    case FMT_REG_OR_IMM5:
        forms.push_back(make_entry(row, resolved(row.operands, OperandKind::REG1), 2,
                                   words::with_registers(row, 0, 0)));
        forms.push_back(make_entry(row, resolved(row.operands, OperandKind::IMMEDIATE), 2,
                                   words::with_imm5(row, 0, 0)));
        break;
    case FMT_REG_REG:
        forms.push_back(make_entry(row, row.operands, 2, words::with_registers(row, 0, 0)));
        break;
    case FMT_NONE:
    case FMT_SETF:
        forms.push_back(make_entry(row, row.operands, 2, row.value));
        break;
    case FMT_BRANCH:
        if ((row.format & FLAG_LONG_BRANCH) == 0)
            forms.push_back(make_entry(row, row.operands, 2, words::branch(row.value, 0)));
        break;
    case FMT_JUMP:
        forms.push_back(make_entry(row, row.operands, 4, words::jump(row.value, 0) & 0xFFFF));
        break;
    case FMT_IMM16:
    case FMT_LOAD:
    case FMT_STORE:
        forms.push_back(make_entry(row, row.operands, 4, words::with_registers(row, 0, 0)));
        break;
    case FMT_EXT_REG_REG:
    case FMT_EXT_REG:
        forms.push_back(make_entry(row, row.operands, 4, words::extended(0, 0), row.value));
        break;
    }
    return forms;
}

bool same_encoding(const DecodeEntry& a, const DecodeEntry& b) {
    return a.length == b.length && a.first_mask == b.first_mask && a.first_bits == b.first_bits &&
           a.second_mask == b.second_mask && a.second_bits == b.second_bits;
}

bool names_system_register(const DecodeEntry& entry) {
    return std::find(entry.operands.begin(), entry.operands.end(), OperandKind::SYSTEM_REGISTER) !=
           entry.operands.end();
}

struct DecodeTable {
    std::vector<DecodeEntry> entries;
    // The entries whose first halfword has each opcode (bits 10-15), in table order; every
    // form leaves the opcode bits fixed.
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
    // The named instructions are one halfword of the FMT_REG_REG layout.
    for (const InstructionEntry& named : NAMED_INSTRUCTIONS)
        add(make_entry(named, named.operands, 2, words::with_registers(named, 0, 0)));
    for (std::size_t i = 0; i < table.entries.size(); ++i)
        table.by_opcode[table.entries[i].first_bits >> words::OPCODE_SHIFT].push_back(
            static_cast<std::uint8_t>(i));

    static std::array<std::string, 32> lower_names;
    for (const SystemRegister& reg : SYSTEM_REGISTERS) {
        lower_names[reg.number] = lower_case(reg.name);
        table.system_registers[reg.number] = lower_names[reg.number].c_str();
    }

    for (std::uint32_t first = 0; first <= 0xFFFF; ++first) {
        const std::vector<std::uint8_t>& list = table.by_opcode[first >> words::OPCODE_SHIFT];
        for (std::size_t i = 0; i < list.size() && i < 32; ++i) {
            const DecodeEntry& entry = table.entries[list[i]];
            bool names_register = !names_system_register(entry) ||
                                  table.system_registers[first & words::LOW_FIELD_MASK] != nullptr;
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

std::uint32_t operand_bits(const DecodeEntry& entry) {
    std::uint32_t used = 0;
    for (OperandKind kind : entry.operands) {
        switch (kind) {
        case OperandKind::NONE:
            break;
        case OperandKind::REG1:
        case OperandKind::REG1_INDIRECT:
        case OperandKind::REG1_OR_IMMEDIATE:
        case OperandKind::SYSTEM_REGISTER:
            used |= words::LOW_FIELD_MASK;
            break;
        case OperandKind::REG2:
            used |= words::LOW_FIELD_MASK << words::REG2_SHIFT;
            break;
        case OperandKind::MEMORY:
            used |= words::LOW_FIELD_MASK | immediate_field_bits(entry.immediate.bits);
            break;
        case OperandKind::IMMEDIATE:
        case OperandKind::TARGET:
            used |= immediate_field_bits(entry.immediate.bits);
            break;
        }
    }
    return used;
}

std::span<const DecodeEntry> decode_entries() {
    return TABLE.entries;
}

Decoded decode(std::uint16_t first, std::optional<std::uint16_t> second, bool vb) {
    const std::vector<std::uint8_t>& list = TABLE.by_opcode[first >> words::OPCODE_SHIFT];
    bool needs_vb = false, cut = false;
    for (std::uint32_t matches = TABLE.matches[first]; matches != 0; matches &= matches - 1) {
        const DecodeEntry& entry =
            TABLE.entries[list[static_cast<std::size_t>(std::countr_zero(matches))]];
        if (entry.length == 4) {
            if (!second) {
                cut = true;
                continue;
            }
            if ((*second & entry.second_mask) != entry.second_bits)
                continue;
        }
        // Only a form that matches in full would decode with --vb.
        if (entry.vb_only && !vb) {
            needs_vb = true;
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

std::int32_t immediate_value(const Decoded& decoded) {
    const ImmediateField& field = decoded.entry->immediate;
    std::uint32_t raw = decoded.second;
    if (field.bits < 16)
        raw = decoded.first & words::low_bits(field.bits);
    else if (field.bits > 16)
        raw |= (decoded.first & words::low_bits(field.bits - 16u)) << 16;
    if (field.kind == ImmediateKind::SIGNED) {
        const std::uint32_t sign = std::uint32_t{1} << (field.bits - 1);
        raw = (raw ^ sign) - sign;
    }
    return static_cast<std::int32_t>(raw);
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
