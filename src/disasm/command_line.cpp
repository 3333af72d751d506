/*
 * Turns the command line into a Settings value, reads the needed part of the file into memory,
 * checks each requested range against it, and streams the text that disassemble produces to a file
 * or to the caller's stream. Helpers report trouble by throwing Failure, which run_disassembler
 * turns into a message and exit status 1. In disassemble_file the order matters: options, ranges,
 * entries and the label list are dealt with before the output file is opened, because opening it
 * empties it.
 */
#include "disasm/command_line.h"

#include "core/input_file.h"
#include "core/messages.h"
#include "core/text.h"
#include "disasm/disassemble.h"
#include "disasm/identifier_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef QUENDRIX_VERSION
// Stands in when the build does not define the macro; only --version prints it.
#define QUENDRIX_VERSION "unknown"
#endif

namespace quendrix::disasm {
namespace {

// Nothing ties this text to parse_arguments, so an option added or renamed there has to be changed
// here too.
constexpr const char* HELP_TEXT =
    "Usage: quendrix-dis [options] FILE\n"
    "Disassembles a V810 binary image into QUENDRIX source that quendrix assembles\n"
    "back into the same bytes.\n"
    "\n"
    "Options:\n"
    "  --base ADDR           address of the file's first byte (default 0;\n"
    "                        0x07000000 for a Virtual Boy ROM)\n"
    "  --start OFFSET        first byte of the range (default 0)\n"
    "  --length N            bytes in the range (default: up to the end of the file)\n"
    "  --vb                  decode the Virtual Boy instructions (assemble with /V)\n"
    "  --data OFFSET:LENGTH  print these bytes of the file as data (repeatable)\n"
    "  --entry ADDR          follow the code from this address (repeatable)\n"
    "  --linear              decode every even address instead of following the code\n"
    "  --labels FILE         name addresses by the identifier list of quendrix /L\n"
    "  -o FILE               write the source to FILE (default: standard output)\n"
    "  --help                print this help and exit\n"
    "  --version             print the version and exit\n"
    "\n"
    "With --vb and a range that holds the end of the ROM, or with --entry, the code\n"
    "is found by following it from the vector slots and the entries; the rest is\n"
    "printed as data.\n"
    "\n"
    "Numbers are decimal, or hexadecimal with 0x. Offsets count from the file's\n"
    "first byte.\n";

// The range of 32-bit addresses: a longer range would give two bytes one address.
constexpr std::uint64_t MAX_RANGE = 0xFFFFFFFF;

// A failure with its message; `usage` adds the hint to --help.
struct Failure {
    std::string message;
    bool usage = false;
};

// A message of core/messages.h with its printf arguments.
std::string formatted(const char* format, ...) {
    // Formats twice: a pass without a buffer measures the text, then a second one writes it. The
    // first pass uses up `args`, so the second needs its own copy. The arguments must match the
    // format, and strings go in as C strings, never as std::string.
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A negative length, the sign of a formatting error, becomes an empty text instead of a huge
    // size.
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    // The extra 1 makes room for the terminating 0, which lands on the one the string already
    // keeps behind its characters.
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}
// A failure of the command line, which the hint to --help follows.
Failure usage_failure(std::string message) {
    return Failure{std::move(message), true};
}

// The optional members keep "not given" apart from a given value: without `length` the range runs
// to the end of the file, and without `output` the source goes to the caller's stream.
struct Settings {
    std::uint32_t base = 0;
    std::optional<std::uint64_t> start, length;
    bool vb = false;
    std::vector<ByteRange> data; // offsets in the file
    std::vector<std::uint32_t> entries;
    bool linear = false;
    std::optional<std::string> labels;
    std::optional<std::string> output;
    std::optional<std::string> input;
    bool help = false, version = false;
};

// A text for a message, with the characters that a terminal would act on replaced.
std::string printable_text(std::string_view text) {
    std::string shown(text);
    // The cast matters where char is signed: without it bytes from 0x80 up would be negative, fall
    // below 0x20 and turn into question marks, spoiling UTF-8 text.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return shown;
}

std::string hex_text(std::uint64_t value) {
    // The longest result is 0x, 16 digits and the terminating 0, 19 characters.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// A decimal number or 0x and hexadecimal digits, without sign; none when malformed or
// beyond 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view text) {
    unsigned base = 10;
    // Needs a digit after the prefix: a bare "0x" stays decimal and fails at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Without this an empty text, as in "--base=", would pass the loop and count as 0.
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        // One digit reader serves both bases; the comparison with `base` refuses an "a" in a
        // decimal number.
        const int hex = hex_digit_value(c);
        if (hex < 0 || static_cast<unsigned>(hex) >= base)
            return std::nullopt;
        const auto digit = static_cast<unsigned>(hex);
        // Tests for overflow before multiplying. At 1844674407370955161 in base 10, a further 5
        // gives exactly UINT64_MAX and passes, while for a 6 the quotient is one lower and the
        // number is refused.
        if (value > (UINT64_MAX - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

std::uint64_t number_of(std::string_view option, std::string_view text) {
    std::optional<std::uint64_t> value = parse_number(text);
    if (!value)
        throw usage_failure(formatted(msg::DIS_INVALID_NUMBER_FMT, std::string(text).c_str(),
                                      std::string(option).c_str()));
    return *value;
}

ByteRange data_range_of(std::string_view text) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        throw usage_failure(formatted(msg::DIS_DATA_FORM_FMT, std::string(text).c_str()));
    // "0x100:16" gives offset 256 and length 16. A second colon ends up in the length and fails
    // there as a number. Whether the range fits the file is decided in disassemble_file.
    ByteRange range{number_of("--data", text.substr(0, colon)),
                    number_of("--data", text.substr(colon + 1))};
    if (range.length == 0)
        throw usage_failure(formatted(msg::DIS_DATA_EMPTY_FMT, std::string(text).c_str()));
    return range;
}

// Options may come in any order. A repeated single-valued option overwrites the earlier one, while
// --data and --entry add up. --help and --version return at once, so nothing after them is looked
// at and no file is required.
Settings parse_arguments(int argc, char** argv) {
    Settings settings;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A lone "-" is too short to be an option and counts as the file name, as does everything
        // after "--".
        if (options_done || arg.size() < 2 || arg[0] != '-') {
            if (settings.input)
                throw usage_failure(formatted(msg::DIS_TWO_FILES_FMT, settings.input->c_str(),
                                              std::string(arg).c_str()));
            settings.input = std::string(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        // "--name VALUE", "--name=VALUE", "-o FILE" or "-oFILE".
        std::string_view name = arg;
        // An empty value differs from none: "--labels=" has an empty one and does not take the
        // next argument.
        std::optional<std::string_view> value;
        if (arg.starts_with("--")) {
            // Splits at the first equals sign, so a value may contain others.
            if (std::size_t equals = arg.find('='); equals != std::string_view::npos) {
                name = arg.substr(0, equals);
                value = arg.substr(equals + 1);
            }
        } else if (arg.starts_with("-o") && arg.size() > 2) {
            name = "-o";
            value = arg.substr(2);
        }
        auto flag = [&] {
            if (value)
                throw usage_failure(
                    formatted(msg::DIS_TAKES_NO_VALUE_FMT, std::string(name).c_str()));
        };
        // May advance `i`, so a branch must call it just once. The next argument is taken as it
        // stands, even with a leading dash: "-o --vb" names a file "--vb".
        auto value_of = [&]() -> std::string_view {
            if (value)
                return *value;
            if (i + 1 >= argc)
                throw usage_failure(formatted(msg::DIS_NEEDS_VALUE_FMT, std::string(name).c_str()));
            return argv[++i];
        };
        if (name == "--help") {
            flag();
            settings.help = true;
            return settings;
        } else if (name == "--version") {
            flag();
            settings.version = true;
            return settings;
        } else if (name == "--vb") {
            flag();
            settings.vb = true;
        } else if (name == "--base") {
            std::uint64_t base = number_of(name, value_of());
            // Tested before narrowing, which would turn 0x100000000 into 0.
            if (base > 0xFFFFFFFF)
                throw usage_failure(formatted(msg::DIS_BASE_TOO_LARGE_FMT, hex_text(base).c_str()));
            settings.base = static_cast<std::uint32_t>(base);
        } else if (name == "--start") {
            settings.start = number_of(name, value_of());
        } else if (name == "--length") {
            settings.length = number_of(name, value_of());
            // Later code takes start + length - 1 as the last offset, which needs at least one
            // byte.
            if (*settings.length == 0)
                throw usage_failure(msg::DIS_LENGTH_ZERO);
        } else if (name == "--data") {
            settings.data.push_back(data_range_of(value_of()));
        } else if (name == "--entry") {
            std::uint64_t entry = number_of(name, value_of());
            if (entry > 0xFFFFFFFF)
                throw usage_failure(
                    formatted(msg::DIS_ENTRY_TOO_LARGE_FMT, hex_text(entry).c_str()));
            settings.entries.push_back(static_cast<std::uint32_t>(entry));
        } else if (name == "--linear") {
            flag();
            settings.linear = true;
        } else if (name == "--labels") {
            settings.labels = std::string(value_of());
        } else if (name == "-o") {
            settings.output = std::string(value_of());
        } else {
            throw usage_failure(formatted(msg::DIS_UNKNOWN_OPTION_FMT, std::string(arg).c_str()));
        }
    }
    if (!settings.input)
        throw usage_failure(msg::DIS_NO_FILE);
    // Tested after the loop, so the two options exclude each other in either order.
    if (settings.linear && !settings.entries.empty())
        throw usage_failure(msg::DIS_LINEAR_AND_ENTRY);
    return settings;
}

// A wrapped sum would make the read limit tiny, so it stops at UINT64_MAX instead.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// Call it right after the failure, before another library call can change errno.
const char* system_message() {
    return std::strerror(errno);
}

// The bytes of the file from its start up to `limit` (or to its end).
std::vector<std::uint8_t> read_file(const std::string& name, std::uint64_t limit) {
    // With an error code the query does not throw: a name that does not exist gives false and goes
    // on to the open, which reports it.
    std::error_code error;
    if (std::filesystem::is_directory(name, error))
        throw Failure{formatted(msg::DIS_IS_DIRECTORY_FMT, name.c_str())};
    // Keeps a stale error out of the message should the open fail without setting errno.
    errno = 0;
    std::unique_ptr<InputFile> file = InputFile::open(name.c_str());
    if (!file)
        throw Failure{formatted(msg::DIS_CANT_OPEN_FMT, name.c_str(), system_message())};
    std::vector<std::uint8_t> bytes;
    if (std::optional<std::uint64_t> size = file->regular_size())
        bytes.reserve(static_cast<std::size_t>(std::min(*size, limit)));
    constexpr std::size_t BLOCK = 1 << 20;
    // Grows the buffer by up to 1 MiB, reads into the new part and cuts off what was not filled. A
    // short read goes on; only a read of nothing ends the loop early.
    while (bytes.size() < limit) {
        std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK, limit - bytes.size()));
        std::size_t had = bytes.size();
        bytes.resize(had + want);
        std::size_t got = file->read(bytes.data() + had, want);
        bytes.resize(had + got);
        if (got == 0)
            break;
    }
    // A read of nothing can mean the end or an error, so this is asked after the loop.
    if (file->read_failed())
        throw Failure{formatted(msg::DIS_CANT_READ_FMT, name.c_str(), system_message())};
    return bytes;
}

// The names of the identifier list in the file `name`.
std::vector<ListedName> read_labels(const std::string& name) {
    constexpr std::uint64_t MAX_LIST = 64 << 20; // far more than any program defines
    // One byte more than allowed tells a list of exactly MAX_LIST bytes, which is accepted, from a
    // longer one.
    std::vector<std::uint8_t> bytes = read_file(name, MAX_LIST + 1);
    if (bytes.size() > MAX_LIST)
        throw Failure{formatted(msg::DIS_LABELS_TOO_LARGE_FMT, name.c_str())};
    IdentifierList list = read_identifier_list(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (list.bad_line != 0)
        throw Failure{formatted(list.twice ? msg::DIS_LABELS_TWICE_FMT : msg::DIS_LABELS_LINE_FMT,
                                name.c_str(), list.bad_line,
                                printable_text(list.bad_text).c_str())};
    // A member of a local is not moved by a plain return; without std::move the names would be
    // copied.
    return std::move(list.names);
}

int disassemble_file(const Settings& settings, std::FILE* out) {
    const std::string& name = *settings.input;
    const std::uint64_t start = settings.start.value_or(0);
    // Read one byte beyond everything the options name, and no further: that tells whether
    // the file is long enough, and a device without an end is not read forever.
    std::uint64_t limit = saturating_add(start, settings.length.value_or(MAX_RANGE));
    // With --start 0x10 --length 0x20 --data 0x100:4 the limit grows from 0x30 to 0x104, and the
    // extra byte makes it 0x105.
    for (const ByteRange& range : settings.data)
        limit = std::max(limit, saturating_add(range.offset, range.length));
    limit = saturating_add(limit, 1);
    std::vector<std::uint8_t> bytes = read_file(name, limit);
    // The count of bytes read, which is less than the file's size when `limit` cut the reading
    // short. The messages below that print it arise only when the file ended before the limit, so
    // there it is the true size.
    const std::uint64_t size = bytes.size();

    if (size == 0)
        throw Failure{formatted(msg::DIS_EMPTY_FMT, name.c_str())};
    if (start >= size)
        throw Failure{formatted(msg::DIS_START_OUTSIDE_FMT, hex_text(start).c_str(), name.c_str(),
                                static_cast<unsigned long long>(size))};
    const std::uint64_t length = settings.length.value_or(size - start);
    // `start` is below `size` here, so the subtraction cannot wrap as a sum with a huge length
    // could.
    if (length > size - start)
        throw Failure{formatted(msg::DIS_RANGE_PAST_END_FMT, hex_text(start).c_str(),
                                hex_text(start + length - 1).c_str(), name.c_str(),
                                static_cast<unsigned long long>(size))};
    // Without --length the limit lets through one byte more than MAX_RANGE from `start`, which is
    // how a longer file gets here.
    if (length > MAX_RANGE)
        throw Failure{msg::DIS_RANGE_TOO_LONG};
    DisassemblyOptions options;
    // Addresses wrap at 32 bits: base 0x07000000 with start 0x100 gives 0x07000100, base
    // 0xFFFFFFF0 with start 0x20 gives 0x10.
    options.address = settings.base + static_cast<std::uint32_t>(start);
    options.vb = settings.vb;
    for (const ByteRange& range : settings.data) {
        // The offset is tested first so that the subtraction cannot wrap; passing both tests also
        // keeps offset + length below from overflowing.
        if (range.offset >= size || range.length > size - range.offset)
            throw Failure{formatted(msg::DIS_DATA_PAST_END_FMT, hex_text(range.offset).c_str(),
                                    hex_text(range.length).c_str(), name.c_str(),
                                    static_cast<unsigned long long>(size))};
        // Counted from the range's first byte; the part outside the range is dropped.
        std::uint64_t begin = std::max(range.offset, start);
        // With start 0x100 and length 0x80, data at 0xF0 of length 0x20 is cut to 0x100 up to
        // 0x110 and stored as offset 0, length 0x10.
        std::uint64_t end = std::min(range.offset + range.length, start + length);
        if (begin < end)
            options.data.push_back({begin - start, end - begin});
    }
    options.origin = name + ", offsets " + hex_text(start) + " to " + hex_text(start + length - 1);
    options.linear = settings.linear;
    options.entries = settings.entries;
    options.file_size = size;
    options.file_offset = start;
    // Built from the options set so far, and used here to refuse a bad entry before any output is
    // opened.
    const RangeLayout layout = range_layout(static_cast<std::size_t>(length), options);
    for (std::uint32_t entry : settings.entries) {
        // V810 instructions stand at even addresses.
        if ((entry & 1) != 0)
            throw Failure{formatted(msg::DIS_ENTRY_ODD_FMT, hex_text(entry).c_str())};
        // Entries are addresses, unlike the file offsets of --start and --data, so the map has to
        // translate them.
        if (!layout.map.offset_of(entry))
            throw Failure{formatted(
                msg::DIS_ENTRY_OUTSIDE_FMT, hex_text(entry).c_str(),
                hex_text(options.address).c_str(),
                hex_text(static_cast<std::uint32_t>(options.address + (length - 1))).c_str())};
    }
    if (settings.labels)
        options.names = read_labels(*settings.labels);

    std::FILE* target = out;
    std::string target_name = msg::DIS_STANDARD_OUTPUT;
    if (settings.output) {
        // Has to come before fopen, whose "wb" would empty the input file; the same goes for the
        // label list below.
        if (same_existing_file(*settings.output, name))
            throw Failure{formatted(msg::DIS_OUTPUT_IS_INPUT_FMT, settings.output->c_str())};
        if (settings.labels && same_existing_file(*settings.output, *settings.labels))
            throw Failure{formatted(msg::DIS_OUTPUT_IS_LABELS_FMT, settings.output->c_str())};
        // Binary mode keeps line ends as they are written on every platform.
        target = std::fopen(settings.output->c_str(), "wb");
        if (target == nullptr)
            throw Failure{
                formatted(msg::DIS_CANT_CREATE_FMT, settings.output->c_str(), system_message())};
        target_name = *settings.output;
    }
    std::span<const std::uint8_t> range(bytes.data() + start, static_cast<std::size_t>(length));
    // The callback returns false when a piece was not written whole.
    bool written = disassemble(range, options, [&](std::string_view piece) {
        return std::fwrite(piece.data(), 1, piece.size(), target) == piece.size();
    });
    // Flushes even after a failed write, since `written` stands last. Buffered text may fail only
    // now, for example on a full disk.
    written = std::fflush(target) == 0 && written;
    // Kept because fclose may change errno before the message is made.
    int write_errno = errno;
    // Closes only a file opened here; `out` belongs to the caller.
    if (target != out)
        written = std::fclose(target) == 0 && written;
    if (!written) {
        errno = write_errno;
        throw Failure{formatted(msg::DIS_WRITE_FAILED_FMT, target_name.c_str(), system_message())};
    }
    return 0;
}

} // namespace

int run_disassembler(int argc, char** argv, std::FILE* out, std::FILE* err) {
    try {
        Settings settings = parse_arguments(argc, argv);
        // Help and version settings may hold no input file, which disassemble_file dereferences,
        // so both are handled first.
        if (settings.help) {
            std::fputs(HELP_TEXT, out);
            return 0;
        }
        if (settings.version) {
            std::fprintf(out, msg::DIS_VERSION_FMT, QUENDRIX_VERSION);
            return 0;
        }
        return disassemble_file(settings, out);
    } catch (const Failure& failure) {
        // The message goes in as an argument, so a percent sign in a file name is printed as it
        // is.
        std::fprintf(err, msg::DIS_MESSAGE_FMT, failure.message.c_str());
        if (failure.usage)
            std::fputs(msg::DIS_TRY_HELP, err);
    } catch (const std::bad_alloc&) {
        // Uses fixed texts only, since building a string could run out of memory again.
        std::fprintf(err, msg::DIS_MESSAGE_FMT, msg::DIS_OUT_OF_MEMORY);
    }
    return 1;
}

} // namespace quendrix::disasm
