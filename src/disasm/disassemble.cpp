/*
 * Turns a range of bytes into assembler source in two passes that share one statement walk. The
 * first pass decodes, records each result, and gathers the targets of branches and jumps and the
 * offsets where statements start. Between the passes the two sets are compared: a target at a
 * statement's start becomes a label, and any other target becomes a declared constant. The second
 * pass replays the recorded decodings and prints them, so both passes have to step through the
 * range identically. A failed line ends the second walk early, and the caller gets false.
 */
#include "disasm/disassemble.h"

#include "disasm/decoder.h"
#include "disasm/listing_writer.h"
#include "encode/field_map.h"

#include <algorithm>
#include <bit>
#include <optional>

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
    // Reached for None, whose empty text is not asked for: note_text_after() returns before it
    // writes the spaces that precede a note.
    return {};
}

// One bit per offset of the range. Neither set() nor test() checks its index, which must be below
// the size given to the constructor.
class Bitmap {
  public:
    // Rounds up so that a partial last word has room: 65 bits take (65 + 63) / 64 = 2 words, 64
    // bits take 1.
    explicit Bitmap(std::size_t bits) : words_((bits + 63) / 64) {}
    void set(std::size_t bit) { words_[bit / 64] |= std::uint64_t{1} << (bit % 64); }
    bool test(std::size_t bit) const { return (words_[bit / 64] >> (bit % 64) & 1) != 0; }
    // Whole words are writable from outside so that disassemble() can combine two bitmaps 64
    // offsets at a time; that needs both to have the same size.
    std::vector<std::uint64_t>& words() { return words_; }

  private:
    std::vector<std::uint64_t> words_;
};

