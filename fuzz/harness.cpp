/*
 * Runs the assembler in-process on one plan of files and arguments and aborts with a report when a
 * rule about its behaviour is broken. A caller first asks is_runnable, which turns away plans that
 * could reach outside the scratch folder or cost too much work, and then calls run_checked. That
 * makes a scratch folder, lets run_once lay out the files, run the assembler there and check
 * status, messages and input files, and can do it all twice to compare the results. The folder's
 * path is global state, and the process's current folder changes during a run, so only one run can
 * be active at a time.
 */
#include "harness.h"

#include "core/messages.h"
#include "driver/options.h"
#include "driver/run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace quendrix::fuzz {
namespace {

// Largest output file read back for comparison; bigger ones are compared by size.
constexpr std::uintmax_t MAX_COMPARED_OUTPUT = 16u << 20;
// Padding that a !SEEK of normal mode may ask for.
constexpr std::int64_t MAX_NORMAL_SEEK = 1 << 20;
// !INCLUDE statements in all files together: a file that includes itself n times is read
// 1 + n + n^2 + n^3 times, so this bounds the work of one run.
constexpr std::size_t MAX_INCLUDES = 4;
// Counted over all files together like the bound above; a plan with exactly this many still
// passes.
constexpr std::size_t MAX_INCRAWS = 16;

// Aborting skips destructors and remove_scratch, so the files of the failing run stay in the
// temporary folder.
[[noreturn]] void fail(const std::string& what, const RunPlan& plan) {
    std::fprintf(stderr, "\n*** invariant broken: %s\n*** args:", what.c_str());
    for (const std::string& arg : plan.args)
        std::fprintf(stderr, " [%s]", arg.c_str());
    std::fprintf(stderr, "\n");
    std::abort();
}

// The scratch folder of the current run: made fresh for each run and removed after it.
fs::path scratch_folder;

const fs::path& scratch() {
    return scratch_folder;
}

// mkdtemp replaces the six X characters in place, so it needs the string's own writable buffer,
// and the string then holds the real path.
void make_scratch() {
    std::string pattern = (fs::temp_directory_path() / "quendrix-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    scratch_folder = pattern;
}

// Clearing the path as well keeps a later call from working on a folder that is gone.
void remove_scratch() {
    std::error_code ignored;
    fs::remove_all(scratch_folder, ignored);
    scratch_folder.clear();
}

// Deletes what is in the folder but keeps the folder itself, so that both runs of a repeated plan
// see the same path.
void empty_scratch() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(scratch(), error)) {
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Whether a line of the text is exactly `line` (a message printed alone, not quoted in
// another one: a file name may hold any text).
bool has_line(const std::string& text, const char* line) {
    // getline drops the newline, so the line to look for is given without one.
    std::istringstream lines(text);
    for (std::string each; std::getline(lines, each);)
        if (each == line)
            return true;
    return false;
}

// A name that stays inside the scratch folder.
bool is_scratch_name(const std::string& name) {
    // A NUL is refused because the name would end there once it is passed on as a C string.
    if (name.empty() || name.size() > 200 || name[0] == '/' || name.find('\0') != std::string::npos)
        return false;
    // Compares whole path components, so "a..b" is accepted while "a/../b" is not.
    for (const auto& part : fs::path(name))
        if (part == "..")
            return false;
    return true;
}

bool is_safe_input_name(const std::string& name) {
    return name.empty() || name == "/dev/null" || is_scratch_name(name);
}

// Writes to /dev/full fail for lack of space, which lets a plan reach the failed-write path; it is
// allowed as an output only.
bool is_safe_output_name(const std::string& name) {
    return is_safe_input_name(name) || name == "/dev/full";
}

// How often a lower-case word appears in the text, in any letter case.
std::size_t count_words(const std::string& text, const char* word) {
    // Finds substrings, not whole words: "!INCLUDE" and "included" both count for "include". The
    // count can therefore be too high but not too low, which is the right side to err on for a
    // limit.
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t count = 0;
    for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1))
        ++count;
    return count;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The value that the assembler gives a single literal, as far as this check needs it.
std::optional<std::int64_t> literal_value(std::string text) {
    // Upper case first, so that the 0x prefix, the h suffix and the hex digits each have one form
    // to test below.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);
    // The first character after the sign must be a digit. "0FFh" is a literal, but "FFh" is not
    // and gives no value.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    // Unsigned arithmetic wraps at 32 bits without undefined behaviour. "0FFFFFFFFh" gives
    // 0xFFFFFFFF here, which the signed cast at the end turns into -1.
    std::uint32_t value = 0;
    auto hex = [&](std::string_view digits) -> bool {
        for (char c : digits) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
            value =
                value * 16 + static_cast<std::uint32_t>(std::isdigit(c) ? c - '0' : c - 'A' + 10);
        }
        return true;
    };
    std::string_view view(text);
    // The prefix is tested before the suffix, so "0x1h" is read as hex digits "1H" and refused for
    // the H.
    if (view.starts_with("0X")) {
        if (!hex(view.substr(2)))
            return std::nullopt;
    } else if (view.ends_with('H')) {
        if (!hex(view.substr(0, view.size() - 1)))
            return std::nullopt;
    } else {
        for (char c : view) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
    }
    // Negating while still unsigned avoids signed overflow: "-0x10" becomes 16, then 0xFFFFFFF0,
    // then -16.
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

// In normal mode a !SEEK pads the output up to its value. Only a literal operand of a
// bounded value is let through; anything else could ask for gigabytes of padding.
bool seek_lines_are_bounded(const std::string& content) {
    // Example: "  !SEEK 100000h ; pad" loses its comment, the word found is "!SEEK", and the
    // operand is 0x100000 = 1048576. That equals MAX_NORMAL_SEEK and passes, while 100001h makes
    // the whole plan unrunnable.
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        // A cheap filter: a line without the word in any letter case needs no parsing.
        if (count_words(line, "seek") == 0)
            continue;
        line = line.substr(0, line.find('\0'));
        // Looks for whichever comes first, a quote or a semicolon. Only a leading semicolon is cut
        // as a comment; after a quote it may be part of a string, so the line is left whole.
        std::size_t cut = line.find_first_of("\";");
        if (cut != std::string::npos && line[cut] == ';')
            line.erase(cut);
        std::size_t start = 0;
        while (start < line.size() && is_blank(line[start]))
            ++start;
        std::size_t end = start;
        while (end < line.size() && line[end] != ':' && !is_blank(line[end]))
            ++end;
        if (end == line.size() || line[end] == ':')
            continue; // a label line, or a !SEEK without an operand: nothing is padded
        // The length test comes first, since strncasecmp alone would also accept a longer word
        // that begins with "!seek".
        if (end - start != 5 || strncasecmp(line.data() + start, "!seek", 5) != 0)
            continue;
        // Only the text before the first comma is judged. Trimming the carriage return as well
        // lets files with CRLF line ends pass.
        std::string operand = line.substr(end + 1);
        operand = operand.substr(0, operand.find(','));
        std::size_t first = operand.find_first_not_of(" \t\r");
        std::size_t last = operand.find_last_not_of(" \t\r");
        if (first == std::string::npos)
            return false;
        std::optional<std::int64_t> value = literal_value(operand.substr(first, last - first + 1));
        // There is an upper bound only: a negative value is let through, and an operand that is
        // not a single literal is refused because its value is unknown here.
        if (!value || *value > MAX_NORMAL_SEEK)
            return false;
    }
    return true;
}

// A file that cannot be opened reads as an empty string, with no error reported.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Compares the files themselves, not their names, so "a" and "./a" match. A missing file or a
// device such as /dev/null is never the same as anything. Relative names resolve against the
// current folder, so a WorkingDirectory must exist by then.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::is_regular_file(a, error) && fs::equivalent(a, b, error) && !error;
}

