// Runs the end-to-end cases of one .case file against the real assembler binary.
// Usage: e2e_runner BINARY CASEFILE
// The format is described in tests/e2e/README.md.

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Parses a .case file into a list of cases, then runs the given binary once per case that is not
// skipped, in a temporary folder of its own, and compares what it did with what the case expects.
// The whole file is parsed before the first program starts, so a format error ends the run with
// status 2 before any folder is made. For each case the input files are written first, the program
// runs with that folder as its working directory, and then its status, console text and output
// files are checked. Differences are collected as text and printed by main, which also does the
// counting.
struct InputFile {
    std::string name;
    std::string content;
    bool is_dir = false;
};

// The bytes wanted in one output file. Without an '@' line there is at most one run, at offset 0,
// and it must match the whole file. With one, sparse is set and each run is compared only with its
// own window.
struct ExpectedBytes {
    bool sparse = false;
    std::vector<std::pair<std::size_t, std::string>> runs; // offset, bytes
};

// What a case wants of one file after the run. Each optional that is set is a separate check, so a
// size can be combined with bytes; absent excludes the others, since check_case looks at nothing
// else once it is set.
struct OutputExpectation {
    std::string name;
    std::optional<ExpectedBytes> bytes;
    std::optional<std::size_t> size;
    std::optional<std::string> same_as;
    bool absent = false;
};

// The defaults are expectations too: a case that says nothing about them must exit with status 0
// and write nothing to standard output or standard error.
struct Case {
    std::string title;
    int line = 0;
    std::map<std::string, std::string> skip_reasons; // by system name
    std::vector<std::string> args;
    std::vector<InputFile> files;
    std::vector<OutputExpectation> outputs;
    std::string expected_stdout;
    std::string expected_stderr;
    int expected_status = 0;
};

// Used only while parsing, so exiting here leaves no temporary folder behind. Being noreturn, it
// can also end a function that has to return a value, as bytes_beside_lines does.
[[noreturn]] void format_error(const std::string& file, int line, const std::string& what) {
    std::cerr << file << ":" << line << ": " << what << "\n";
    std::exit(2);
}

// Turns the escapes of a '|' text line into the characters they stand for. An unknown or cut-off
// escape is a format error, so a typing mistake in a case does not pass as literal text.
std::string unescape(const std::string& text, const std::string& file, int line) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= text.size())
            format_error(file, line, "dangling backslash");
        switch (text[i]) {
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case '0':
            out += '\0';
            break;
        case '\\':
            out += '\\';
            break;
        case 'x': {
            if (i + 2 >= text.size())
                format_error(file, line, "short \\x escape");
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
            break;
        }
        // A repeated character: \{3}A gives AAA. The character after the brace is taken as it
        // stands, so it cannot be an escape itself, and it must be there.
        case '{': {
            std::size_t close = text.find('}', i);
            if (close == std::string::npos || close + 1 >= text.size())
                format_error(file, line, "bad \\{N}C escape");
            std::size_t count = std::stoul(text.substr(i + 1, close - i - 1));
            out.append(count, text[close + 1]);
            i = close + 1;
            break;
        }
        default:
            format_error(file, line, std::string("unknown escape \\") + text[i]);
        }
    }
    return out;
}

// Splits at spaces. An argument that begins with a double quote runs to the next one, which is how
// a case passes spaces or an empty argument. A quote inside a word is an ordinary character: /D"a
// b" becomes the two arguments /D"a and b".
std::vector<std::string> split_args(const std::string& text) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size())
            break;
        std::string arg;
        if (text[i] == '"') {
            std::size_t close = text.find('"', i + 1);
            // For "a b" at i = 0 the closing quote is at 4, so three characters from index 1 are
            // taken and i moves on to 5. Without a closing quote the count is huge and substr
            // stops at the end of the text.
            arg = text.substr(i + 1, close - i - 1);
            i = close == std::string::npos ? text.size() : close + 1;
        } else {
            while (i < text.size() && text[i] != ' ')
                arg += text[i++];
        }
        args.push_back(arg);
    }
    return args;
}

