/*
 * Answers editor requests as JSON, drawing on the records of assembler runs and on source text.
 * Requests about a name take one path: project.entity_at finds the name under the cursor,
 * project.definition or project.references gives its places, and project.range_of or
 * project.location_of puts those into the protocol's form. Folding and signature help read the
 * text alone, while hover and completion mix text with the run that project.run_of picks. Nothing
 * is kept between calls. Having no answer is a null or an empty array, and a rename also hands
 * back a message.
 */
#include "lsp/features.h"

#include "core/messages.h"
#include "core/text.h"
#include "encode/instruction_rows.h"
#include "source/statement_index.h"
#include "symbols/identifiers.h"
#include "symbols/registers.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <set>
#include <tuple>

namespace quendrix::lsp {

namespace {

// LSP's kinds of symbols and of completion items.
enum SymbolKind { SYMBOL_VARIABLE = 13, SYMBOL_CONSTANT = 14, SYMBOL_FUNCTION = 12 };
// The enumerators go into the JSON as plain numbers, so their values are what the client reads and
// can't be renumbered.
enum CompletionKind {
    ITEM_VARIABLE = 6,
    ITEM_KEYWORD = 14,
    ITEM_REFERENCE = 18,
    ITEM_CONSTANT = 21,
    ITEM_OPERATOR = 24,
};

// The parts one after the other (in place of `"text" + ...`, in which GCC 12 sees
// overlapping copies that are not there).
std::string join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts)
        text += part;
    return text;
}

// Works on one byte at a time, so the result is as long as the input; rename subtracts such a
// length to cut the scope off a name.
std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = upcase(c);
    return result;
}

// Digits aren't padded: 255 gives 0xFF. The longest result, 0x and eight digits with the
// terminator, takes 11 of the 16 chars.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// The file name of a path, its last part.
std::string shown_name(const std::string& path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path comes
    // back.
    return path.substr(path.find_last_of('/') + 1);
}

// Looks in the state at the end of the run, so the value is the final one. The result is null for
// a name without an entry there, and the pointer lasts no longer than the analysis.
const Identifier* identifier_of(const Entity& entity) {
    const std::string& name = entity.analysis->names[entity.name];
    return entity.analysis->ctx->identifiers.find(name);
}

// The statement word of a line: its first word, unless the line is a label line.
const Word* statement_word(const std::vector<Word>& words, std::string_view line) {
    // A word's end is one past its last character, so line[end] is the character right after it;
    // the size test covers a word that ends the line. The result points into words, which must
    // outlive it.
    if (words.empty() || (words[0].end < line.size() && line[words[0].end] == ':'))
        return nullptr;
    return &words[0];
}

// The instruction row of a mnemonic, with the named instructions.
const InstructionEntry* instruction_of(std::string_view mnemonic) {
    // The comparison is exact, so callers pass the word in upper case. Null means the word is no
    // instruction, which is how hover and signature_help pass over directives.
    for (const InstructionEntry& row : instruction_table())
        if (row.mnemonic == mnemonic)
            return &row;
    for (const InstructionEntry& row : NAMED_INSTRUCTIONS)
        if (row.mnemonic == mnemonic)
            return &row;
    return nullptr;
}

// An operand of a row as the signature shows it; empty for no operand.
std::string operand_form(OperandKind kind, const InstructionEntry& row) {
    // The row's immediate width serves both immediates and displacements: 16 bits give imm16 or
    // disp16[reg1].
    const std::string bits = std::to_string(row.immediate.bits);
    switch (kind) {
    case OperandKind::NONE:
        return {};
    case OperandKind::REG1:
        return "reg1";
    case OperandKind::REG2:
        return "reg2";
    case OperandKind::REG1_OR_IMMEDIATE:
        return join({"reg1/imm", bits});
    case OperandKind::REG1_INDIRECT:
        return "[reg1]";
    case OperandKind::IMMEDIATE:
    case OperandKind::CONSTANT:
        return join({"imm", bits});
    case OperandKind::MEMORY:
        return join({"disp", bits, "[reg1]"});
    case OperandKind::TARGET:
        // A target's width comes from the format class and not from immediate.bits.
        return row.format_class() == FMT_JUMP ? "disp26" : "disp9";
    case OperandKind::SYSTEM_REGISTER:
        return "regID";
    }
    // Reached only by a kind that has no case above.
    return {};
}