// Files are written in plan order, and a later one of the same name replaces the earlier. Errors
// are ignored: an entry that cannot be created, say because its parent is a regular file, is
// simply absent from the run.
void lay_out(const RunPlan& plan) {
    for (const ScratchFile& file : plan.files) {
        std::error_code error;
        fs::path path = scratch() / file.name;
        if (file.is_dir) {
            fs::create_directories(path, error);
            continue;
        }
        if (path.has_parent_path())
            fs::create_directories(path.parent_path(), error);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << file.content;
    }
}

// The final content of every regular input file, as laid out.
std::vector<std::pair<std::string, std::string>> inputs_as_laid_out(const RunPlan& plan) {
    // Must run after lay_out and before the assembler. The content is read back from disk instead
    // of taken from the plan, because two spellings of one path, such as "a" and "./a", write the
    // same file and only the last content is there.
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const ScratchFile& file : plan.files) {
        std::error_code error;
        if (file.is_dir || !fs::is_regular_file(scratch() / file.name, error))
            continue;
        // A repeated name keeps one entry, so that each name is checked once after the run.
        std::erase_if(inputs, [&](const auto& input) { return input.first == file.name; });
        inputs.emplace_back(file.name, read_file(scratch() / file.name));
    }
    return inputs;
}

// A stream that collects what the assembler prints in memory. open_memstream keeps the addresses
// of buffer and size, so the object must stay where it is while the stream is open.
struct Captured {
    std::FILE* file = nullptr;
    char* buffer = nullptr;
    std::size_t size = 0;
    Captured() : file(open_memstream(&buffer, &size)) {}
    // Closing the stream is what makes buffer and size final, so it comes before they are read.
    // Call it exactly once: it also frees the buffer.
    std::string take() {
        std::fclose(file);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    }
};