// Decimal unless the text starts with 0x: 0x200 is 512, and 010 is ten, not octal.
std::size_t parse_number(const std::string& text) {
    return std::stoull(text, nullptr, text.rfind("0x", 0) == 0 ? 16 : 10);
}

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return "";
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Appends the hex bytes of one line (comments after '#') to out.
void append_hex(const std::string& line, std::string& out, const std::string& file, int n) {
    std::string body = line.substr(0, line.find('#'));
    std::istringstream words(body);
    std::string word;
    while (words >> word) {
        // Bytes are separate words of exactly two digits, so "0A 1B" is accepted and "0A1B" is an
        // error.
        if (word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
            !std::isxdigit(static_cast<unsigned char>(word[1])))
            format_error(file, n, "bad hex byte '" + word + "'");
        out += static_cast<char>(std::stoi(word, nullptr, 16));
    }
}

// The bytes given beside the lines of an input file the case wrote: after ";=>" on each
// line, which the assembler reads as a comment, in the order of the lines.
std::string bytes_beside_lines(const std::vector<InputFile>& files, const std::string& name,
                               const std::string& path, int n) {
    static const std::string MARK = ";=>";
    for (const InputFile& f : files) {
        if (f.name != name)
            continue;
        std::string bytes;
        // The content was unescaped when the file was parsed, so the lines seen here are those the
        // program will read. The last mark on a line counts, and lines without one add nothing.
        std::istringstream text(f.content);
        for (std::string line; std::getline(text, line);)
            if (std::size_t at = line.rfind(MARK); at != std::string::npos)
                append_hex(line.substr(at + MARK.size()), bytes, path, n);
        return bytes;
    }
    format_error(path, n, "no file " + name + " given before this line");
}

// Decides where a text or hex block ends: at a line with a letter or "===" in its first column. A
// line of hex bytes that starts with a digit from A to F therefore has to be indented, or it is
// read as a directive and reported as unknown.
bool is_directive(const std::string& line) {
    return !line.empty() &&
           (std::isalpha(static_cast<unsigned char>(line[0])) || line.rfind("===", 0) == 0);
}