// The operand forms of a row, in source order.
std::vector<std::string> operand_forms(const InstructionEntry& row) {
    // Empty operands are dropped, so a form's index equals the number of commas typed before that
    // operand; signature_help counts on this.
    std::vector<std::string> forms;
    for (OperandKind kind : row.operands)
        if (kind != OperandKind::NONE)
            forms.push_back(operand_form(kind, row));
    return forms;
}

// With the forms imm16 and reg1, a mnemonic X gives "X imm16, reg1". signature_help builds the
// same layout itself because it needs the offset of each form, so a change of separators belongs
// in both.
std::string signature_text(const InstructionEntry& row) {
    std::string text(row.mnemonic);
    const std::vector<std::string> forms = operand_forms(row);
    for (std::size_t i = 0; i < forms.size(); ++i)
        text += join({i == 0 ? " " : ", ", forms[i]});
    return text;
}

// The class is tested first because only then is word.instruction read.
bool is_vb_only(const StatementWord& word) {
    return word.word_class == WordClass::INSTRUCTION && (word.instruction->format & FLAG_VB_ONLY);
}

} // namespace

// The answer has up to two parts: what the cursor is on, a name or an instruction, and then what
// the whole line wrote. Either can stand alone, and the result is null only when both are empty.
json hover(const Project& project, const std::string& path, Position position) {
    std::string text;
    std::optional<Entity> entity = project.entity_at(path, position);
    // Stays null until a word is found; the end of the function tests this to decide whether to
    // send a range.
    json range;
    // On an instruction's word: its operand forms.
    if (SharedText source = project.text_of(path); source && !entity) {
        const std::string_view line = source->line(position.line);
        const std::vector<Word> words = line_words(line);
        const Word* statement = statement_word(words, line);
        const std::size_t byte = byte_of_column(line, position.character);
        // The end is included, so a cursor just behind the last letter still counts as on the
        // word.
        if (statement != nullptr && byte >= statement->begin && byte <= statement->end)
            if (const InstructionEntry* row = instruction_of(statement->upper)) {
                text = join({"`", signature_text(*row), "`"});
                // Places count lines from 0 as the editor's positions do, so position.line goes in
                // unchanged.
                range = project.range_of({path, position.line, statement->begin, statement->end});
            }
    }
    if (entity) {
        const std::string& name = entity->analysis->names[entity->name];
        std::optional<Place> defined = project.definition(*entity);
        // A negative register marks an identifier, otherwise the name is an alias of that
        // register.
        if (entity->reg < 0) {
            if (const Identifier* identifier = identifier_of(*entity)) {
                // The cast gives the 32-bit pattern for the hex form, while the decimal in
                // brackets keeps the value's own type.
                const auto value = static_cast<std::uint32_t>(identifier->value);
                text = join({"**", name, "** = `", hex(value), "` (",
                             std::to_string(identifier->value), ")"});
            } else {
                text = "**" + name + "**";
            }
        } else {
            text = "**" + name + "**: alias of `R";
            text += std::to_string(entity->reg) + "`";
        }
        // With no place in a source, an identifier that has a value is put down to the options and
        // an alias to the built-in ones. An identifier with neither place nor value gets no such
        // sentence.
        if (defined)
            text +=
                join({"\n\nDefined at `", shown_name(project.workspace.display_path(defined->path)),
                      "`, line ", std::to_string(defined->line + 1)});
        else if (entity->reg < 0 && identifier_of(*entity))
            text += join({"\n\n", msg::LSP_DEFINED_BY_OPTION});
        else if (entity->reg >= 0)
            text += join({"\n\n", msg::LSP_BUILT_IN_ALIAS});
        range = project.range_of(entity->word);
    }

    // The line's address and the bytes it wrote.
    auto [analysis, file] = project.run_of(path);
    // Line records count from 1, positions from 0. This is the first record of the line, so a line
    // assembled more than once shows its first result.
    const std::uint32_t record = analysis ? analysis->line_record(file, position.line + 1) : NONE;
    const WrittenBytes written = record != NONE ? analysis->written(record) : WrittenBytes{};
    if (written.count > 0) {
        // The rule is drawn only when there is something above it to separate.
        if (!text.empty())
            text += "\n\n---\n\n";
        text += join({"`", hex(written.address), "`"});
        if (written.included) {
            text += join({": ", std::to_string(written.count), " bytes"});
        } else {
            // A line of 20 bytes shows the first 16 and then the total, which keeps the popup
            // short for large data.
            constexpr std::uint64_t SHOWN = 16;
            std::string bytes;
            for (std::uint64_t i = 0; i < std::min(written.count, SHOWN); ++i) {
                // Room for the space, two hex digits and the terminator.
                char pair[4];
                std::snprintf(pair, sizeof pair, " %02X",
                              analysis->ctx->output.at(written.offset + i));
                bytes += pair;
            }
            // Each byte was added with a space before it, so substr(1) drops the first one: " 12
            // AB" becomes "12 AB". The count is above 0 here, so the string isn't empty.
            text += join({": `", std::string_view(bytes).substr(1), "`"});
            if (written.count > SHOWN)
                text += join({" … (", std::to_string(written.count), " bytes)"});
        }
    }
    if (text.empty())
        return nullptr;
    json answer = {{"contents", {{"kind", "markdown"}, {"value", text}}}};
    if (!range.is_null())
        answer["range"] = range;
    return answer;
}

