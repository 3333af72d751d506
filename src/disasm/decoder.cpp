#include "disasm/decoder.h"

#include "encode/field_map.h"
#include "encode/instruction_rows.h"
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

// The forms of one table row, with the encoders' own bits: one, or two for a row with a
// register and an immediate form. The long branch rows write other instructions and have
// none.
std::vector<DecodeEntry> row_entries(const InstructionEntry& row) {
    std::vector<DecodeEntry> forms;
    if ((row.format & FLAG_LONG_BRANCH) != 0)
        return forms;
    const std::uint8_t length = fields::layout_of(row).length;
    auto add = [&](OperandOrder operands, bool immediate_form) {
        const std::uint32_t base = fields::base_word(row, immediate_form);
        forms.push_back(make_entry(row, operands, length, base & 0xFFFF,
                                   static_cast<std::uint16_t>(base >> 16)));
    };
    if (row.format_class() == FMT_REG_OR_IMM5) {
        add(resolved(row.operands, OperandKind::REG1), false);
        add(resolved(row.operands, OperandKind::IMMEDIATE), true);
    } else {
        add(row.operands, false);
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
    for (const InstructionEntry& named : NAMED_INSTRUCTIONS)
        for (const DecodeEntry& entry : row_entries(named))
            add(entry);
    for (std::size_t i = 0; i < table.entries.size(); ++i)
        table.by_opcode[table.entries[i].first_bits >> fields::OPCODE_SHIFT].push_back(
            static_cast<std::uint8_t>(i));

    static std::array<std::string, 32> lower_names;
    for (const SystemRegister& reg : SYSTEM_REGISTERS) {
        lower_names[reg.number] = lower_case(reg.name);
        table.system_registers[reg.number] = lower_names[reg.number].c_str();
    }

    for (std::uint32_t first = 0; first <= 0xFFFF; ++first) {
        const std::vector<std::uint8_t>& list = table.by_opcode[first >> fields::OPCODE_SHIFT];
        for (std::size_t i = 0; i < list.size() && i < 32; ++i) {
            const DecodeEntry& entry = table.entries[list[i]];
            bool names_register =
                !names_system_register(entry) ||
                table.system_registers[fields::register_in(OperandKind::SYSTEM_REGISTER, first)] !=
                    nullptr;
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
        std::string name = "r"; // appended, not added: GCC 12 warns wrongly of the sum
        name += std::to_string(i);
        names[i] = short_text(name);
    }
    for (const DefaultAlias& alias : DEFAULT_ALIASES)
        names[static_cast<std::size_t>(alias.reg)] = short_text(lower_case(alias.name));
    return names;
}();

} // namespace

std::uint32_t operand_bits(const DecodeEntry& entry) {
    std::uint32_t used = 0;
    for (OperandKind kind : entry.operands)
        used |= fields::operand_mask(kind, entry.immediate.bits);
    return used;
}

std::span<const DecodeEntry> decode_entries() {
    return TABLE.entries;
}

Decoded decode(std::uint16_t first, std::optional<std::uint16_t> second, bool vb) {
    const std::vector<std::uint8_t>& list = TABLE.by_opcode[first >> fields::OPCODE_SHIFT];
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

std::int32_t immediate_value(const Decoded& decoded) {
    return fields::read_immediate(decoded.entry->immediate, instruction_bits(decoded));
}

std::uint32_t instruction_bits(const Decoded& decoded) {
    return decoded.first | std::uint32_t{decoded.second} << 16;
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
