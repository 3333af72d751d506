/*
 * Turns a stream of small numbers into a RunPlan. run() settles the command line first, then calls
 * source() for the three assembler texts and bytes() for the two binary files; source() strings
 * together lines from statement(), whose operands come from expression(), reg() and name(). One
 * Generator serves the whole plan, so defined names, the count of open !IFs and the include
 * budgets carry over from one source to the next. Malformed forms are mixed in among the ordinary
 * ones, and damage() then alters some finished lines.
 */
#include "program_generator.h"

#include "encode/instruction_table.h"
#include "symbols/registers.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix::fuzz {

// Takes no byte when n is 0 or 1, since there is nothing to decide. Once the bytes are used up it
// returns 0 for good, so one_in() is true and a switch on below() takes case 0.
std::uint32_t ByteChooser::below(std::uint32_t n) {
    if (n <= 1 || next_ >= size_) {
        if (n > 1)
            next_ = size_;
        return 0;
    }
    std::uint32_t raw = data_[next_++];
    // One byte cannot span a range above 256, so a second one is joined as the low half: bytes
    // 0x12 and 0x34 give 0x1234 = 4660, and below(1000) returns 660. A first byte that was also
    // the last is used alone.
    if (n > 256 && next_ < size_)
        raw = (raw << 8) | data_[next_++];
    return raw % n;
}

// The budget counts calls, even those with n of 0 or 1, and only exhausted() looks at it. Numbers
// keep coming after it reaches 0, so a loop that must end with the budget has to test exhausted(),
// as source() does.
std::uint32_t RandomChooser::below(std::uint32_t n) {
    if (budget_ > 0)
        --budget_;
    // The distribution includes both bounds, hence n - 1; n = 0 is caught first because n - 1
    // would wrap to the largest value.
    return n <= 1 ? 0 : std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_);
}