// Enters the scratch folder for the length of a scope. The member initializer saves the old folder
// before the constructor body changes it, and the destructor goes back, so the scratch folder is
// no longer current when it is removed.
struct WorkingDirectory {
    fs::path previous = fs::current_path();
    WorkingDirectory() { fs::current_path(scratch()); }
    ~WorkingDirectory() {
        std::error_code ignored;
        fs::current_path(previous, ignored);
    }
};

// Accepts only the one canonical form: upper-case digits, at most eight, no leading zero. "0" and
// "1F0" pass; "01F0" and "1f0" do not.
bool is_hex_number(std::string_view text) {
    if (text.empty() || (text.size() > 1 && text[0] == '0') || text.size() > 8)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F'))
            return false;
    return true;
}

// Texts that a statement message of "%s, line %d: %s" may carry.
constexpr const char* STATEMENT_MESSAGES[] = {
    msg::EXPECTED_REGISTER,      msg::EXPECTED_CONSTANT,
    msg::UNKNOWN_IDENTIFIER,     msg::TOO_MANY_OPERANDS,
    msg::EXPECTED_OPERANDS,      msg::WRONG_OPERAND_COUNT,
    msg::IMMEDIATE_OUT_OF_RANGE, msg::INVALID_EXPRESSION,
    msg::EXPRESSION_TOO_COMPLEX, msg::LINE_TOO_LONG,
    msg::TOO_MANY_IFS,           msg::UNMATCHED_IF,
    msg::UNTERMINATED_STRING,    msg::BAD_INCRAW_SUFFIX,
    msg::CANNOT_OPEN_FILE,       msg::INVALID_IDENTIFIER,
    msg::LOCAL_WITHOUT_SCOPE,    msg::IDENTIFIER_TOO_LONG,
    msg::DUPLICATE_IDENTIFIER,   msg::INVALID_ALIAS,
    msg::INVALID_LITERAL,        msg::DIVISION_BY_ZERO,
    msg::VB_WITHOUT_OPTION,      msg::EXPECTED_DISPLACEMENT,
    msg::EXPECTED_JMP_REGISTER,  msg::EXPECTED_SYSTEM_REGISTER,
    msg::BRANCH_TOO_FAR,         msg::JUMP_TOO_FAR,
    msg::SEEK_BACKWARD,          msg::CONSTANT_OUT_OF_RANGE,
    msg::QUANTITY_TOO_SMALL,     msg::NO_SP_ALIAS,
};
// Statement messages after which the run ends.
constexpr const char* FATAL_STATEMENT_MESSAGES[] = {msg::LINE_TOO_LONG, msg::TOO_MANY_OPERANDS,
                                                    msg::TOO_MANY_IFS, msg::UNMATCHED_IF};
