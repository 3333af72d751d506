#include "disasm/disassemble.h"

#include "disasm/code_follower.h"
#include "disasm/data_pieces.h"
#include "disasm/decode_record.h"
#include "disasm/decoder.h"
#include "disasm/listing_names.h"
#include "disasm/listing_writer.h"
#include "encode/field_map.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <optional>
#include <string>

namespace quendrix::disasm {
namespace {

// Why a piece of the code part is printed as data; shown in its comment.
enum class Note : std::uint8_t { None, NeedsVb, CutByEnd, CutByData, OddAddress };

std::string_view note_text(Note note) {
    switch (note) {
    case Note::None:
        break;
    case Note::NeedsVb:
        return "needs --vb";
    case Note::CutByEnd:
        return "cut by the end of the range";
    case Note::CutByData:
        return "cut by a data range";
    case Note::OddAddress:
        return "odd address";
    }
    return {};
}

// The data ranges clipped to the range, sorted and merged.
std::vector<ByteRange> data_intervals(const std::vector<ByteRange>& data, std::uint64_t size) {
    std::vector<ByteRange> clipped;
    for (const ByteRange& range : data) {
        if (range.offset >= size || range.length == 0)
            continue;
        clipped.push_back({range.offset, std::min(range.length, size - range.offset)});
    }
    std::sort(clipped.begin(), clipped.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
    std::vector<ByteRange> merged;
    for (const ByteRange& range : clipped) {
        if (!merged.empty() && range.offset <= merged.back().offset + merged.back().length) {
            std::uint64_t end =
                std::max(merged.back().offset + merged.back().length, range.offset + range.length);
            merged.back().length = end - merged.back().offset;
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

bool has_target(const DecodeEntry& entry) {
    return entry.operands[0] == OperandKind::TARGET;
}

// The address that a branch or jump leads to: its distance counts from its own address.
std::uint32_t target_of(const Decoded& d, std::uint32_t address) {
    return address + static_cast<std::uint32_t>(immediate_value(d));
}

// The way through the range: its data ranges (sorted and merged), the instructions that
// following the code found (none for the linear sweep), and the parts of the ROM's end.
struct Plan {
    std::vector<ByteRange> data;
    const Bitmap* code = nullptr;
    std::vector<RomPart> boundaries; // sorted by offset
};

// Walks the range statement by statement, the same way for both passes: data ranges as
// they are, and in the parts between them either the code that was found, with data up to
// the next instruction or part, or (the linear sweep) an instruction at each even address
// where one decodes, otherwise one halfword or byte of data. `decode_at` gives the
// decoding of the halfword at an offset.
template <class Visitor, class DecodeAt>
void walk(std::span<const std::uint8_t> bytes, const DisassemblyOptions& options, const Plan& plan,
          DecodeAt&& decode_at, Visitor& visitor) {
    const std::size_t size = bytes.size();
    const std::vector<ByteRange>& data = plan.data;
    std::size_t pos = 0, next = 0, boundary = 0;
    std::string_view field;
    while (pos < size && visitor.ok()) {
        for (; boundary < plan.boundaries.size() && plan.boundaries[boundary].offset <= pos;
             ++boundary) {
            if (plan.boundaries[boundary].offset == pos)
                visitor.boundary(plan.boundaries[boundary]);
            field = plan.boundaries[boundary].field;
        }
        if (next < data.size() && data[next].offset <= pos) {
            std::size_t end = data[next].offset + data[next].length;
            visitor.data(pos, end - pos, {});
            pos = end;
            ++next;
            continue;
        }
        const std::size_t code_end = next < data.size() ? data[next].offset : size;
        if (plan.code != nullptr) {
            if (plan.code->test(pos)) {
                Decoded d = decode_at(pos, code_end - pos >= 4);
                visitor.instruction(pos, d);
                pos += d.entry->length;
            } else {
                std::size_t stop = plan.code->next_set(pos + 1, code_end);
                if (boundary < plan.boundaries.size())
                    stop = std::min(stop, plan.boundaries[boundary].offset);
                visitor.data(pos, stop - pos, field);
                pos = stop;
            }
            continue;
        }
        const Note cut = code_end < size ? Note::CutByData : Note::CutByEnd;
        const std::uint32_t address = options.address + static_cast<std::uint32_t>(pos);
        if ((address & 1) != 0 || code_end - pos < 2) {
            visitor.byte(pos, (address & 1) != 0 ? Note::OddAddress : cut);
            pos += 1;
            continue;
        }
        Decoded d = decode_at(pos, code_end - pos >= 4);
        switch (d.status) {
        case DecodeStatus::Instruction:
            visitor.instruction(pos, d);
            pos += d.entry->length;
            continue;
        case DecodeStatus::NotInstruction:
            visitor.halfword(pos, d.first, Note::None);
            break;
        case DecodeStatus::NeedsVb:
            visitor.halfword(pos, d.first, Note::NeedsVb);
            break;
        case DecodeStatus::Cut:
            visitor.halfword(pos, d.first, cut);
            break;
        }
        pos += 2;
    }
}

// First pass: where statements start, and which addresses branches and jumps lead to.
struct TargetCollector {
    TargetCollector(std::uint32_t address, std::size_t size)
        : address(address), size(size), starts(size), targets(size) {}

    std::uint32_t address;
    std::size_t size;
    Bitmap starts;
    Bitmap targets;
    std::vector<std::uint32_t> outside;

    bool ok() const { return true; }
    void instruction(std::size_t pos, const Decoded& d) {
        starts.set(pos);
        if (has_target(*d.entry)) {
            std::uint32_t target = target_of(d, address + static_cast<std::uint32_t>(pos));
            std::uint32_t offset = target - address;
            if (offset < size)
                targets.set(offset);
            else
                outside.push_back(target);
        }
    }
    void halfword(std::size_t pos, std::uint16_t, Note) { starts.set(pos); }
    void byte(std::size_t pos, Note) { starts.set(pos); }
    void boundary(const RomPart&) {}
    void data(std::size_t pos, std::size_t length, std::string_view) {
        for (std::size_t i = pos; i < pos + length; ++i)
            starts.set(i); // a data line can begin at any byte
    }
};

// Second pass: the statements.
class Printer {
  public:
    // `names` (may be none) gives the listed names; `followed` (may be none) the code that
    // was found by following it, whose data is printed as strings, runs and header fields.
    Printer(std::span<const std::uint8_t> bytes, std::uint32_t address, const Bitmap& labels,
            ListingNames* names, const FollowedCode* followed, ListingWriter& out)
        : bytes_(bytes), address_(address), labels_(labels), names_(names),
          rich_(followed != nullptr), out_(out) {
        if (followed != nullptr)
            register_jumps_ = followed->register_jumps;
    }

    bool ok() const { return ok_; }

    void instruction(std::size_t pos, const Decoded& d) {
        label(pos);
        const DecodeEntry& e = *d.entry;
        statement_word(e.word);
        if (e.operands[0] != OperandKind::NONE) {
            operand_tab();
            operands(e, d, address_of(pos));
        }
        comment_bytes(pos, e.length);
        jump_target(pos);
        end_line();
    }

    void halfword(std::size_t pos, std::uint16_t value, Note note) {
        label(pos);
        statement_word("?DH");
        operand_tab();
        out_.hex_literal(value, 4);
        comment_bytes(pos, 2);
        note_text_after(note);
        end_line();
    }

    void byte(std::size_t pos, Note note) {
        label(pos);
        statement_word("?DB");
        operand_tab();
        out_.hex_literal(bytes_[pos], 2);
        comment_bytes(pos, 1);
        note_text_after(note);
        end_line();
    }

    void boundary(const RomPart& b) {
        if (b.comment.empty())
            return;
        out_.start_line();
        end_line();
        out_.start_line();
        out_.put("; ");
        out_.put(b.comment);
        end_line();
    }

    void data(std::size_t pos, std::size_t length, std::string_view field) {
        if (rich_)
            pieces(pos, length, field);
        else
            byte_lines(pos, length);
    }

  private:
    static constexpr std::size_t DATA_PER_LINE = 8;
    static constexpr std::size_t RUN_PER_LINE = 32;
    static constexpr std::size_t MAX_SEEK = 0x7FFFFFFF; // !SEEK compares signed offsets

    // Data as the linear sweep prints it: eight bytes a line, their characters in the
    // comment.
    void byte_lines(std::size_t pos, std::size_t length) {
        const std::size_t end = pos + length;
        while (pos < end && ok_) {
            std::size_t line_end = std::min(pos + DATA_PER_LINE, end);
            for (std::size_t k = pos + 1; k < line_end; ++k)
                if (labels_.test(k)) {
                    line_end = k; // the label starts a line of its own
                    break;
                }
            label(pos);
            byte_statement(pos, line_end);
            out_.hex_word(address_of(pos));
            out_.put("  ");
            characters(pos, line_end);
            end_line();
            pos = line_end;
        }
    }

    // Data cut into strings, runs and lines of bytes; a label starts a piece of its own.
    void pieces(std::size_t pos, std::size_t length, std::string_view field) {
        const std::size_t end = pos + length;
        std::size_t stop = pos; // the next label after pos, or the end
        while (pos < end && ok_) {
            if (stop <= pos)
                stop = labels_.next_set(pos + 1, end);
            DataPiece piece = next_data_piece(bytes_, pos, stop, !field.empty());
            switch (piece.kind) {
            case PieceKind::Text:
            case PieceKind::TextWithZero:
                text(pos, piece, field);
                break;
            case PieceKind::Run:
                if (bytes_[pos] == FILL_BYTE && (address_of(pos) & 1) != 0) {
                    piece = {PieceKind::Bytes, 1}; // !SEEK would pad for its alignment first
                    bytes_line(pos, 1, field);
                } else if (bytes_[pos] == FILL_BYTE && pos + piece.length <= MAX_SEEK) {
                    seek(pos, piece.length);
                } else {
                    run_lines(pos, piece.length);
                }
                break;
            case PieceKind::Bytes:
                bytes_line(pos, piece.length, field);
                break;
            }
            pos += piece.length;
        }
    }

    void text(std::size_t pos, const DataPiece& piece, std::string_view field) {
        const bool zero = piece.kind == PieceKind::TextWithZero;
        const std::size_t length = piece.length - (zero ? 1 : 0);
        label(pos);
        statement_word(zero ? "?CSTRING" : "?STRING");
        operand_tab();
        out_.put('"');
        out_.put(std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos), length));
        out_.put('"');
        out_.start_comment(DATA_COMMENT_COLUMN);
        out_.hex_word(address_of(pos));
        field_name(field);
        end_line();
    }

    // The fill byte up to the end of the run, written by !SEEK to the run's end.
    void seek(std::size_t pos, std::size_t length) {
        label(pos);
        statement_word("!SEEK");
        operand_tab();
        out_.hex_literal(static_cast<std::uint32_t>(pos + length), 8);
        out_.start_comment();
        out_.hex_word(address_of(pos));
        out_.put(" to ");
        out_.hex_word(address_of(pos + length - 1));
        out_.put(": ");
        out_.decimal(static_cast<std::uint32_t>(length));
        out_.put(" bytes of 0xBF");
        end_line();
    }

    // A run of another byte: many to a line, its length in the first line's comment.
    void run_lines(std::size_t pos, std::size_t length) {
        const std::size_t end = pos + length;
        label(pos);
        for (std::size_t at = pos; at < end && ok_; at += RUN_PER_LINE) {
            const std::size_t line_end = std::min(at + RUN_PER_LINE, end);
            byte_statement(at, line_end);
            out_.hex_word(address_of(at));
            if (at == pos) {
                out_.put("  ");
                out_.decimal(static_cast<std::uint32_t>(length));
                out_.put(" bytes of ");
                out_.hex_literal(bytes_[pos], 2);
            }
            end_line();
        }
    }

    void bytes_line(std::size_t pos, std::size_t count, std::string_view field) {
        label(pos);
        byte_statement(pos, pos + count);
        out_.hex_word(address_of(pos));
        out_.put("  ");
        characters(pos, pos + count);
        field_name(field);
        end_line();
    }

    // ?DB with the bytes from `from` to `to`, up to its comment.
    void byte_statement(std::size_t from, std::size_t to) {
        statement_word("?DB");
        operand_tab();
        for (std::size_t k = from; k < to; ++k) {
            if (k > from)
                out_.put(", ");
            out_.hex_literal(bytes_[k], 2);
        }
        out_.start_comment(DATA_COMMENT_COLUMN);
    }

    void characters(std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k)
            out_.put(bytes_[k] >= 0x20 && bytes_[k] < 0x7F ? static_cast<char>(bytes_[k]) : '.');
    }

    void field_name(std::string_view field) {
        if (field.empty())
            return;
        out_.put("  ");
        out_.put(field);
    }

    std::uint32_t address_of(std::size_t pos) const {
        return address_ + static_cast<std::uint32_t>(pos);
    }

    void label(std::size_t pos) {
        if (!labels_.test(pos))
            return;
        std::span<const std::string_view> listed;
        if (names_ != nullptr)
            listed = names_->labels_at(pos);
        if (listed.empty()) {
            out_.start_line();
            out_.address_name(address_of(pos));
            out_.put(':');
            end_line();
        }
        for (std::string_view name : listed) {
            out_.start_line();
            out_.put(name);
            out_.put(':');
            end_line();
        }
    }

    // The name of an address: the listed name that stands for it, or "L" and its digits.
    void address_name(std::uint32_t address) {
        if (names_ != nullptr)
            if (const std::string_view* name = names_->name_for(address)) {
                out_.put(*name);
                return;
            }
        out_.address_name(address);
    }

    // A tab, the statement word and, for operands, a second tab: mnemonics are shorter than
    // 8 characters, so their operands start at column 16; ?CSTRING's start at 24.
    void statement_word(const ShortText& word) {
        out_.start_line();
        out_.put('\t');
        out_.put(word);
        word_end_ = 8 + word.length;
        out_.mark_column(word_end_);
    }
    void statement_word(std::string_view word) {
        out_.start_line();
        out_.put('\t');
        out_.put(word);
        word_end_ = 8 + word.size();
        out_.mark_column(word_end_);
    }
    void operand_tab() {
        out_.put('\t');
        out_.mark_column((word_end_ / 8 + 1) * 8);
    }

    void end_line() { ok_ = out_.end_line() && ok_; }

    void comment_bytes(std::size_t pos, std::size_t count) {
        out_.start_comment();
        out_.hex_word(address_of(pos));
        out_.put(' ');
        for (std::size_t k = pos; k < pos + count; ++k) {
            out_.put(' ');
            out_.hex_byte(bytes_[k]);
        }
    }

    void note_text_after(Note note) {
        if (note == Note::None)
            return;
        out_.put("  ");
        out_.put(note_text(note));
    }

    // After the bytes of a JMP [reg] whose register was known, where it leads.
    void jump_target(std::size_t pos) {
        while (next_jump_ < register_jumps_.size() && register_jumps_[next_jump_].at < pos)
            ++next_jump_;
        if (next_jump_ < register_jumps_.size() && register_jumps_[next_jump_].at == pos) {
            out_.put("  to ");
            address_name(address_of(register_jumps_[next_jump_].target));
        }
    }

    void reg(unsigned number) { out_.put(register_name(number)); }

    // The operands in the row's source order, each read from its fields by the field map.
    void operands(const DecodeEntry& e, const Decoded& d, std::uint32_t address) {
        const std::uint32_t bits = instruction_bits(d);
        for (std::size_t i = 0; i < e.operands.size() && e.operands[i] != OperandKind::NONE; ++i) {
            if (i > 0)
                out_.put(", ");
            const OperandKind kind = e.operands[i];
            switch (kind) {
            case OperandKind::NONE:
                break;
            case OperandKind::REG1:
            case OperandKind::REG1_OR_IMMEDIATE: // each form has it as REG1 or IMMEDIATE
            case OperandKind::REG2:
                reg(fields::register_in(kind, bits));
                break;
            case OperandKind::REG1_INDIRECT:
                out_.put('[');
                reg(fields::register_in(kind, bits));
                out_.put(']');
                break;
            case OperandKind::IMMEDIATE:
            case OperandKind::CONSTANT:
                immediate(e.immediate, immediate_value(d));
                break;
            case OperandKind::MEMORY:
                out_.signed_value(immediate_value(d));
                out_.put('[');
                reg(fields::register_in(kind, bits));
                out_.put(']');
                break;
            case OperandKind::TARGET:
                address_name(target_of(d, address));
                break;
            case OperandKind::SYSTEM_REGISTER:
                out_.put(system_register_name(fields::register_in(kind, bits)));
                break;
            }
        }
    }

    // A signed value in decimal (signed hexadecimal beyond 255); an unsigned one of 16 bits
    // as four hexadecimal digits (masks, the high halves of MOVHI), a narrower one (shift
    // counts, trap vectors) in decimal.
    void immediate(const ImmediateField& field, std::int32_t value) {
        if (field.kind == ImmediateKind::SIGNED)
            out_.signed_value(value);
        else if (field.bits >= 16)
            out_.hex_literal(static_cast<std::uint32_t>(value), 4);
        else
            out_.decimal(static_cast<std::uint32_t>(value));
    }

    std::span<const std::uint8_t> bytes_;
    std::uint32_t address_;
    const Bitmap& labels_;
    ListingNames* names_;
    bool rich_;
    std::span<const RegisterJump> register_jumps_;
    std::size_t next_jump_ = 0;
    std::size_t word_end_ = 0; // the column after the statement word
    ListingWriter& out_;
    bool ok_ = true;
};

std::string printable(std::string_view text) {
    constexpr std::size_t MAX_LENGTH = 160; // a source line holds at most 255 characters
    std::string shown;
    for (char c : text.substr(0, MAX_LENGTH))
        shown +=
            static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F ? c : '?';
    return shown;
}

void header(ListingWriter& out, const DisassemblyOptions& options, std::size_t size,
            const RangeLayout& layout) {
    out.start_line();
    out.put("; Disassembled by quendrix-dis");
    if (!options.origin.empty()) {
        out.put(" from ");
        out.put(printable(options.origin));
    }
    out.put(": ");
    out.decimal(static_cast<std::uint32_t>(size));
    out.put(size == 1 ? " byte at " : " bytes at ");
    out.hex_literal(options.address, 8);
    out.put('.');
    out.end_line();
    out.start_line();
    out.put(options.vb ? "; Assembled with /V, it gives these bytes back."
                       : "; Assembled, it gives these bytes back.");
    out.end_line();
    if (layout.follow) {
        out.start_line();
        out.put("; Code found by following it from ");
        if (layout.rom_end)
            out.put(options.entries.empty() ? "the vector slots"
                                            : "the vector slots and the entries");
        else
            out.put("the entries");
        out.put("; the rest is data.");
        out.end_line();
    }
    out.start_line();
    out.end_line();
}

// Names declared with !CONST: listed names that no label line can give, targets outside the
// range, and targets inside it where no statement starts (in the middle of an instruction).
void constants(ListingWriter& out, std::vector<ListingConstant>& names) {
    std::stable_sort(
        names.begin(), names.end(),
        [](const ListingConstant& a, const ListingConstant& b) { return a.value < b.value; });
    for (const ListingConstant& constant : names) {
        out.start_line();
        out.put("\t!CONST\t");
        out.mark_column(16);
        if (constant.name.empty())
            out.address_name(constant.value);
        else
            out.put(constant.name);
        out.put(", ");
        out.hex_literal(constant.value, 8);
        if (constant.inside) {
            out.start_comment();
            out.put("inside the range, not where a statement starts");
        }
        out.end_line();
    }
    if (!names.empty()) {
        out.start_line();
        out.end_line();
    }
}

bool all_one_byte(std::span<const std::uint8_t> bytes) {
    return std::adjacent_find(bytes.begin(), bytes.end(), std::not_equal_to<>()) == bytes.end();
}

// Where the code is followed from: each vector slot that holds code (not one repeated byte),
// and the entries.
std::vector<std::size_t> entry_offsets(std::span<const std::uint8_t> bytes,
                                       const DisassemblyOptions& options,
                                       const RangeLayout& layout) {
    std::vector<std::size_t> entries;
    if (layout.rom_end)
        for (const VectorSlot& slot : VECTOR_SLOTS) {
            const std::size_t at = layout.rom_end->slot_offset(slot);
            if (!all_one_byte(bytes.subspan(at, SLOT_SIZE)))
                entries.push_back(at);
        }
    for (std::uint32_t entry : options.entries)
        if (std::optional<std::size_t> offset = layout.map.offset_of(entry))
            entries.push_back(*offset);
    return entries;
}

// The bytes that code is never followed into: the data ranges and the ROM header.
Bitmap blocked_bytes(std::size_t size, const Plan& plan, const RangeLayout& layout) {
    Bitmap blocked(size);
    for (const ByteRange& range : plan.data)
        for (std::size_t at = range.offset; at < range.offset + range.length; ++at)
            blocked.set(at);
    if (layout.rom_end && layout.rom_end->header)
        for (std::size_t at = *layout.rom_end->header; at < layout.rom_end->vectors; ++at)
            blocked.set(at);
    return blocked;
}

// Keeps the labels that meet a statement's start and returns the !CONST of every other name:
// the targets outside the range or in the middle of an instruction, and the listed names
// that no label line gives (an address that a listed name stands for needs no name of the
// listing's own).
std::vector<ListingConstant> place_names(const TargetCollector& collected, Bitmap& labels,
                                         ListingNames* names, std::uint32_t address) {
    std::vector<ListingConstant> declared;
    for (std::uint32_t target : collected.outside)
        declared.push_back({{}, target, false});
    std::vector<std::uint64_t>& targets = labels.words();
    const std::vector<std::uint64_t>& starts = collected.starts.words();
    for (std::size_t w = 0; w < targets.size(); ++w) {
        for (std::uint64_t loose = targets[w] & ~starts[w]; loose != 0; loose &= loose - 1) {
            auto bit = static_cast<std::uint32_t>(std::countr_zero(loose));
            declared.push_back({{}, address + static_cast<std::uint32_t>(w * 64) + bit, true});
        }
        targets[w] &= starts[w];
    }
    std::sort(declared.begin(), declared.end(),
              [](const ListingConstant& a, const ListingConstant& b) { return a.value < b.value; });
    declared.erase(std::unique(declared.begin(), declared.end(),
                               [](const ListingConstant& a, const ListingConstant& b) {
                                   return a.value == b.value;
                               }),
                   declared.end());
    if (names != nullptr) {
        std::erase_if(declared, [&](const ListingConstant& c) { return names->name_for(c.value); });
        names->settle(collected.starts, labels, declared);
    }
    return declared;
}

} // namespace

RangeLayout range_layout(std::size_t size, const DisassemblyOptions& options) {
    const std::uint64_t file_size = options.file_size != 0 ? options.file_size : size;
    RangeLayout layout{false, std::nullopt, AddressMap(options.address, size)};
    if (options.vb)
        layout.rom_end = find_rom_end(file_size, options.file_offset, size);
    layout.follow = !options.linear && (layout.rom_end || !options.entries.empty());
    if (layout.rom_end)
        layout.map = AddressMap(options.address, size, true, file_size, options.file_offset);
    return layout;
}

bool disassemble(std::span<const std::uint8_t> bytes, const DisassemblyOptions& options,
                 const TextSink& sink) {
    const RangeLayout layout = range_layout(bytes.size(), options);
    Plan plan;
    plan.data = data_intervals(options.data, bytes.size());

    DecodeRecord record(bytes, options.vb);
    std::optional<FollowedCode> followed;
    std::vector<std::size_t> entries;
    if (layout.follow) {
        if (layout.rom_end)
            plan.boundaries = rom_end_parts(*layout.rom_end);
        entries = entry_offsets(bytes, options, layout);
        followed = follow_code(bytes, options.address, blocked_bytes(bytes.size(), plan, layout),
                               layout.map, entries, record);
        plan.code = &followed->starts;
    }
    auto replay = [&](std::size_t pos, bool has_second) { return record.replay(pos, has_second); };

    TargetCollector collected(options.address, bytes.size());
    if (layout.follow)
        walk(bytes, options, plan, replay, collected);
    else
        walk(
            bytes, options, plan,
            [&](std::size_t pos, bool has_second) {
                return record.decode_and_record(pos, has_second);
            },
            collected);

    // Labels go where a target or a listed name meets a statement's start; the others get a
    // !CONST.
    std::optional<ListingNames> names;
    if (!options.names.empty())
        names.emplace(options.names, options.address, layout.map);
    Bitmap& labels = collected.targets;
    if (followed) {
        // The entries and the targets of jumps through a register get labels too.
        for (std::uint32_t entry : options.entries)
            if (std::optional<std::size_t> offset = layout.map.offset_of(entry))
                labels.set(*offset);
        for (std::size_t w = 0; w < labels.words().size(); ++w)
            labels.words()[w] |= followed->jump_targets.words()[w];
    }
    std::vector<ListingConstant> declared =
        place_names(collected, labels, names ? &*names : nullptr, options.address);

    ListingWriter out(sink);
    header(out, options, bytes.size(), layout);
    constants(out, declared);
    out.start_line();
    out.put("\t!ORG\t");
    out.hex_literal(options.address, 8);
    out.end_line();

    Printer printer(bytes, options.address, labels, names ? &*names : nullptr,
                    followed ? &*followed : nullptr, out);
    walk(bytes, options, plan, replay, printer);
    return printer.ok() && out.flush();
}

std::string disassemble(std::span<const std::uint8_t> bytes, const DisassemblyOptions& options) {
    std::string text;
    disassemble(bytes, options, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

} // namespace quendrix::disasm