namespace {

using namespace std::string_view_literals;

// Values at and around every limit that the statements check.
constexpr std::array BOUNDARY_VALUES = {
    "0"sv,           "1"sv,          "-1"sv,         "15"sv,         "16"sv,         "-16"sv,
    "-17"sv,         "31"sv,         "32"sv,         "127"sv,        "128"sv,        "-128"sv,
    "-129"sv,        "255"sv,        "256"sv,        "32767"sv,      "32768"sv,      "-32768"sv,
    "-32769"sv,      "65535"sv,      "65536"sv,      "-65536"sv,     "0x7FFFFFFF"sv, "0x80000000"sv,
    "-2147483648"sv, "2147483647"sv, "2147483648"sv, "4294967295"sv, "4294967296"sv, "0xFFFFFFFF"sv,
    "0FFFFH"sv,      "0X"sv,         "123456789H"sv, "0x1FFFFFF"sv,  "0x2000000"sv,  "-0x2000000"sv,
    "0x10000"sv,     "0x8000"sv,     "0x7FFF"sv,     "0FFH"sv,
};

// A small pool, so that separately drawn definitions and references often meet.
constexpr std::array NAMES = {"START"sv, "LOOP"sv, "DONE"sv, "DATA"sv,  "X"sv,   "Y"sv,
                              "COUNT"sv, "BIG"sv,  "far"sv,  "main"sv,  ".L1"sv, ".L2"sv,
                              ".loop"sv, "_tmp"sv, "A.B"sv,  "DEBUG"sv, "N1"sv,  "sp"sv};

constexpr std::array BAD_NAMES = {
    "1X"sv, "X-Y"sv, "$X"sv, ""sv, "A B"sv, "(X)"sv, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN"sv};

constexpr std::array OPERATORS = {"+"sv, "-"sv,  "*"sv,  "/"sv,  "&"sv,  "|"sv, "^"sv,
                                  "="sv, "<>"sv, "<="sv, ">="sv, "<<"sv, "<"sv, ">"sv};

constexpr std::array SYSTEM_NAMES = {"CHCW"sv,  "ADTRE"sv, "EIPC"sv, "EIPSW"sv, "FEPC"sv,
                                     "FEPSW"sv, "ECR"sv,   "PSW"sv,  "PIR"sv,   "TKCW"sv,
                                     "$psw"sv,  "ecr"sv,   "PSX"sv,  "R5"sv};

// Holds no newline, so neither quoted_text() nor damage() can split one statement into two lines.
constexpr std::array ODD_BYTES = {'\0', '\r', '\t', '"',  ';', ',', '(', ')',    '[',    ']',
                                  ':',  '$',  '#',  '\\', '-', '.', ' ', '\x7f', '\x80', '\xff'};

// Includes main.s itself, a directory, and missing.s, which run() never lays out. inc1.s stands
// twice and so is drawn 2 times in 8; a repeat in these tables is a weight.
constexpr std::array INCLUDE_NAMES = {"inc1.s"sv, "inc2.s"sv, "main.s"sv, "missing.s"sv,
                                      "folder"sv, "inc1.s"sv, "INC1.S"sv, ""sv};

constexpr std::array RAW_NAMES = {"raw.bin"sv,     "raw.bin"sv, "rom.bin"sv,
                                  "missing.bin"sv, "folder"sv,  "inc1.s"sv};

// An aggregate: generate_run() fills the fields by position, so a field added or moved here must
// be changed there too.
struct Generator {
    Chooser& choose;
    // Set by run() when it emits /H, before any source is written; seek_operand() depends on it.
    bool rom_mode = false;
    // !IFs emitted and not yet matched by an !ENDIF, counted across all three sources. Nothing
    // closes the remaining ones at the end of a file.
    int if_depth = 0;
    // Quoted !INCLUDE lines still allowed in the whole plan, not per file; this limits how far
    // sources can include one another.
    int includes_left = 3;
    int incraws_left = 10;
    // Also holds malformed names and repeats, since name() may return an earlier entry that is
    // then pushed again. A repeated name is drawn more often.
    std::vector<std::string> defined; // names defined so far, for later use

    // The span must not be empty: below(0) gives 0, and items[0] would then be read.
    template <typename T> const T& pick(std::span<const T> items) {
        return items[choose.below(static_cast<std::uint32_t>(items.size()))];
    }
    // Fixes the element type, so a std::array converts to the span by itself; the template cannot
    // deduce T from an array.
    std::string_view pick_sv(std::span<const std::string_view> items) { return pick(items); }

    // Returns all lower case 1 time in 4, each capital lowered at even odds 1 time in 4, and the
    // text unchanged otherwise. Only A to Z are touched and nothing is raised to upper case, so
    // digits and punctuation survive.
    std::string cased(std::string_view text) {
        std::string result(text);
        switch (choose.below(4)) {
        case 0:
            for (char& c : result)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            break;
        case 1:
            for (char& c : result)
                if (c >= 'A' && c <= 'Z' && choose.one_in(2))
                    c = static_cast<char>(c - 'A' + 'a');
            break;
        default:
            break;
        }
        return result;
    }

    // Half the calls reuse a defined name once there is one, in possibly different case, which
    // yields both valid references and duplicate definitions. The emptiness test must come first,
    // as there would be no element to index.
    std::string name() {
        if (!defined.empty() && choose.one_in(2))
            return cased(defined[choose.below(static_cast<std::uint32_t>(defined.size()))]);
        if (choose.one_in(12))
            return std::string(pick_sv(BAD_NAMES));
        // Only 40 such names exist, N0 to N39, so they too can collide with one another and with
        // N1 in NAMES.
        if (choose.one_in(4))
            return "N" + std::to_string(choose.below(40));
        return cased(pick_sv(NAMES));
    }

    // Three of the six cases fall to the boundary table, so half of all literals sit at a limit.
    std::string literal() {
        switch (choose.below(6)) {
        case 0:
            return std::to_string(choose.below(70000));
        case 1: {
            static constexpr char hex[] = "0123456789ABCDEF";
            std::string digits;
            // One to nine digits: nine can exceed 32 bits.
            for (std::uint32_t n = 1 + choose.below(9); n > 0; --n)
                digits += hex[choose.below(16)];
            // The H form gets a leading 0 so that it starts with a digit even when the first hex
            // digit is a letter: FF becomes 0xFF or 0FFH.
            return choose.one_in(2) ? "0x" + digits : "0" + digits + "H";
        }
        case 2:
            return std::to_string(choose.below(32));
        default:
            return cased(pick_sv(BOUNDARY_VALUES));
        }
    }

    // The minus may land on a literal that already has one, so -16 can become --16.
    std::string term() {
        std::string text = choose.one_in(3) ? name() : literal();
        if (choose.one_in(6))
            text = "-" + text;
        return text;
    }

    // Depth counts the nested calls. At depth 4 the switch is forced to case 0 without drawing a
    // number, so every branch ends in a term and the recursion stops. Case 0 is a leaf as well, so
    // a used-up ByteChooser gives the shortest expression.
    std::string expression(int depth = 0) {
        switch (depth > 3 ? 0 : choose.below(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return term();
        case 4:
        case 5:
        case 6: {
            std::string op(pick_sv(OPERATORS));
            std::string blank = choose.one_in(3) ? " " : "";
            return expression(depth + 1) + blank + op + blank + expression(depth + 1);
        }
        case 7:
            return "(" + expression(depth + 1) + ")";
        case 8: {
            // Long chains and deep nesting, around the limits of the evaluator's stores.
            std::uint32_t n = 6 + choose.below(6);
            std::string text;
            if (choose.one_in(2)) {
                // The operator goes before each term but the first, so n terms get n - 1
                // operators.
                for (std::uint32_t i = 0; i < n; ++i)
                    text += (i > 0 ? std::string(pick_sv(OPERATORS)) : "") + term();
            } else {
                text = std::string(n, '(') + term() + std::string(n, ')');
            }
            return text;
        }
        // Malformed shapes: a surplus closing parenthesis, an unclosed one, or two terms with no
        // operator between them.
        default: {
            if (choose.one_in(8))
                return expression(depth + 1) + ")"; // a fatal error, seldom
            if (choose.one_in(2))
                return "(" + expression(depth + 1); // never closed
            return term() + " " + term();
        }
        }
    }

    // Half the draws give R0 to R31. The rest give special names, the $ form, an arbitrary name
    // that may or may not be an alias made by !ALIAS, and near misses such as R32.
    std::string reg() {
        switch (choose.below(12)) {
        case 0:
            return cased("SP");
        case 1:
            return cased("GP");
        case 2:
            return cased("LP");
        case 3:
            return "$" + std::to_string(choose.below(32));
        case 4:
            return name();
        case 5:
            return choose.one_in(2) ? "R32" : (choose.one_in(2) ? "r" : " r1");
        default:
            return cased("R" + std::to_string(choose.below(32)));
        }
    }

    // One to six registers, never an empty list.
    std::string reg_list() {
        std::string list = reg();
        for (std::uint32_t n = choose.below(6); n > 0; --n)
            list += (choose.one_in(3) ? ", " : ",") + reg();
        return list;
    }

    // Uses the same two dotted names that statement() defines as labels, so these targets have a
    // fair chance of existing.
    std::string label_target() {
        if (choose.one_in(3))
            return "." + std::string(choose.one_in(2) ? "L1" : "LOOP");
        return name();
    }

    std::string quoted_text() {
        std::string text;
        for (std::uint32_t n = choose.below(12); n > 0; --n) {
            if (choose.one_in(4))
                text += ODD_BYTES[choose.below(ODD_BYTES.size())];
            else
                text += static_cast<char>('a' + choose.below(26));
        }
        // The caller adds the quotes, so one drawn from ODD_BYTES must go, or it would end the
        // string early and leave the closing quote to chance.
        std::erase(text, '"');
        return text;
    }

    // Picks a row of the instruction table and writes the operands its format class calls for, so
    // a row added with a known class is covered without a change here. A class with no case below
    // yields the bare mnemonic.
    std::string instruction() {
        std::span<const InstructionEntry> table = instruction_table();
        const InstructionEntry& row = table[choose.below(static_cast<std::uint32_t>(table.size()))];
        std::string word = cased(row.mnemonic);
        switch (row.format_class()) {
        case FMT_REG_OR_IMM5:
            return word + " " + (choose.one_in(2) ? reg() : expression()) + ", " + reg();
        case FMT_REG_REG:
        case FMT_EXT_REG_REG:
            return word + " " + reg() + ", " + reg();
        case FMT_NONE:
            // One time in ten an operand is added where the format takes none.
            return choose.one_in(10) ? word + " " + reg() : word;
        case FMT_BRANCH:
        case FMT_JUMP:
            return word + " " + label_target();
        case FMT_IMM16:
            return word + " " + expression() + ", " + reg() + ", " + reg();
        case FMT_LOAD:
            return word + " " + expression() + "[" + reg() + "], " + reg();
        case FMT_STORE:
            return word + " " + reg() + ", " + expression() + "[" + reg() + "]";
        case FMT_SETF:
        case FMT_EXT_REG:
            return word + " " + reg();
        }
        return word;
    }

    // Covers operand shapes that instruction() does not build: a register alone in brackets, a
    // system register name, and a single expression.
    std::string named_instruction() {
        switch (choose.below(5)) {
        case 0:
            return cased("JMP") + " " + (choose.one_in(2) ? "[" + reg() + "]" : reg());
        case 1:
            return cased("LDSR") + " " + reg() + ", " + std::string(pick_sv(SYSTEM_NAMES));
        case 2:
            return cased("STSR") + " " + std::string(pick_sv(SYSTEM_NAMES)) + ", " + reg();
        default:
            return cased("TRAP") + " " + expression();
        }
    }

    std::string data_list() {
        std::string list = expression();
        for (std::uint32_t n = choose.below(6); n > 0; --n)
            list += (choose.one_in(2) ? ", " : ",") + (choose.one_in(3) ? name() : expression());
        return list;
    }

    // In normal mode !SEEK pads the output, so the operand is a plain number of at most 8191,
    // which bounds the growth of each such line. With a template ROM it only moves the position,
    // so any expression may be used.
    std::string seek_operand() {
        if (rom_mode)
            return choose.one_in(2) ? expression() : literal();
        return std::to_string(choose.below(0x2000));
    }

    std::string directive() {
        switch (choose.below(22)) {
        case 0:
        case 1: {
            std::string n = name();
            // Recorded before the expression is drawn, so the value may refer to the very name
            // being defined.
            defined.push_back(n);
            return cased("!CONST") + " " + n + ", " + expression();
        }
        case 2:
            return cased("!ORG") + " " + expression();
        case 3:
            return cased("!SEEK") + " " + seek_operand();
        case 4:
        case 5: {
            static constexpr std::array words = {"!RB"sv, "!RH"sv, "!RW"sv};
            std::string n = name();
            defined.push_back(n);
            std::string text = cased(pick_sv(words)) + " " + n;
            return choose.one_in(2) ? text + ", " + expression() : text;
        }
        case 6:
            return cased("!RBASE") + " " + expression();
        case 7:
            return cased("!ALIAS") + " " + reg() + ", " + name();
        case 8:
            return cased("!UNALIAS") + " " + reg();
        case 9:
            return cased(choose.one_in(2) ? "!ERISKING" : "!ERISTETSU");
        case 10:
            return cased("?MOV") + " " + (choose.one_in(2) ? name() : expression()) + ", " + reg();
        case 11:
            return cased("?MOVEA") + " " + (choose.one_in(2) ? name() : expression()) + ", " +
                   reg() + ", " + reg();
        case 12:
            return cased("?ADD") + " " + expression() + ", " + reg();
        case 13:
            return cased("?ERISSETREG") + " " + expression() + ", " + reg();
        case 14:
            return cased("?ERISSETRRG") + " " + reg();
        case 15:
            return cased(choose.one_in(2) ? "?PUSH" : "?POP") + " " + reg_list();
        case 16:
        case 17: {
            static constexpr std::array words = {"?DB"sv, "?DH"sv, "?DW"sv};
            return cased(pick_sv(words)) + " " + data_list();
        }
        case 18: {
            static constexpr std::array words = {"?STRING"sv, "?CSTRING"sv, "?PSTRING"sv};
            std::string text = cased(pick_sv(words)) + " \"" + quoted_text();
            // One string in eight stays unclosed, and the tail below may follow it all the same.
            if (!choose.one_in(8))
                text += "\"";
            if (choose.one_in(4))
                text += ",0 ; after";
            return text;
        }
        case 19:
            if (includes_left > 0) {
                --includes_left;
                return cased("!INCLUDE") + " \"" + std::string(pick_sv(INCLUDE_NAMES)) + "\"";
            }
            // With the budget spent, the operand is written without quotes.
            return cased("!INCLUDE") + " inc1.s";
        case 20:
            if (incraws_left > 0) {
                --incraws_left;
                static constexpr std::array words = {"!INCRAW"sv,  "!INCRAWB"sv, "!INCRAWH"sv,
                                                     "!INCRAWW"sv, "!INCRAWX"sv, "!INCRAWBIG"sv};
                return cased(pick_sv(words)) + " \"" + std::string(pick_sv(RAW_NAMES)) + "\"";
            }
            // Stands in for the raw include once its budget is spent, so the line count is
            // unaffected.
            return "?DB 1";
        default: {
            // !IF and !ENDIF, mostly balanced.
            if (if_depth > 0 && choose.one_in(2)) {
                --if_depth;
                return cased("!ENDIF");
            }
            ++if_depth;
            switch (choose.below(8)) {
            case 0:
                return cased("!IF");
            case 1:
                return cased("!IF") + " 1, 2";
            case 2:
                return cased("!IF") + " 1, 2, 3, 4";
            default:
                return cased("!IF") + " " + expression();
            }
        }
        }
    }

    std::string garbage() {
        std::string text;
        switch (choose.below(4)) {
        case 0:
            for (std::uint32_t n = choose.below(40); n > 0; --n)
                text += static_cast<char>(choose.below(256));
            // A newline would turn one garbage line into several.
            std::erase(text, '\n');
            return text;
        case 1:
            return std::string(250 + choose.below(10), choose.one_in(2) ? ' ' : 'x');
        case 2:
            return cased("FOO") + " " + expression();
        default:
            return "MOV R1, R2, R3, R4";
        }
    }

    // Weights out of 16: labels 2, table instructions 4, named instructions 1, blank or comment 1,
    // garbage 1, and directives the remaining 7.
    std::string statement() {
        switch (choose.below(16)) {
        case 0:
        case 1: {
            std::string n =
                choose.one_in(3) ? "." + std::string(choose.one_in(2) ? "L1" : "LOOP") : name();
            defined.push_back(n);
            return n + ":" + (choose.one_in(6) ? " nop" : "");
        }
        case 2:
        case 3:
        case 4:
        case 5:
            return instruction();
        case 6:
            return named_instruction();
        case 7:
            return choose.one_in(2) ? "" : "; a comment";
        case 8:
            return garbage();
        default:
            return directive();
        }
    }

    // One nearly valid variant of a line: one character dropped, doubled or replaced.
    std::string damage(std::string line) {
        if (line.empty())
            return line;
        std::size_t at = choose.below(static_cast<std::uint32_t>(line.size()));
        switch (choose.below(3)) {
        case 0:
            line.erase(at, 1);
            break;
        case 1:
            line.insert(at, 1, line[at]);
            break;
        default:
            line[at] = ODD_BYTES[choose.below(ODD_BYTES.size())];
            break;
        }
        return line;
    }

    // Writes 1 to max_lines lines, but stops early when the choices run out; if they are gone on
    // entry, the text is empty. The line ending is chosen once for the whole file.
    std::string source(std::uint32_t max_lines) {
        std::string text;
        const bool crlf = choose.one_in(6);
        for (std::uint32_t n = 1 + choose.below(max_lines); n > 0 && !choose.exhausted(); --n) {
            std::string line = statement();
            bool is_seek =
                line.find("SEEK") != std::string::npos || line.find("seek") != std::string::npos;
            if (choose.one_in(8) && (rom_mode || !is_seek))
                line = damage(line);
            if (choose.one_in(8))
                line = std::string(1 + choose.below(3), choose.one_in(2) ? ' ' : '\t') + line;
            if (choose.one_in(10))
                line += " ; note";
            text += line;
            text += crlf ? "\r\n" : "\n";
        }
        // Removes one character only, so a file with CRLF endings is left with a lone carriage
        // return at its end.
        if (choose.one_in(6) && !text.empty())
            text.pop_back(); // no final newline
        return text;
    }

    // The length is 0 to max - 1 and is fixed before the content is drawn, so if a ByteChooser
    // runs dry midway the rest are zero bytes.
    std::string bytes(std::uint32_t max) {
        std::string text;
        for (std::uint32_t n = choose.below(max); n > 0; --n)
            text += static_cast<char>(choose.below(256));
        return text;
    }

    // With no input bytes at all, each choice is 0 and the result is the arguments missing.s,
    // /dev/full and /v, with every file empty.
    RunPlan run() {
        RunPlan plan;
        // The command line first: it decides whether !SEEK pads (normal mode) or seeks.
        std::string source_name = "main.s";
        switch (choose.below(24)) {
        case 0:
            source_name = "missing.s";
            break;
        case 1:
            source_name = "folder";
            break;
        default:
            break;
        }
        std::string output_name = "out.bin";
        // Several of these outputs name an input of the run (main.s, rom.bin, inc1.s), a
        // directory, or a path in a folder that is not laid out, to exercise the refusal and
        // failure paths.
        switch (choose.below(24)) {
        case 0:
            output_name = "/dev/full";
            break;
        case 1:
            output_name = "/dev/null";
            break;
        case 2:
            output_name = "main.s";
            break;
        case 3:
            output_name = "rom.bin";
            break;
        case 4:
            output_name = "nodir/out.bin";
            break;
        case 5:
            output_name = "inc1.s";
            break;
        case 6:
            output_name = "folder";
            break;
        default:
            break;
        }
        plan.args = {source_name, output_name};
        // Up to four switches, repeats allowed. The last case leaves /I without operands of its
        // own or adds a stray word.
        for (std::uint32_t n = choose.below(5); n > 0; --n) {
            switch (choose.below(9)) {
            case 0:
            case 1:
                plan.args.push_back(cased("/V"));
                break;
            case 2:
                plan.args.push_back(cased("/L"));
                break;
            case 3:
                plan.args.push_back(cased("/E"));
                plan.args.push_back(name());
                break;
            case 4:
                plan.args.push_back(cased("/I"));
                plan.args.push_back(name());
                plan.args.push_back(literal());
                break;
            case 5:
            case 6:
                plan.args.push_back(cased("/H"));
                plan.args.push_back(choose.one_in(6) ? "missing.bin" : "rom.bin");
                // Set even when the named ROM is missing.
                rom_mode = true;
                break;
            case 7:
                plan.args.push_back("/X");
                break;
            default:
                plan.args.push_back(choose.one_in(2) ? "/I" : "word");
                break;
            }
        }
        if (choose.one_in(4))
            plan.args.push_back(cased("/V"));

        // The order matters twice: main.s draws its choices first, so short inputs are spent
        // there, and format_run_input() leaves out the marker of main.s only when it is the first
        // file.
        plan.files.push_back({"main.s", source(200), false});
        plan.files.push_back({"inc1.s", source(30), false});
        plan.files.push_back({"inc2.s", source(30), false});
        plan.files.push_back({"rom.bin", bytes(choose.one_in(2) ? 64 : 2048), false});
        plan.files.push_back({"raw.bin", bytes(600), false});
        plan.files.push_back({"folder", "", true});
        return plan;
    }
};

} // namespace

// Builds a fresh Generator each time, so the plan depends on nothing but the choices.
RunPlan generate_run(Chooser& choose) {
    Generator generator{choose, false, 0, 3, 10, {}};
    return generator.run();
}

} // namespace quendrix::fuzz