std::vector<Case> parse_cases(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        format_error(path, 0, "cannot open");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);

    std::vector<Case> cases;
    std::size_t i = 0;
    // Reads '|' lines from k on and leaves k at the line that ended the block. Blank lines and
    // lines starting with '#' are skipped, so an empty line of text has to be written as a lone
    // '|'.
    auto text_block = [&](std::size_t& k, std::string& text, const std::string& eol) {
        std::vector<std::string> parts;
        while (k < lines.size() && !is_directive(lines[k])) {
            const std::string& l = lines[k];
            if (!l.empty() && l[0] == '|') {
                // One space after the bar is a separator and is dropped; further spaces belong to
                // the text. "| x" and "|x" both give "x", and "|  x" gives " x".
                std::string body = l.size() > 1 ? l.substr(l[1] == ' ' ? 2 : 1) : "";
                text += unescape(body, path, static_cast<int>(k + 1)) + eol;
            } else if (!trim(l).empty() && trim(l)[0] != '#') {
                format_error(path, static_cast<int>(k + 1), "expected a '|' text line");
            }
            ++k;
        }
    };
    // Reads hex lines into one of two targets: runs, which may be placed by '@', or flat, a plain
    // string. The caller passes exactly one of them. With flat an '@' is not special and fails in
    // append_hex as a bad byte.
    auto hex_block = [&](std::size_t& k, ExpectedBytes* runs, std::string* flat) {
        while (k < lines.size() && !is_directive(lines[k])) {
            std::string l = trim(lines[k]);
            if (!l.empty() && l[0] == '@' && runs) {
                std::size_t sp = l.find_first_of(" \t");
                // For "@0x10 AB CD" the space is at 5, so the four characters "0x10" give offset
                // 16, and the rest of the line is read as bytes of the new run.
                std::size_t off = parse_number(l.substr(1, sp == std::string::npos ? sp : sp - 1));
                runs->sparse = true;
                runs->runs.emplace_back(off, "");
                l = sp == std::string::npos ? "" : l.substr(sp);
            }
            std::string* target = flat;
            // Lines without an offset continue the latest run. Bytes before the first '@' open a
            // run at offset 0 and do not make the expectation sparse by themselves.
            if (runs) {
                if (runs->runs.empty())
                    runs->runs.emplace_back(0, "");
                target = &runs->runs.back().second;
            }
            append_hex(l, *target, path, static_cast<int>(k + 1));
            ++k;
        }
    };

    while (i < lines.size()) {
        std::string line = lines[i];
        if (trim(line).empty() || line[0] == '#') {
            ++i;
            continue;
        }
        if (line.rfind("===", 0) == 0) {
            Case c;
            c.title = trim(line.substr(3));
            c.line = static_cast<int>(i + 1);
            cases.push_back(c);
            ++i;
            continue;
        }
        if (cases.empty())
            format_error(path, static_cast<int>(i + 1), "directive before the first '==='");
        // The reference stays valid through this pass of the loop, because cases grows only in the
        // "===" branch above.
        Case& c = cases.back();
        int n = static_cast<int>(i + 1);
        // Step past the directive before handling it, so that the blocks start reading at the line
        // below. The directive's own number stays in n for error messages.
        ++i;
        if (line.rfind("args:", 0) == 0) {
            c.args = split_args(line.substr(5));
        } else if (line.rfind("file ", 0) == 0 && line.back() == ':') {
            // Takes off "file " (5 characters) and the final colon, hence the length minus 6. What
            // is left is the name, with optional flags after " (".
            std::string header = line.substr(5, line.size() - 6);
            InputFile f;
            bool no_newline = false, crlf = false;
            std::size_t paren = header.find(" (");
            if (paren != std::string::npos) {
                std::string flags = header.substr(paren + 2);
                no_newline = flags.find("no newline") != std::string::npos;
                crlf = flags.find("crlf") != std::string::npos;
                header = header.substr(0, paren);
            }
            f.name = header;
            text_block(i, f.content, crlf ? "\r\n" : "\n");
            if (no_newline && !f.content.empty())
                f.content.pop_back();
            c.files.push_back(f);
        } else if (line.rfind("bytes ", 0) == 0 && line.back() == ':') {
            // "bytes NAME:", or "bytes NAME (gaps XX):" whose lines may start with @OFFSET;
            // the bytes that no line gives are XX.
            std::string header = line.substr(6, line.size() - 7);
            InputFile f;
            std::size_t paren = header.find(" (gaps ");
            if (paren == std::string::npos) {
                f.name = header;
                hex_block(i, nullptr, &f.content);
            } else {
                f.name = header.substr(0, paren);
                const char gap =
                    static_cast<char>(std::stoi(header.substr(paren + 7, 2), nullptr, 16));
                ExpectedBytes placed;
                hex_block(i, &placed, nullptr);
                // Runs are laid down in the order given, so a later one overwrites an earlier one
                // where they overlap. The file grows as needed with the gap byte: with gaps FF,
                // "@4 AA" alone gives FF FF FF FF AA. An '@' without bytes still extends the file
                // to its offset.
                for (const auto& [offset, run] : placed.runs) {
                    if (f.content.size() < offset + run.size())
                        f.content.resize(offset + run.size(), gap);
                    f.content.replace(offset, run.size(), run);
                }
            }
            c.files.push_back(f);
        } else if (line.rfind("fill ", 0) == 0) {
            std::istringstream words(line.substr(5));
            std::string name, size, byte;
            words >> name >> size >> byte;
            InputFile f;
            f.name = name;
            std::size_t count = parse_number(size);
            // A ramp counts 00, 01 up to FF and starts again at 00, so a byte tells its offset
            // modulo 256. Any other word is the hex value of one repeated byte.
            if (byte == "ramp") {
                for (std::size_t k = 0; k < count; ++k)
                    f.content += static_cast<char>(k & 0xFF);
            } else {
                f.content.assign(count, static_cast<char>(std::stoi(byte, nullptr, 16)));
            }
            c.files.push_back(f);
        } else if (line.rfind("dir ", 0) == 0) {
            InputFile f;
            f.name = trim(line.substr(4));
            f.is_dir = true;
            c.files.push_back(f);
        } else if (line.rfind("skip-on ", 0) == 0) {
            std::size_t colon = line.find(':');
            std::string system =
                trim(line.substr(8, colon == std::string::npos ? colon : colon - 8));
            // The reason is mandatory because main prints it with each skipped case, and windows
            // is the only system name accepted here.
            std::string reason = colon == std::string::npos ? "" : trim(line.substr(colon + 1));
            if (system != "windows" || reason.empty())
                format_error(path, n, "want 'skip-on windows: REASON'");
            c.skip_reasons[system] = reason;
        } else if (line.rfind("expect status:", 0) == 0) {
            c.expected_status = std::stoi(line.substr(14));
        } else if (line == "expect stdout:") {
            text_block(i, c.expected_stdout, "\n");
        } else if (line == "expect stderr:") {
            text_block(i, c.expected_stderr, "\n");
        } else if (line.rfind("expect ", 0) == 0) {
            // Anything that reaches this branch names an output file. The status, stdout and
            // stderr forms have to be tested before it, or "expect stdout:" would be taken as the
            // bytes of a file called stdout.
            std::string rest = line.substr(7);
            OutputExpectation* o = nullptr;
            // Finds the entry for a name or adds one, so that several expect lines about one file
            // add up. The pointer holds only until the next entry is added, since the vector may
            // move; each directive therefore asks for it anew.
            auto find_output = [&](const std::string& name) {
                for (auto& e : c.outputs)
                    if (e.name == name)
                        return &e;
                c.outputs.push_back(OutputExpectation{name, {}, {}, {}, false});
                return &c.outputs.back();
            };
            if (rest.back() == ':') {
                o = find_output(rest.substr(0, rest.size() - 1));
                // A fresh value replaces bytes given earlier for the same file. With no hex lines
                // below, it stands for an empty file.
                o->bytes = ExpectedBytes{};
                hex_block(i, &*o->bytes, nullptr);
            } else if (std::size_t p = rest.find(" size:"); p != std::string::npos) {
                find_output(rest.substr(0, p))->size = parse_number(trim(rest.substr(p + 6)));
            } else if (std::size_t q = rest.find(" same-as "); q != std::string::npos) {
                find_output(rest.substr(0, q))->same_as = trim(rest.substr(q + 9));
            } else if (std::size_t r = rest.find(" lines-of "); r != std::string::npos) {
                o = find_output(rest.substr(0, r));
                // The bytes are collected now from the files parsed so far, so the input file has
                // to come before this line in the case.
                o->bytes = ExpectedBytes{};
                o->bytes->runs.emplace_back(
                    0, bytes_beside_lines(c.files, trim(rest.substr(r + 10)), path, n));
            } else if (rest.size() > 7 && rest.substr(rest.size() - 7) == " absent") {
                find_output(rest.substr(0, rest.size() - 7))->absent = true;
            } else {
                format_error(path, n, "unknown expectation");
            }
        } else {
            format_error(path, n, "unknown directive: " + line);
        }
    }
    return cases;
}

