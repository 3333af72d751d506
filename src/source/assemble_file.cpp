// The single pass: each source line, lexed as its chunk is read, is handed to its handler
// in a fixed order of recognition.

#include "core/messages.h"
#include "driver/report.h"
#include "encode/encoders.h"
#include "macros/macros.h"
#include "source/lexed_line.h"
#include "source/named_statements.h"
#include "source/operands.h"
#include "source/source.h"
#include "source/source_lines.h"
#include "source/statement_index.h"
#include "symbols/identifiers.h"

#include <array>
#include <optional>
#include <span>

namespace quendrix {

namespace {

// The hash of the name that a lexed line defines (a label), branches to or names first in
// a data list, or none. A guess only: the scope may change before the line is assembled,
// and nothing depends on it but speed.
std::optional<std::uint32_t> line_name_hash(const AssemblyContext& ctx, const LexedLine& line) {
    const char* name = nullptr;
    char data_name[MAX_NAME_LENGTH + 1];
    if (line.shape == LexedLine::Shape::LABEL) {
        name = line.word;
    } else if (line.known != nullptr && line.known->word_class == WordClass::DATA &&
               line.operand_text != nullptr) {
        // The list is upper-cased only when it is assembled: the first item, upper-cased.
        std::size_t length = 0;
        for (const char* p = line.operand_text;; ++p) {
            const char c = static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
            if (!is_identifier_char(c, length > 0))
                break;
            if (length == MAX_NAME_LENGTH)
                return std::nullopt;
            data_name[length++] = c;
        }
        data_name[length] = '\0';
        name = data_name;
    } else if (line.known != nullptr && line.known->word_class == WordClass::INSTRUCTION &&
               line.operand_state == LexedLine::Operands::SPLIT && line.operands.count == 1) {
        const FormatClass format = line.known->instruction->format_class();
        if (format == FMT_BRANCH || format == FMT_JUMP)
            name = line.operands.text[0];
    }
    QualifiedName qualified;
    if (name == nullptr || qualify_name(ctx, name, qualified) != nullptr)
        return std::nullopt;
    return hash_name(qualified.view());
}

// For a table that has outgrown the caches: loads what the lookups of the lines ahead will
// read, so that their cache misses overlap with the assembly of the lines before them.
// FAR lines ahead the name's filter word and index slot; NEAR lines ahead, once that slot
// is in the cache, the record it names.
class NameLookahead {
  public:
    static constexpr std::size_t FAR = 16; // lines
    static constexpr std::size_t NEAR = 8; // lines

    void start_chunk() { hashes_.fill(std::nullopt); }

    void before_line(const AssemblyContext& ctx, std::span<const LexedLine> chunk, std::size_t i) {
        if (i + NEAR < chunk.size())
            if (const std::optional<std::uint32_t> near = hashes_[(i + NEAR) % FAR])
                ctx.identifiers.prefetch_record(*near);
        if (i + FAR < chunk.size()) {
            std::optional<std::uint32_t>& far = hashes_[(i + FAR) % FAR];
            far = line_name_hash(ctx, chunk[i + FAR]);
            if (far) {
                ctx.identifiers.prefetch_filter(*far);
                ctx.identifiers.prefetch_slot(*far);
            }
        }
    }