// Messages of "%s\n" without file and line; each ends the run.
constexpr const char* FATAL_MESSAGES[] = {
    msg::CANT_OPEN_OUTPUT,         msg::CANT_OPEN_INPUT,     msg::UNEXPECTED_END_OF_COMMAND_LINE,
    msg::OUTPUT_IS_SOURCE,         msg::OUTPUT_IS_TEMPLATE,  msg::CANT_OPEN_TEMPLATE,
    msg::OPERATOR_STACK_UNDERFLOW, msg::WRITE_FAILED,        msg::DUPLICATE_IDENTIFIER,
    msg::INVALID_IDENTIFIER,       msg::LOCAL_WITHOUT_SCOPE, msg::IDENTIFIER_TOO_LONG,
    msg::INVALID_LITERAL,          msg::UNKNOWN_IDENTIFIER,  msg::EXPECTED_CONSTANT,
};

// The string_view on the left makes this compare characters, not pointers.
template <std::size_t N> bool is_one_of(std::string_view text, const char* const (&texts)[N]) {
    for (const char* candidate : texts)
        if (text == candidate)
            return true;
    return false;
}

// Where a statement message says it comes from.
struct Position {
    std::string file;
    long line = 0;
};

// The line number of "FILE, line N" at the end of `prefix`, or -1; `where` gets both.
long statement_line(std::string_view prefix, Position* where = nullptr) {
    std::size_t at = prefix.rfind(", line ");
    if (at == std::string_view::npos)
        return -1;
    std::string_view digits = prefix.substr(at + 7);
    // Line numbers start at 1 and have no leading zeros; nine digits at most keep std::stol within
    // the range of a 32-bit long.
    if (digits.empty() || digits.size() > 9 || digits[0] == '0')
        return -1;
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
    long line = std::stol(std::string(digits));
    if (where != nullptr)
        *where = {std::string(prefix.substr(0, at)), line};
    return line;
}

// Bad fits no known form, Message leaves open whether the run goes on, and Fatal means that only a
// failed write may still be reported.
enum class Kind { Bad, Message, Fatal };