// Binary mode keeps line ends as they are, which the comparisons of console text and output rely
// on. A file that cannot be opened gives an empty string.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads up to count bytes from offset. When the file ends sooner the result is cut to what was
// read, and the shorter length then shows up as a difference.
std::string read_window(const fs::path& p, std::size_t offset, std::size_t count) {
    std::ifstream in(p, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Shows up to eight bytes before the position and seven after it, with the byte at the position in
// brackets. When the position is the end of the string, nothing is bracketed.
std::string hex_window(const std::string& bytes, std::size_t at) {
    std::ostringstream s;
    std::size_t from = at >= 8 ? at - 8 : 0;
    for (std::size_t k = from; k < bytes.size() && k < at + 8; ++k) {
        char buf[8];
        // The mask is needed where char is signed: the byte F0 would otherwise be widened to a
        // negative int and print as FFFFFFF0, too long for the buffer.
        std::snprintf(buf, sizeof buf, k == at ? "[%02X]" : "%02X", bytes[k] & 0xFF);
        s << buf << ' ';
    }
    return s.str();
}

// Describes the first difference of two byte strings, or returns "" when equal.
std::string first_difference(const std::string& want, const std::string& got) {
    if (want == got)
        return "";
    // When one string is the beginning of the other, k stops at the shorter length: for "AB" and
    // "ABC" the offset is 2, and the two sizes in the message tell the cases apart.
    std::size_t k = 0;
    while (k < want.size() && k < got.size() && want[k] == got[k])
        ++k;
    std::ostringstream s;
    s << "first difference at offset 0x" << std::hex << k << std::dec << " (want " << want.size()
      << " bytes, got " << got.size() << ")\n      want: " << hex_window(want, k)
      << "\n      got:  " << hex_window(got, k);
    return s.str();
}

// Besides the program's own exit status, status is 127 when the program could not be started. On
// POSIX it is 126 when the folder could not be entered and 128 plus the signal number after a
// signal.
struct RunResult {
    int status = -1;
    bool timed_out = false;
    std::string out, err;
};

// Applies to each run of the program, not to the whole case file.
constexpr auto TIME_LIMIT = std::chrono::seconds(60);

// The part that depends on the operating system: its name for skip-on, the line end of the
// program's console output, and running the program in a folder with standard input empty
// and standard output and error going to two files, for at most TIME_LIMIT.
#if defined(_WIN32)

constexpr std::string_view SYSTEM_NAME = "windows";
// The C runtime writes each "\n" of a console program as "\r\n", as Windows programs do.
constexpr std::string_view CONSOLE_LINE_END = "\r\n";

unsigned long process_id() {
    return GetCurrentProcessId();
}

// Quotes an argument so that the program's C runtime splits the command line back into
// the same argument: backslashes count only before a double quote.
std::wstring quote_argument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote the pending backslashes are doubled and one more escapes the quote, so \"
        // in the argument becomes three backslashes and a quote. Before any other character they
        // are written unchanged.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    // The closing quote follows directly, so trailing backslashes are doubled here; otherwise the
    // last one would escape that quote.
    quoted.append(2 * backslashes, L'\\');
    return quoted + L'"';
}

// A child process receives only handles marked as inheritable, which is what the TRUE in the
// security attributes does.
HANDLE inheritable_file(const wchar_t* name, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void run_program(const std::string& binary, const fs::path& dir,
                 const std::vector<std::string>& args, const fs::path& out_path,
                 const fs::path& err_path, RunResult& r) {
    // Texts become wide as the case's file names do (fs::path), and the program's C runtime
    // turns its arguments back the same way, so that a name reaches the same file.
    const std::wstring program = fs::path(binary).wstring(), folder = dir.wstring();
    std::wstring command_line = quote_argument(program);
    for (const auto& a : args)
        command_line += L' ' + quote_argument(fs::path(a).wstring());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable_file(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = inheritable_file(out_path.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = inheritable_file(err_path.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    // Under Wine a process start fails now and then when the machine is busy (the program
    // exists and starts on the next try): try a few times before calling it a failure.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0)
            Sleep(200);
        // CreateProcessW may write into the command line, so it needs a mutable buffer and not
        // c_str(). The TRUE lets the child inherit the three handles.
        started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                 nullptr, folder.c_str(), &startup, &process);
    }
    // The child has its own copies by now. The parent's must go, whether or not the start
    // succeeded, because a handle opened without delete sharing would keep run_binary from
    // removing the files.
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    if (!started) {
        r.status = 127;
        return;
    }
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(TIME_LIMIT);
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 1);
        // TerminateProcess only asks for the end and returns at once; waiting makes sure the
        // process is gone before its output files are read and removed.
        WaitForSingleObject(process.hProcess, INFINITE);
        r.timed_out = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    r.status = static_cast<int>(code); // a crash shows as its exception code
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

#else

constexpr std::string_view SYSTEM_NAME = "posix";
constexpr std::string_view CONSOLE_LINE_END = "\n";

unsigned long process_id() {
    return static_cast<unsigned long>(getpid());
}

// The child changes to dir before it opens the output files and starts the program, so out_path,
// err_path and binary must be absolute; main makes the binary's path so.
void run_program(const std::string& binary, const fs::path& dir,
                 const std::vector<std::string>& args, const fs::path& out_path,
                 const fs::path& err_path, RunResult& r) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the buffers copied from
        // the parent, which would otherwise be written twice.
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + TIME_LIMIT;
    int wstatus = 0;
    // WNOHANG returns 0 while the child still runs, so this loop polls every 2 ms and can watch
    // the deadline, which a blocking wait could not.
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be reaped. Its status then shows SIGKILL, so a case
            // that timed out reports 128 + 9 = 137 as well.
            waitpid(pid, &wstatus, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(wstatus))
        r.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        r.status = 128 + WTERMSIG(wstatus);
}

#endif

// The console text the program writes for TEXT, which the cases give with "\n" line ends.
std::string console_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += CONSOLE_LINE_END;
        else
            out += c;
    }
    return out;
}