json definition(const Project& project, const std::string& path, Position position) {
    std::optional<Entity> entity = project.entity_at(path, position);
    if (!entity)
        return nullptr;
    std::optional<Place> defined = project.definition(*entity);
    if (!defined)
        return nullptr;
    return project.location_of(*defined);
}

// Null means there is no name at the position; a name without any places gives an empty array.
json references(const Project& project, const std::string& path, Position position,
                bool with_declaration) {
    std::optional<Entity> entity = project.entity_at(path, position);
    if (!entity)
        return nullptr;
    json locations = json::array();
    for (const Place& place : project.references(*entity, with_declaration))
        locations.push_back(project.location_of(place));
    return locations;
}

// Demands a definition in a source just as rename does, so a name that rename would refuse for
// lack of one isn't offered. The placeholder is cut from the line and so keeps the spelling used
// there.
json prepare_rename(const Project& project, const std::string& path, Position position) {
    std::optional<Entity> entity = project.entity_at(path, position);
    if (!entity || !project.definition(*entity))
        return nullptr;
    SharedText text = project.text_of(path);
    const std::string_view line = text->line(entity->word.line);
    return {
        {"range", project.range_of(entity->word)},
        {"placeholder", line.substr(entity->word.begin, entity->word.end - entity->word.begin)}};
}

// Everything that can refuse comes before the first edit is built, so the result is either all
// edits or null with refused set. On success refused stays null.
json rename(const Project& project, const std::string& path, Position position,
            const std::string& new_name, const char*& refused) {
    refused = nullptr;
    std::optional<Entity> entity = project.entity_at(path, position);
    std::optional<Place> defined;
    if (entity)
        defined = project.definition(*entity);
    if (!defined) {
        refused = msg::LSP_CANT_RENAME;
        return nullptr;
    }
    const Analysis& analysis = *entity->analysis;
    const std::string& name = analysis.names[entity->name];
    // The definition's word says how the name is written: a local name with its '.'.
    SharedText defined_text = project.text_of(defined->path);
    const std::string local_part = upper(
        defined_text->line(defined->line).substr(defined->begin, defined->end - defined->begin));
    const bool local = entity->reg < 0 && local_part[0] == '.';
    const std::string wanted = upper(new_name);
    // The leading dot must be there for a local name and absent otherwise, so a rename can't turn
    // one sort into the other.
    if (!is_valid_identifier(wanted.c_str()) || (wanted[0] == '.') != local) {
        refused = msg::LSP_INVALID_NAME;
        return nullptr;
    }
    // For MAIN.LOOP defined as .LOOP, the last 5 of 9 characters go and MAIN remains.
    const std::string scope = local ? name.substr(0, name.size() - local_part.size()) : "";
    // The full name is looked up: .NEXT within MAIN asks for MAIN.NEXT, so a .NEXT under another
    // label doesn't stand in the way.
    if (entity->reg < 0 && analysis.ctx->identifiers.find(scope + wanted) != nullptr) {
        refused = msg::LSP_NAME_TAKEN;
        return nullptr;
    }
    json changes = json::object();
    for (const Place& place : project.references(*entity, true)) {
        SharedText text = project.text_of(place.path);
        // Each use is judged by how it is written: renaming to .NEXT turns .LOOP into .NEXT, but
        // MAIN.LOOP into MAIN.NEXT. Upper case serves only the test; the edit carries new_name as
        // typed.
        const std::string written =
            upper(text->line(place.line).substr(place.begin, place.end - place.begin));
        // A local name written in full keeps its scope.
        const std::string replacement = local && written[0] != '.' ? scope + new_name : new_name;
        // The first edit for a file creates its entry as null, which push_back turns into an
        // array, so edits gather per file.
        changes[project.workspace.uri_of(place.path)].push_back(
            {{"range", project.range_of(place)}, {"newText", replacement}});
    }
    return {{"changes", changes}};
}