// Sorts one line of standard error into the forms the assembler prints.
Kind classify_message(std::string_view line, Position& where) {
    // These texts must make up the whole line. Some of them also occur after a file and line,
    // where they need not be fatal; that case is left to the loop at the end.
    if (is_one_of(line, FATAL_MESSAGES))
        return Kind::Fatal;
    for (std::string_view form : {"Unknown parameter "sv, "Too many nested !INCLUDEs to open "sv})
        if (line.starts_with(form))
            return Kind::Message;
    if (line.starts_with("Can't open ") && line.ends_with(" for inclusion"))
        return Kind::Message;
    if (line.starts_with("At PC = ")) {
        // In "At PC = 1F0h: Unknown identifier X" the number starts at 8 and "h: " is found at 11,
        // which gives "1F0"; the reason starts 3 characters further on.
        std::size_t colon = line.find("h: ");
        if (colon == std::string_view::npos || !is_hex_number(line.substr(8, colon - 8)))
            return Kind::Bad;
        std::string_view rest = line.substr(colon + 3);
        if (rest.starts_with("Unknown identifier "))
            return Kind::Message;
        for (const char* reason : {msg::BRANCH_TOO_FAR, msg::JUMP_TOO_FAR})
            if (rest.starts_with(std::string(reason) + " for identifier "))
                return Kind::Message;
        return Kind::Bad;
    }
    constexpr std::string_view unknown = ": Unknown instruction or directive ";
    // The last occurrence counts, because a file name earlier in the line may hold the same text.
    if (std::size_t at = line.rfind(unknown); at != std::string_view::npos) {
        std::string_view word = line.substr(at + unknown.size());
        // The reported word must be non-empty and free of blanks, colons and lower-case letters.
        bool plain = !word.empty() &&
                     word.find_first_of(" \t:abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
        if (plain && statement_line(line.substr(0, at), &where) > 0)
            return Kind::Message;
    }
    // A matching ending is not enough: what precedes it must also be a file and a line number,
    // otherwise the search goes on with the next text.
    for (const char* text : STATEMENT_MESSAGES) {
        std::string suffix = std::string(": ") + text;
        if (line.ends_with(suffix) &&
            statement_line(line.substr(0, line.size() - suffix.size()), &where) > 0)
            return is_one_of(text, FATAL_STATEMENT_MESSAGES) ? Kind::Fatal : Kind::Message;
    }
    return Kind::Bad;
}

// Standard error holds only the assembler's own messages, each on a line of its own, and
// nothing but a failed write follows a message that ends the run. Standard output holds the
// usage text or listing lines.
void check_messages(const RunResult& result, const RunPlan& plan, bool usage) {
    if (!result.err.empty() && result.err.back() != '\n')
        fail("standard error does not end with a newline", plan);
    // The lines of each file as laid out (the last file of a name is the one laid out).
    std::map<std::string, long> line_counts;
    // One more than the number of newlines, so the text after the last newline counts as a line
    // even when empty: "a\n" has two lines. A later folder of the same name drops the entry.
    for (const ScratchFile& file : plan.files) {
        if (file.is_dir)
            line_counts.erase(file.name);
        else
            line_counts[file.name] = std::count(file.content.begin(), file.content.end(), '\n') + 1;
    }
    std::istringstream err(result.err);
    bool ended = false;
    for (std::string line; std::getline(err, line);) {
        Position where;
        Kind kind = classify_message(line, where);
        if (kind == Kind::Bad)
            fail("unexpected message \"" + line + "\"", plan);
        // A statement message names a line that its file has.
        auto named = line_counts.find(where.file);
        // A file name that the plan does not list in the same spelling is let through, as its line
        // count is unknown.
        if (named != line_counts.end() && where.line > named->second)
            fail("message about a line past the end of its file: \"" + line + "\"", plan);
        if (ended && line != msg::WRITE_FAILED)
            fail("message \"" + line + "\" after the run had ended", plan);
        // Set only after the line has been checked, so the fatal message itself is not reported as
        // coming after the end.
        ended = ended || kind == Kind::Fatal;
    }
    if (usage)
        return;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) {
        // In "NAME = 1F0h" the separator is at 4 and the length is 11, so the number is the 3
        // characters from 7 on, without the final h. The usage text does not have this form, hence
        // the return above.
        std::size_t equals = line.find(" = ");
        if (equals == std::string::npos || !line.ends_with('h') ||
            !is_hex_number(std::string_view(line).substr(equals + 3, line.size() - equals - 4)))
            fail("unexpected listing line \"" + line + "\"", plan);
    }
}