// The low byte comes first: 34 12 gives 0x1234. Both `at` and `at + 1` must lie in the span, which
// walk() ensures by asking for a decoding only where two bytes are left.
std::uint16_t half_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The data ranges clipped to the range, sorted and merged.
std::vector<ByteRange> data_intervals(const std::vector<ByteRange>& data, std::uint64_t size) {
    std::vector<ByteRange> clipped;
    for (const ByteRange& range : data) {
        // Dropping ranges that start at or past the end keeps `size - range.offset` below from
        // wrapping. An empty range has to go too, since its offset would still cut an instruction
        // that spans it.
        if (range.offset >= size || range.length == 0)
            continue;
        clipped.push_back({range.offset, std::min(range.length, size - range.offset)});
    }
    std::sort(clipped.begin(), clipped.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
    std::vector<ByteRange> merged;
    for (const ByteRange& range : clipped) {
        // After sorting by start, only the last merged range can meet the next one. The `<=` also
        // joins ranges that merely touch: {0, 4} and {4, 4} become {0, 8}.
        if (!merged.empty() && range.offset <= merged.back().offset + merged.back().length) {
            // The larger end wins because a range may lie inside the one before it: {0, 10}
            // followed by {2, 3} still ends at 10, not at 5.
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
    // Unsigned addition wraps modulo 2^32, which makes backward distances work: -4 becomes
    // 0xFFFFFFFC, and from 0x1000 the sum is 0xFFC.
    return address + static_cast<std::uint32_t>(immediate_value(d));
}

// Walks the range statement by statement, the same way for both passes: data ranges as
// they are, and in the parts between them an instruction at each even address where one
// decodes, otherwise one halfword or byte of data. `decode_at` gives the decoding of the
// halfword at an offset.
template <class Visitor, class DecodeAt>
void walk(std::span<const std::uint8_t> bytes, const DisassemblyOptions& options,
          const std::vector<ByteRange>& data, DecodeAt&& decode_at, Visitor& visitor) {
    const std::size_t size = bytes.size();
    std::size_t pos = 0, next = 0;
    while (pos < size && visitor.ok()) {
        // The intervals are sorted and disjoint, and no statement of a code part runs past
        // `code_end`, so `pos` arrives exactly at the start of the next data range.
        if (next < data.size() && data[next].offset <= pos) {
            std::size_t end = data[next].offset + data[next].length;
            visitor.data(pos, end - pos);
            pos = end;
            ++next;
            continue;
        }
        const std::size_t code_end = next < data.size() ? data[next].offset : size;
        const Note cut = code_end < size ? Note::CutByData : Note::CutByEnd;
        const std::uint32_t address = options.address + static_cast<std::uint32_t>(pos);
        // Evenness is judged by the address, not the offset, because a range may begin at an odd
        // address. With options.address 0x1001, offset 0 becomes a single byte and halfwords start
        // at offset 1. The same step restores alignment after a data range that ends at an odd
        // address.
        if ((address & 1) != 0 || code_end - pos < 2) {
            visitor.byte(pos, (address & 1) != 0 ? Note::OddAddress : cut);
            pos += 1;
            continue;
        }
        // The second halfword is offered only if it lies before `code_end`, so a 4-byte
        // instruction cannot swallow bytes of a data range. With 2 bytes left, such a form comes
        // back as Cut and its first halfword is printed as data.
        Decoded d = decode_at(pos, code_end - pos >= 4);
        switch (d.status) {
        case DecodeStatus::Instruction:
            visitor.instruction(pos, d);
            pos += d.entry->length;
            // This continues the loop, not the switch, so the 2 bytes added below count for the
            // data cases alone.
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

// What the first pass decoded at each even offset, for the second: an entry's number, or
// the reason for data.
class DecodeRecord {
  public:
    // One code per two bytes is enough: decodings are requested only at even addresses, so the
    // recorded offsets share one parity and each has its own `pos / 2`. In a range that starts at
    // an odd address, offsets 1, 3 and 5 use slots 0, 1 and 2.
    DecodeRecord(std::span<const std::uint8_t> bytes, bool vb)
        : bytes_(bytes), vb_(vb), codes_(bytes.size() / 2 + 1), entries_(decode_entries()) {}

    Decoded decode_and_record(std::size_t pos, bool has_second) {
        std::optional<std::uint16_t> second;
        if (has_second)
            second = half_at(bytes_, pos + 2);
        Decoded d = decode(half_at(bytes_, pos), second, vb_);
        // A decoded form is stored as its index in the entry table, anything else as DATA_CODES
        // plus its status: NeedsVb, with value 2, becomes 0xF2.
        codes_[pos / 2] = d.status == DecodeStatus::Instruction
                              ? static_cast<std::uint8_t>(d.entry - entries_.data())
                              : static_cast<std::uint8_t>(DATA_CODES + static_cast<int>(d.status));
        return d;
    }

    // Valid only for offsets that the first pass has recorded. The flag for a second halfword can
    // be ignored, because a 4-byte form was recorded as an instruction only when that halfword was
    // there.
    Decoded replay(std::size_t pos, bool) const {
        const std::uint8_t code = codes_[pos / 2];
        const std::uint16_t first = half_at(bytes_, pos);
        if (code >= DATA_CODES)
            return {static_cast<DecodeStatus>(code - DATA_CODES), nullptr, first, 0};
        const DecodeEntry& entry = entries_[code];
        return {DecodeStatus::Instruction, &entry, first,
                entry.length == 4 ? half_at(bytes_, pos + 2) : std::uint16_t{0}};
    }

  private:
    // Leaves the codes 0 to 239 for entries, so the table may hold at most 240 forms; a higher
    // index would read back as a status.
    static constexpr std::uint8_t DATA_CODES = 0xF0; // above every entry's number

    std::span<const std::uint8_t> bytes_;
    bool vb_;
    std::vector<std::uint8_t> codes_;
    std::span<const DecodeEntry> entries_;
};

// First pass: where statements start, and which addresses branches and jumps lead to.
struct TargetCollector {
    TargetCollector(std::uint32_t address, std::size_t size)
        : address(address), size(size), starts(size), targets(size) {}

    std::uint32_t address;
    std::size_t size;
    Bitmap starts;
    Bitmap targets;
    std::vector<std::uint32_t> outside;

    // Nothing is written in this pass, so nothing stops it; forward branches need the statement
    // starts of the whole range.
    bool ok() const { return true; }
    void instruction(std::size_t pos, const Decoded& d) {
        starts.set(pos);
        if (has_target(*d.entry)) {
            std::uint32_t target = target_of(d, address + static_cast<std::uint32_t>(pos));
            // Unsigned subtraction lets the single comparison below test both ends of the range.
            // With `address` 0x1000, a target of 0xFFE gives the offset 0xFFFFFFFE, which is not
            // below `size` and so counts as outside.
            std::uint32_t offset = target - address;
            if (offset < size)
                targets.set(offset);
            else
                outside.push_back(target);
        }
    }
    void halfword(std::size_t pos, std::uint16_t, Note) { starts.set(pos); }
    void byte(std::size_t pos, Note) { starts.set(pos); }
    void data(std::size_t pos, std::size_t length) {
        for (std::size_t i = pos; i < pos + length; ++i)
            starts.set(i); // a data line can begin at any byte
    }
};

// Second pass: the statements.
class Printer {
  public:
    // Bitmap and writer are held by reference, so both must outlive the printer, and the bitmap
    // must already be reduced to statement starts before the walk begins.
    Printer(std::span<const std::uint8_t> bytes, std::uint32_t address, const Bitmap& labels,
            ListingWriter& out)
        : bytes_(bytes), address_(address), labels_(labels), out_(out) {}

    bool ok() const { return ok_; }

    void instruction(std::size_t pos, const Decoded& d) {
        label(pos);
        const DecodeEntry& e = *d.entry;
        statement_word(e.word);
        // An instruction without operands gets no second tab, only its word and the comment.
        if (e.operands[0] != OperandKind::NONE) {
            operand_tab();
            operands(e, d, address_of(pos));
        }
        comment_bytes(pos, e.length);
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

    void data(std::size_t pos, std::size_t length) {
        const std::size_t end = pos + length;
        // Checks `ok_` on every line, since walk() sees a failure only between statements and a
        // data range can be long.
        while (pos < end && ok_) {
            std::size_t line_end = std::min(pos + DATA_PER_LINE, end);
            // The search begins at `pos + 1` because a label at `pos` is printed by the call
            // below. Eight bytes from offset 0 with a label at 3 give one line for offsets 0 to 2
            // and another for 3 to 7.
            for (std::size_t k = pos + 1; k < line_end; ++k)
                if (labels_.test(k)) {
                    line_end = k; // the label starts a line of its own
                    break;
                }
            label(pos);
            statement_word("?DB");
            operand_tab();
            for (std::size_t k = pos; k < line_end; ++k) {
                if (k > pos)
                    out_.put(", ");
                out_.hex_literal(bytes_[k], 2);
            }
            out_.start_comment(DATA_COMMENT_COLUMN);
            out_.hex_word(address_of(pos));
            out_.put("  ");
            // Bytes outside 0x20 to 0x7E appear as dots, so a line feed in the data cannot break
            // the comment line.
            for (std::size_t k = pos; k < line_end; ++k)
                out_.put(bytes_[k] >= 0x20 && bytes_[k] < 0x7F ? static_cast<char>(bytes_[k])
                                                               : '.');
            end_line();
            pos = line_end;
        }
    }

  private:
    static constexpr std::size_t DATA_PER_LINE = 8;

    std::uint32_t address_of(std::size_t pos) const {
        return address_ + static_cast<std::uint32_t>(pos);
    }

    void label(std::size_t pos) {
        if (!labels_.test(pos))
            return;
        out_.start_line();
        out_.address_name(address_of(pos));
        out_.put(':');
        end_line();
    }

    // A tab, the statement word and, for operands, a second tab: words are shorter than 8
    // characters, so the operands start at column 16.
    void statement_word(const ShortText& word) {
        out_.start_line();
        out_.put('\t');
        out_.put(word);
        out_.mark_column(8 + word.length);
    }
    void statement_word(std::string_view word) {
        out_.start_line();
        out_.put('\t');
        out_.put(word);
        // Columns count from 0 with a tab stop every 8: after the tab and "?DH" the line stands at
        // 8 + 3 = 11, and the operand tab then leads to 16.
        out_.mark_column(8 + word.size());
    }
    void operand_tab() {
        out_.put('\t');
        out_.mark_column(16);
    }

    // The writer is called first, so a line is ended even after an earlier failure, and `ok_`
    // stays false once it has become false.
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

    void reg(unsigned number) { out_.put(register_name(number)); }

    // The operands in the row's source order, each read from its fields by the field map.
    void operands(const DecodeEntry& e, const Decoded& d, std::uint32_t address) {
        const std::uint32_t bits = instruction_bits(d);
        // NONE ends the list early; the size check covers an entry that fills all its operand
        // slots.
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
                // The name comes from the address through the same address_name() call that
                // label() and constants() use, so an operand and its definition agree.
                out_.address_name(target_of(d, address));
                break;
            case OperandKind::SYSTEM_REGISTER:
                // The null result for an unnamed register does not arise here, because decode()
                // reports such a word as NotInstruction.
                out_.put(system_register_name(fields::register_in(kind, bits)));
                break;
            }
        }
    }

    // A signed value in decimal (signed hexadecimal beyond 255); an unsigned one of 16 bits
    // as four hexadecimal digits (masks, the high halves of MOVHI), a narrower one (shift
    // counts, trap vectors) in decimal.
    void immediate(const ImmediateField& field, std::int32_t value) {
        // Only signed fields arrive sign-extended, so the casts below keep an unsigned value as it
        // is: 0xFFFF stays 65535.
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

void header(ListingWriter& out, const DisassemblyOptions& options, std::size_t size) {
    out.start_line();
    out.put("; Disassembled by quendrix-dis");
    if (!options.origin.empty()) {
        out.put(" from ");
        out.put(printable(options.origin));
    }
    out.put(": ");
    // The cast relies on the limit of 0xFFFFFFFF bytes that the caller has to keep.
    out.decimal(static_cast<std::uint32_t>(size));
    out.put(size == 1 ? " byte at " : " bytes at ");
    out.hex_literal(options.address, 8);
    out.put('.');
    out.end_line();
    out.start_line();
    out.put(options.vb ? "; Assembled with /V, it gives these bytes back."
                       : "; Assembled, it gives these bytes back.");
    out.end_line();
    out.start_line();
    out.end_line();
}

// Names declared with !CONST: targets outside the range, and targets inside it where no
// statement starts (in the middle of an instruction), which no label can name.
void constants(ListingWriter& out, const std::vector<std::uint32_t>& names, std::uint32_t address,
               std::size_t size) {
    for (std::uint32_t target : names) {
        out.start_line();
        out.put("\t!CONST\t");
        out.mark_column(16);
        out.address_name(target);
        out.put(", ");
        out.hex_literal(target, 8);
        // The same wrapping comparison as in TargetCollector. With `address` 0x1000, `size` 0x10
        // and a 4-byte instruction at 0x1004, a jump to 0x1006 gives 6 and gets the remark, while
        // one to 0x2000 gives 0x1000 and does not.
        if (target - address < size) {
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

} // namespace

bool disassemble(std::span<const std::uint8_t> bytes, const DisassemblyOptions& options,
                 const TextSink& sink) {
    const std::vector<ByteRange> data = data_intervals(options.data, bytes.size());

    // Serves both walks: filled by the first, only read by the second.
    DecodeRecord record(bytes, options.vb);
    TargetCollector collected(options.address, bytes.size());
    walk(
        bytes, options, data,
        [&](std::size_t pos, bool has_second) { return record.decode_and_record(pos, has_second); },
        collected);

    // Labels go where a target meets a statement's start; the other targets get a !CONST.
    std::vector<std::uint32_t> names = std::move(collected.outside);
    std::vector<std::uint64_t>& targets = collected.targets.words();
    const std::vector<std::uint64_t>& starts = collected.starts.words();
    for (std::size_t w = 0; w < targets.size(); ++w) {
        // Visits the targets without a statement start, lowest bit first; `loose & (loose - 1)`
        // clears the bit just handled. Targets 1010 and starts 0010 leave 1000, so bit 3 of word
        // `w` is named at the range's address plus w * 64 + 3.
        for (std::uint64_t loose = targets[w] & ~starts[w]; loose != 0; loose &= loose - 1) {
            auto bit = static_cast<std::uint32_t>(std::countr_zero(loose));
            names.push_back(options.address + static_cast<std::uint32_t>(w * 64) + bit);
        }
        // Must follow the loop above, which still needs the unmasked targets. What remains is the
        // set of labels that the printer reads.
        targets[w] &= starts[w];
    }
    // Several jumps may share a target outside the range, and each of them added it. Sorting
    // brings equal addresses together for unique(), so each name is declared once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());

    ListingWriter out(sink);
    header(out, options, bytes.size());
    constants(out, names, options.address, bytes.size());
    out.start_line();
    out.put("\t!ORG\t");
    out.hex_literal(options.address, 8);
    out.end_line();

    Printer printer(bytes, options.address, collected.targets, out);
    walk(
        bytes, options, data,
        [&](std::size_t pos, bool has_second) { return record.replay(pos, has_second); }, printer);
    // The flush is tried only if no printed line failed, and its own failure counts as well.
    return printer.ok() && out.flush();
}

std::string disassemble(std::span<const std::uint8_t> bytes, const DisassemblyOptions& options) {
    std::string text;
    // The sink accepts every piece, so the returned flag carries no news and is ignored.
    disassemble(bytes, options, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

} // namespace quendrix::disasm