// Follows the definitions in the order of the pass and puts a local name among the children of the
// label whose scope it belongs to. Aliases and names defined by options are left out.
json document_symbols(const Project& project, const std::string& path) {
    json symbols = json::array();
    auto [analysis, file] = project.run_of(path);
    if (analysis == nullptr)
        return symbols;
    const std::string& file_path = analysis->files[file].path;
    std::string parent_name;
    json* parent = nullptr;
    for (const NameRecord& used : analysis->names_used) {
        if (used.event != NameEvent::DEFINED || used.reg >= 0 || used.line == NONE)
            continue;
        const LineRecord& line = analysis->lines[used.line];
        // Compares paths and not file indices, so definitions recorded under another entry for the
        // same path count too.
        if (line.file == NONE || analysis->files[line.file].path != file_path)
            continue;
        const std::string& name = analysis->names[used.name];
        std::vector<Place> words = project.words_naming(*analysis, used.line, name);
        std::optional<Place> whole = project.line_place(*analysis, used.line);
        // Without a word there is nothing for selectionRange to point at, so the definition is
        // passed over.
        if (words.empty() || !whole)
            continue;
        const std::string_view source = analysis->files[line.file].text->line(whole->line);
        const std::vector<Word> line_word_list = line_words(source);
        // A colon directly behind the name makes it a label. Failing that, the statement word
        // decides between a constant and a variable.
        const bool label = words[0].end < source.size() && source[words[0].end] == ':';
        const Word* statement = statement_word(line_word_list, source);
        const int kind = label                                                  ? SYMBOL_FUNCTION
                         : statement != nullptr && statement->upper == "!CONST" ? SYMBOL_CONSTANT
                                                                                : SYMBOL_VARIABLE;
        json symbol = {
            {"name", std::string(source.substr(words[0].begin, words[0].end - words[0].begin))},
            {"kind", kind},
            {"range", project.range_of(*whole)},
            {"selectionRange", project.range_of(words[0])},
            {"children", json::array()}};
        if (const Identifier* identifier = analysis->ctx->identifiers.find(name))
            symbol["detail"] = hex(static_cast<std::uint32_t>(identifier->value));
        // The dot in the prefix test matters: MAIN.LOOP belongs under MAIN, but a name that merely
        // begins with MAIN doesn't. A local name that fails the test is listed at the top level.
        const bool is_local = source[words[0].begin] == '.';
        if (is_local && parent != nullptr && name.starts_with(parent_name + ".")) {
            (*parent)["children"].push_back(std::move(symbol));
            continue;
        }
        symbols.push_back(std::move(symbol));
        if (label && !is_local) {
            parent = &symbols.back();
            parent_name = name;
        }
    }
    return symbols;
}