// The order matters: the files are laid out and recorded first, then the current folder changes so
// that names in the arguments resolve as the assembler will see them. Every comparison of file
// identity is made before the run, which may create or rewrite the output.
RunResult run_once(const RunPlan& plan) {
    empty_scratch();
    lay_out(plan);
    const auto inputs = inputs_as_laid_out(plan);
    WorkingDirectory here;

    // Such a plan is expected to print the usage text only: it has no source, output or templates,
    // and no input file may change.
    const bool usage = plan.args.size() < 2 || plan.args[0].starts_with("/?");
    std::string source, output;
    std::vector<std::string> roms;
    if (!usage) {
        source = plan.args[0];
        output = plan.args[1];
        roms = template_names(read_options(std::span(plan.args).subspan(2)));
    }
    const bool output_is_source = !usage && same_file(output, source);
    bool output_is_rom = false;
    for (const std::string& rom : roms)
        output_is_rom = output_is_rom || (!usage && same_file(output, rom));
    // Only the output may change, and not even that when it is the source or a template.
    std::vector<bool> may_change;
    // Runs parallel to inputs, index by index. An output that does not exist yet matches no input,
    // so every input must then stay as it is.
    for (const auto& input : inputs)
        may_change.push_back(!usage && !output_is_source && !output_is_rom &&
                             same_file(output, input.first));

    // argv needs writable strings. Working on a copy keeps the plan intact for the second run and
    // for the report in fail.
    std::vector<std::string> arg_texts = plan.args;
    std::vector<char*> argv;
    static char program[] = "quendrix";
    argv.push_back(program);
    for (std::string& arg : arg_texts)
        argv.push_back(arg.data());
    // The closing null pointer is part of the argv convention but is not counted in argc, hence
    // the size minus one below.
    argv.push_back(nullptr);

    Captured out, err;
    RunResult result;
    result.status = run(static_cast<int>(argv.size() - 1), argv.data(), out.file, err.file);
    result.out = out.take();
    result.err = err.take();

    if (result.status != 0 && result.status != 1)
        fail("exit status " + std::to_string(result.status), plan);
    // Status 1 and text on standard error must come together: either one without the other is a
    // failure.
    if ((result.status == 1) != !result.err.empty())
        fail("status " + std::to_string(result.status) + " with standard error \"" + result.err +
                 "\"",
             plan);
    check_messages(result, plan, usage);
    // A refused output must give this one line and nothing else. When the output is both the
    // source and a template, the message about the source is expected.
    if (output_is_source || output_is_rom) {
        std::string expected =
            std::string(output_is_source ? msg::OUTPUT_IS_SOURCE : msg::OUTPUT_IS_TEMPLATE) + "\n";
        if (result.err != expected)
            fail("output names an input, but standard error is \"" + result.err + "\"", plan);
    } else if (has_line(result.err, msg::OUTPUT_IS_SOURCE) ||
               has_line(result.err, msg::OUTPUT_IS_TEMPLATE)) {
        fail("refused an output that is no input file", plan);
    }
    // Names are relative and the current folder is still the scratch folder, so read_file finds
    // them directly. A deleted input reads as empty and so differs from any content it had.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (may_change[i])
            continue;
        const auto& [name, content] = inputs[i];
        if (read_file(name) != content)
            fail("input file " + name + " was changed", plan);
    }

    std::error_code error;
    // Devices are never read back: only a regular file with a name inside the scratch folder
    // counts as output.
    if (!usage && is_scratch_name(output) && fs::is_regular_file(output, error)) {
        result.has_output = true;
        // For a file over the limit the text "size N" stands in for the content, so two runs are
        // then compared by length alone.
        std::uintmax_t size = fs::file_size(output, error);
        result.output =
            size <= MAX_COMPARED_OUTPUT ? read_file(output) : "size " + std::to_string(size);
    }
    return result;
}

} // namespace

// Must return true before run_checked is called with the plan, since the runner itself does not
// check names or bounds again.
bool is_runnable(const RunPlan& plan) {
    for (const ScratchFile& file : plan.files) {
        if (!is_scratch_name(file.name))
            return false;
        // A plain text search for quoted names that are absolute or climb out of the folder. It
        // also refuses harmless text with these characters, which only costs an input.
        if (contains(file.content, "\"/") || contains(file.content, "/..") ||
            contains(file.content, "\".."))
            return false;
    }
    if (plan.args.size() >= 2 && !plan.args[0].starts_with("/?")) {
        if (!is_safe_input_name(plan.args[0]) || !is_safe_output_name(plan.args[1]))
            return false;
        // Reads the options the same way as run_once, so the templates checked here are the ones
        // the run is checked against.
        std::vector<std::string> roms =
            template_names(read_options(std::span(plan.args).subspan(2)));
        for (const std::string& rom : roms)
            if (!is_safe_input_name(rom))
                return false;
        std::size_t includes = 0, incraws = 0;
        for (const ScratchFile& file : plan.files) {
            includes += count_words(file.content, "include");
            incraws += count_words(file.content, "incraw");
            // Padding is bounded only without templates, which is the normal mode that
            // MAX_NORMAL_SEEK speaks of.
            if (roms.empty() && !seek_lines_are_bounded(file.content))
                return false;
        }
        if (includes > MAX_INCLUDES || incraws > MAX_INCRAWS)
            return false;
    }
    return true;
}

// Both runs share one scratch folder, which run_once empties at its start, so nothing the first
// run wrote can affect the second and any paths in messages stay equal.
RunResult run_checked(const RunPlan& plan, bool repeat) {
    make_scratch();
    RunResult first = run_once(plan);
    if (repeat) {
        RunResult second = run_once(plan);
        // Compares everything a run yields: status, both streams, and whether there is an output
        // and what it holds.
        if (second.status != first.status || second.out != first.out || second.err != first.err ||
            second.has_output != first.has_output || second.output != first.output)
            fail("a second run of the same input gave another result", plan);
    }
    remove_scratch();
    return first;
}

} // namespace quendrix::fuzz
