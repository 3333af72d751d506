/*
 * Converts a RunPlan to and from one text: a line of arguments, the content of main.s, then
 * further files, each introduced by a line that starts with @@. parse_run_input() accepts any
 * bytes, and format_run_input() writes the layout that it reads.
 */
#include "run_input.h"

#include <string_view>

namespace quendrix::fuzz {
namespace {

constexpr std::string_view FILE_MARKER = "@@ ";
constexpr std::string_view DIR_MARKER = "@@dir ";

// Splits at blanks, tabs and carriage returns, so a CRLF ending adds nothing to the last argument.
// A word of just two quotes stands for an empty argument; quotes mean nothing else, so an argument
// cannot contain a blank.
std::vector<std::string> split_args(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
            ++end;
        std::string_view word = line.substr(i, end - i);
        args.emplace_back(word == "\"\"" ? std::string_view{} : word);
        i = end;
    }
    return args;
}

} // namespace

RunPlan parse_run_input(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RunPlan plan;
    std::size_t newline = text.find('\n');
    plan.args = split_args(text.substr(0, newline));
    std::string_view rest = newline == std::string_view::npos ? "" : text.substr(newline + 1);

    // Text before the first marker belongs to main.s, which is therefore added even when that text
    // is empty.
    ScratchFile current{"main.s", "", false};
    std::size_t start = 0;
    for (;;) {
        // The next marker line: at the very start, or after a newline.
        std::size_t marker = std::string_view::npos;
        for (std::size_t at = start; at <= rest.size();) {
            // Any line beginning with @@ counts as a marker, even inside what was meant as file
            // content.
            if ((at == 0 || rest[at - 1] == '\n') && rest.substr(at).starts_with("@@")) {
                marker = at;
                break;
            }
            std::size_t next = rest.find('\n', at);
            if (next == std::string_view::npos)
                break;
            at = next + 1;
        }
        // The newline before a marker separates and is not content, so a file that ends in a
        // newline needs an empty line before the next marker.
        std::size_t content_end = marker == std::string_view::npos ? rest.size()
                                  : marker == 0                    ? 0
                                                                   : marker - 1;
        // Two markers in a row put content_end one before start: in "@@ a\n@@ b" start is 5 and
        // content_end is 4. Unclamped, the length would wrap and take in all the remaining text.
        if (content_end < start)
            content_end = start;
        current.content = std::string(rest.substr(start, content_end - start));
        plan.files.push_back(current);
        if (marker == std::string_view::npos)
            break;
        std::size_t line_end = rest.find('\n', marker);
        std::string_view line =
            rest.substr(marker, line_end == std::string_view::npos ? std::string_view::npos
                                                                   : line_end - marker);
        current = {};
        if (line.starts_with(DIR_MARKER)) {
            current.is_dir = true;
            current.name = std::string(line.substr(DIR_MARKER.size()));
        } else if (line.starts_with(FILE_MARKER)) {
            current.name = std::string(line.substr(FILE_MARKER.size()));
        } else {
            current.name = std::string(line.substr(2));
        }
        // A marker on a last line without a newline has no content to read, so its entry is added
        // here.
        if (line_end == std::string_view::npos) {
            plan.files.push_back(current);
            break;
        }
        start = line_end + 1;
    }
    return plan;
}

std::string format_run_input(const RunPlan& plan) {
    std::string text;
    for (std::size_t i = 0; i < plan.args.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += plan.args[i].empty() ? "\"\"" : plan.args[i];
    }
    text += '\n';
    bool first = true;
    for (const ScratchFile& file : plan.files) {
        // A leading main.s needs no marker, as the parser assumes it. With another file first, the
        // parser puts an empty main.s before it.
        if (first && file.name == "main.s" && !file.is_dir) {
            text += file.content;
        } else {
            // This is the separating newline that the parser drops again, so content comes back
            // with its own final newline or lack of one.
            if (!first)
                text += '\n';
            text += file.is_dir ? DIR_MARKER : FILE_MARKER;
            text += file.name;
            if (!file.is_dir) {
                text += '\n';
                text += file.content;
            }
        }
        first = false;
    }
    return text;
}

} // namespace quendrix::fuzz