// Matches the query anywhere in a name, ignoring its case; an empty query matches all names.
json workspace_symbols(const Project& project, const std::string& query) {
    json symbols = json::array();
    const std::string wanted = upper(query);
    std::set<std::tuple<std::string, std::string, std::uint32_t>> seen; // name, file, line
    for (const auto& analysis : project.analyses) {
        for (const NameRecord& used : analysis->names_used) {
            if (used.event != NameEvent::DEFINED || used.reg >= 0 || used.line == NONE)
                continue;
            const std::string& name = analysis->names[used.name];
            if (name.find(wanted) == std::string::npos)
                continue;
            std::vector<Place> words = project.words_naming(*analysis, used.line, name);
            if (words.empty())
                continue;
            // The kind has two values here: what isn't a label is reported as a constant, with no
            // separate kind for variables as in document_symbols.
            const bool label = [&] {
                const std::string_view source =
                    analysis->files[analysis->lines[used.line].file].text->line(words[0].line);
                return words[0].end < source.size() && source[words[0].end] == ':';
            }();
            // emplace reports false for a key already present, so the first run to give a
            // definition supplies its entry.
            if (!seen.emplace(name, words[0].path, words[0].line).second)
                continue; // a file that two runs read
            symbols.push_back({{"name", name},
                               {"kind", label ? SYMBOL_FUNCTION : SYMBOL_CONSTANT},
                               {"location", project.location_of(words[0])}});
        }
    }
    return symbols;
}

// Offers statement words while the first word is being typed and operands after it. The client
// gets the whole list, as nothing is filtered by the letters typed so far.
json completion(const Project& project, const std::string& path, Position position) {
    json items = json::array();
    SharedText text = project.text_of(path);
    if (!text)
        return items;
    const std::string_view line = text->line(position.line);
    std::string_view before = line.substr(0, byte_of_column(line, position.character));
    const std::size_t first = before.find_first_not_of(" \t");
    // Drops the indentation. On a blank line find_first_not_of gives npos and everything goes,
    // which leaves an empty text and so leads to the statement words.
    before.remove_prefix(first == std::string_view::npos ? before.size() : first);
    // A statement part shorter than the text before the cursor means that a comment began there.
    if (statement_part(before).size() != before.size())
        return items; // in a comment
    auto [analysis, file] = project.run_of(path);
    // With no run to tell, the words marked FLAG_VB_ONLY are held back.
    const bool vb = analysis != nullptr && analysis->vb;

    // No blank yet means the first word is still open: "MO" gets statement words, "MOV " gets
    // operands.
    if (before.find_first_of(" \t") == std::string_view::npos) {
        // The statement word.
        for (const StatementWord* word : indexed_statement_words()) {
            if (is_vb_only(*word) && !vb)
                continue;
            json item = {{"label", std::string(word->word)},
                         {"kind", word->word_class == WordClass::INSTRUCTION ? ITEM_OPERATOR
                                                                             : ITEM_KEYWORD}};
            if (const InstructionEntry* row = instruction_of(word->word))
                item["detail"] = signature_text(*row);
            items.push_back(std::move(item));
        }
        return items;
    }
    // An operand: registers, aliases, system registers and the names defined so far.
    for (int reg = 0; reg < RegisterAliasTable::SIZE; ++reg) {
        std::string label = std::to_string(reg);
        label.insert(label.begin(), 'R');
        items.push_back({{"label", label}, {"kind", ITEM_VARIABLE}});
    }
    for (const SystemRegister& reg : SYSTEM_REGISTERS)
        items.push_back({{"label", reg.name},
                         {"kind", ITEM_VARIABLE},
                         {"detail", join({"system register ", std::to_string(reg.number)})}});
    // Registers need no run, so they are offered even when none covers the file.
    if (analysis == nullptr)
        return items;
    const std::uint32_t record = analysis->line_record(file, position.line + 1);
    // A record holds the scope after its line, so the scope at the cursor is that of the record
    // before. The first record and a line without a record have an empty scope.
    const std::string scope =
        record != NONE && record > 0 ? analysis->scopes[analysis->lines[record - 1].scope] : "";
    // Starting with these names lets the duplicate test below keep them single when a run defines
    // them again.
    std::vector<std::string> aliases = {"SP", "GP", "LP"};
    for (const NameRecord& used : analysis->names_used) {
        if (used.event != NameEvent::DEFINED)
            continue;
        // Records follow the pass, so the first one at or past the cursor's line ends the search.
        // Names from the options have no line and get through, and without a record for the line
        // nothing is cut off.
        if (record != NONE && used.line != NONE && used.line >= record)
            break;
        const std::string& name = analysis->names[used.name];
        if (used.reg >= 0) {
            if (std::find(aliases.begin(), aliases.end(), name) == aliases.end())
                aliases.push_back(name);
            continue;
        }
        json item = {{"label", name}, {"kind", ITEM_CONSTANT}};
        // In scope MAIN the name MAIN.LOOP is offered as .LOOP, while MAIN2 stays whole because no
        // dot follows the scope. The size test comes first so that the index is within the name.
        if (!scope.empty() && name.size() > scope.size() && name.starts_with(scope) &&
            name[scope.size()] == '.')
            item["label"] = name.substr(scope.size());
        if (const Identifier* identifier = analysis->ctx->identifiers.find(name))
            item["detail"] = hex(static_cast<std::uint32_t>(identifier->value));
        items.push_back(std::move(item));
    }
    for (const std::string& alias : aliases)
        items.push_back({{"label", alias}, {"kind", ITEM_REFERENCE}, {"detail", "alias"}});
    return items;
}