RunResult run_binary(const std::string& binary, const fs::path& dir,
                     const std::vector<std::string>& args) {
    // The captured text lies in the case's own folder and is removed before check_case looks at
    // the outputs. A case should not use these two names for files of its own.
    fs::path out_path = dir / ".stdout", err_path = dir / ".stderr";
    RunResult r;
    run_program(binary, dir, args, out_path, err_path, r);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    fs::remove(out_path);
    fs::remove(err_path);
    return r;
}

// Runs one case and returns its problems, an empty list meaning that it passed. It goes on after a
// mismatch, so one run shows everything that differs.
std::vector<std::string> check_case(const Case& c, const std::string& binary, const fs::path& dir) {
    std::vector<std::string> problems;
    for (const auto& f : c.files) {
        fs::path p = dir / f.name;
        // A name may contain folders, which are made here, so a "dir" line is needed only for a
        // folder that would otherwise be empty or missing.
        fs::create_directories(p.parent_path());
        if (f.is_dir) {
            fs::create_directories(p);
        } else {
            // The stream is a temporary that closes at the end of this statement, so the content
            // is on disk before the program starts. Binary mode keeps "\n" and "\r\n" as the case
            // gave them.
            std::ofstream(p, std::ios::binary) << f.content;
        }
    }
    RunResult r = run_binary(binary, dir, c.args);
    if (r.timed_out)
        problems.push_back("timed out");
    if (r.status != c.expected_status)
        problems.push_back("exit status " + std::to_string(r.status) + ", want " +
                           std::to_string(c.expected_status));
    if (r.out != console_text(c.expected_stdout))
        problems.push_back("stdout differs:\n--- want\n" + console_text(c.expected_stdout) +
                           "--- got\n" + r.out + "---");
    if (r.err != console_text(c.expected_stderr))
        problems.push_back("stderr differs:\n--- want\n" + console_text(c.expected_stderr) +
                           "--- got\n" + r.err + "---");
    for (const auto& o : c.outputs) {
        fs::path p = dir / o.name;
        bool exists = fs::exists(p);
        if (o.absent) {
            if (exists)
                problems.push_back(o.name + " exists, want it absent");
            continue;
        }
        if (!exists) {
            problems.push_back(o.name + " was not created");
            continue;
        }
        // Sparse expectations read only their windows: outputs may be huge sparse files.
        bool whole = o.same_as || (o.bytes && !o.bytes->sparse);
        std::string got = whole ? read_file(p) : "";
        // The size comes from the file system and not from got, which stays empty when the file is
        // not read as a whole.
        std::size_t got_size = fs::file_size(p);
        if (o.size && got_size != *o.size)
            problems.push_back(o.name + " is " + std::to_string(got_size) + " bytes, want " +
                               std::to_string(*o.size));
        if (o.same_as) {
            for (const auto& f : c.files)
                if (f.name == *o.same_as) {
                    std::string d = first_difference(f.content, got);
                    if (!d.empty())
                        problems.push_back(o.name + " differs from " + f.name + ": " + d);
                }
        }
        if (o.bytes) {
            if (!o.bytes->sparse) {
                std::string want = o.bytes->runs.empty() ? "" : o.bytes->runs[0].second;
                std::string d = first_difference(want, got);
                if (!d.empty())
                    problems.push_back(o.name + ": " + d);
            } else {
                // Only the listed windows are compared. The file's length and the bytes between
                // the windows go unchecked unless the case also gives a size. The offset inside
                // the message counts from the start of the window, hence the "at 0x" prefix.
                for (const auto& [offset, want] : o.bytes->runs) {
                    std::string part = read_window(p, offset, want.size());
                    std::string d = first_difference(want, part);
                    if (!d.empty()) {
                        std::ostringstream s;
                        s << o.name << " at 0x" << std::hex << offset << ": " << d;
                        problems.push_back(s.str());
                    }
                }
            }
        }
    }
    return problems;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: e2e_runner BINARY CASEFILE\n";
        return 2;
    }
    // The program is started from inside each case's folder, where a relative path would no longer
    // lead to it.
    std::string binary = fs::absolute(argv[1]).string();
    std::vector<Case> cases = parse_cases(argv[2]);
    // The process id and the case file's name keep apart runners that work at the same time, for
    // instance one per case file under a parallel test driver.
    fs::path root = fs::temp_directory_path() / ("quendrix-e2e-" + std::to_string(process_id()) +
                                                 "-" + fs::path(argv[2]).stem().string());
    std::size_t failed = 0, skipped = 0, index = 0;
    for (const auto& c : cases) {
        fs::path dir = root / std::to_string(index++);
        if (auto skip = c.skip_reasons.find(std::string(SYSTEM_NAME));
            skip != c.skip_reasons.end()) {
            ++skipped;
            std::cout << "SKIP " << argv[2] << ":" << c.line << ": " << c.title
                      << "\n    skipped on " << SYSTEM_NAME << ": " << skip->second << "\n";
            continue;
        }
        fs::create_directories(dir);
        std::vector<std::string> problems = check_case(c, binary, dir);
        if (problems.empty()) {
            // Passed cases are cleared at once, so that large outputs do not pile up. The folders
            // of failed cases go with the root at the end, which leaves the printed problems as
            // the record of a failure.
            fs::remove_all(dir);
            continue;
        }
        ++failed;
        std::cout << "FAIL " << argv[2] << ":" << c.line << ": " << c.title << "\n";
        for (const auto& p : problems)
            std::cout << "    " << p << "\n";
    }
    fs::remove_all(root);
    std::cout << (cases.size() - failed - skipped) << " passed, " << failed << " failed";
    if (skipped > 0)
        std::cout << ", " << skipped << " skipped on " << SYSTEM_NAME;
    std::cout << "\n";
    // A file without cases counts as a failure, so an empty case file cannot pass unnoticed.
    // Skipped cases do not: a file whose cases are all skipped returns 0.
    return failed == 0 && !cases.empty() ? 0 : 1;
}