  private:
    // The hash of line j's name at j % FAR, set FAR lines before line j.
    std::array<std::optional<std::uint32_t>, FAR> hashes_{};
};

} // namespace

bool assemble_file(AssemblyContext& ctx, const std::string& name) {
    std::unique_ptr<InputFile> file = InputFile::open(name.c_str(), &ctx.earlier_output);
    if (!file)
        return true;
    // A source this large makes a run whose stores take many blocks, and is worth reading
    // ahead on a thread of its own when there is a second processor to run it.
    constexpr std::uint64_t LARGE_SOURCE_BYTES = std::uint64_t{1} << 20;
    const std::optional<std::uint64_t> size = file->regular_size();
    const bool large = size && *size >= LARGE_SOURCE_BYTES;
    if (large)
        ctx.block_reserve.start_early();
    ++ctx.include_depth;
    const SourceLines::Reading reading = large && SourceLines::worth_reading_ahead()
                                             ? SourceLines::Reading::AHEAD
                                             : SourceLines::Reading::IN_TURN;
    SourceLines lines(std::move(file), SourceLines::DEFAULT_CHUNK_BYTES, reading,
                      ctx.read_ahead_pool);
    int line_number = 0;
    NameLookahead lookahead;
    // The index lookups and lines of the chunk before.
    std::size_t index_lookups = ctx.identifiers.index_lookups();
    std::size_t chunk_lines = 0;
    for (std::span<LexedLine> chunk = lines.next(); !chunk.empty(); chunk = lines.next()) {
        // Only a table that has outgrown the caches is worth the lookahead, and only while
        // the lines look names up in its index often (most lookups of a program find a
        // name defined or used lately, or end at the filter); the lookahead costs every
        // line the hash of its name.
        constexpr std::size_t LARGE_TABLE = std::size_t{1} << 18; // identifiers
        constexpr std::size_t LINES_PER_INDEX_LOOKUP = 16;        // or fewer
        const std::size_t lookups_now = ctx.identifiers.index_lookups();
        const bool looking_ahead =
            ctx.identifiers.size() >= LARGE_TABLE &&
            (lookups_now - index_lookups) * LINES_PER_INDEX_LOOKUP >= chunk_lines;
        index_lookups = lookups_now;
        chunk_lines = chunk.size();
        if (looking_ahead)
            lookahead.start_chunk();
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            if (looking_ahead)
                lookahead.before_line(ctx, chunk, i);
            LexedLine& line = chunk[i];
            ++line_number;
            ctx.where = {name.c_str(), line_number};
            assemble_line(ctx, line);
        }
    }
    --ctx.include_depth;
    return false;
}

namespace {

// The statements that take their raw operand text and align themselves.
void assemble_self_aligning(AssemblyContext& ctx, const StatementWord& word, char* operand_text) {
    const char* message = word.word_class == WordClass::DATA
                              ? assemble_data(ctx, word.variant, operand_text)
                              : assemble_stack_macro(ctx, word.variant, operand_text);
    if (message != nullptr)
        report_error(ctx, message);
}

} // namespace

void assemble_line(AssemblyContext& ctx, LexedLine& line) {
    using Shape = LexedLine::Shape;
    using Operands = LexedLine::Operands;
    switch (line.shape) {
    case Shape::NONE:
        return;
    case Shape::TOO_LONG:
        fatal_statement_error(ctx, msg::LINE_TOO_LONG);
    case Shape::LABEL:
        if (ctx.conditionals.skipping)
            return;
        if (const char* message = define_label(ctx, line.word))
            report_error(ctx, message);
        return;
    case Shape::STATEMENT:
        break;
    }

    const StatementWord* known = line.known;
    auto is = [known](WordClass word_class) {
        return known != nullptr && known->word_class == word_class;
    };
    if (is(WordClass::END_IF)) {
        close_if_level(ctx);
        return;
    }
    if (is(WordClass::IF)) {
        open_if_level(ctx, line.operand_text);
        return;
    }
    if (ctx.conditionals.skipping)
        return;

    Operands operand_state = line.operand_state;
    if (operand_state == Operands::RAW) {
        char* operand_text = line.operand_text;
        if (operand_text != nullptr && operand_text[0] == '"' &&
            assemble_quoted_statement(ctx, line.word, operand_text))
            return;
        if (is(WordClass::DATA) || is(WordClass::STACK)) {
            assemble_self_aligning(ctx, *known, operand_text);
            return;
        }
        operand_state =
            split_operands(line.operands, operand_text) ? Operands::TOO_MANY : Operands::SPLIT;
    }

    align_pc(ctx, 1);
    if (operand_state == Operands::TOO_MANY)
        fatal_statement_error(ctx, msg::TOO_MANY_OPERANDS);
    ctx.operands = line.operands;
    if (known == nullptr) {
        report_formatted(ctx, msg::UNKNOWN_STATEMENT_FMT, ctx.where.file, ctx.where.line,
                         line.word);
        return;
    }
    const char* message = is(WordClass::INSTRUCTION)
                              ? assemble_instruction(ctx, *known->instruction)
                              : known->handler(ctx);
    if (message != nullptr)
        report_error(ctx, message);
}

} // namespace quendrix