json folding_ranges(const Project& project, const std::string& path) {
    json ranges = json::array();
    SharedText text = project.text_of(path);
    if (!text)
        return ranges;
    std::vector<std::uint32_t> open;
    for (std::size_t i = 0; i < text->line_count(); ++i) {
        const std::string_view line = text->line(i);
        const std::size_t first = line.find_first_not_of(" \t");
        // Spares splitting lines that begin with anything else.
        if (first == std::string_view::npos || (line[first] != '!' && line[first] != '?'))
            continue;
        const std::vector<Word> words = line_words(line);
        if (words.empty())
            continue;
        if (words[0].upper == "!IF") {
            open.push_back(static_cast<std::uint32_t>(i));
        } else if (words[0].upper == "!ENDIF" && !open.empty()) {
            // The !ENDIF line stays in view.
            if (i - 1 > open.back())
                ranges.push_back({{"startLine", open.back()}, {"endLine", i - 1}});
            // Taken off even when the block was too short to fold, or the next !ENDIF would pair
            // with the wrong !IF.
            open.pop_back();
        }
    }
    return ranges;
}

json signature_help(const Project& project, const std::string& path, Position position) {
    SharedText text = project.text_of(path);
    if (!text)
        return nullptr;
    const std::string_view line = text->line(position.line);
    const std::size_t cursor = byte_of_column(line, position.character);
    const std::vector<Word> words = line_words(line);
    const Word* statement = statement_word(words, line);
    // Unlike in hover, the word's end doesn't count: there the mnemonic is still being typed.
    if (statement == nullptr || cursor <= statement->end)
        return nullptr;
    const InstructionEntry* row = instruction_of(statement->upper);
    if (row == nullptr)
        return nullptr;
    if (cursor > statement_part(line).size())
        return nullptr; // in the comment
    const std::string_view operands = line.substr(statement->end, cursor - statement->end);
    // The commas before the cursor give the operand's index: none is operand 0, one is operand 1.
    const auto active = static_cast<int>(std::count(operands.begin(), operands.end(), ','));
    json parameters = json::array();
    std::string label(row->mnemonic);
    const std::vector<std::string> forms = operand_forms(*row);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        label += i == 0 ? " " : ", ";
        // Each parameter is marked by its start and end in the label: for ADD with reg1 and reg2
        // these are 4 to 8 and 10 to 14. The separator has to be added first. The forms are plain
        // ASCII, so their size in bytes is also their length in UTF-16 units.
        parameters.push_back({{"label",
                               {utf16_column(label, label.size()),
                                utf16_column(label, label.size()) + forms[i].size()}}});
        label += forms[i];
    }
    // The index is held to the last form: three commas with two forms give 1. With no forms the
    // inner max turns -1 into 0.
    return {{"signatures", {{{"label", label}, {"parameters", parameters}}}},
            {"activeSignature", 0},
            {"activeParameter",
             std::min<int>(active, std::max<int>(0, static_cast<int>(forms.size()) - 1))}};
}

} // namespace quendrix::lsp
