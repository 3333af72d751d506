// Writes the sources of one benchmark shape into a folder.
//
//   quendrix_bench_gen SHAPE COUNT FOLDER
//
// The main source is FOLDER/main.s; the peer's version of the program shape is
// FOLDER/peer.s (with its own included files). On standard output the generator prints
// one line "lines=N bytes=B" with the totals of the files this assembler reads. Every
// shape is deterministic: the same arguments always give the same files.

#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
  public:
    // The seed is the whole state, so two generators with the same seed give the same sequence.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Steps the state by a fixed constant and mixes a copy of it. The state itself takes only the
    // addition, with unsigned wrap at 64 bits. Changing a constant or a shift changes the content
    // of the shapes that draw from it.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from 0 to bound - 1.
    unsigned below(unsigned bound) { return static_cast<unsigned>(next() % bound); }
    // Both ends can come up: between(4, 12) adds below(9), 0 to 8, to 4. `high` must not be less
    // than `low`; with high = low - 1 the bound would be 0 and `below` would divide by zero.
    int between(int low, int high) {
        return low + static_cast<int>(below(static_cast<unsigned>(high - low + 1)));
    }

  private:
    std::uint64_t state_;
};

// One generated source file; counts its lines and bytes.
class SourceFile {
  public:
    // Creates the file or empties an old one of that name. The folder must exist already, since
    // fopen makes none; a failed open ends the program with status 2.
    SourceFile(const std::string& folder, const std::string& name) : name_(name) {
        std::string path = folder + "/" + name;
        // Binary mode writes "\n" as one byte on every platform, which the byte count in `line`
        // relies on.
        file_ = std::fopen(path.c_str(), "wb");
        if (file_ == nullptr) {
            std::perror(path.c_str());
            std::exit(2);
        }
        // A buffer of 1 MiB. setvbuf must come after the open and before the first output on the
        // stream.
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    }
    // Closing also flushes the buffer, so the file is complete on disk only once the object's
    // scope has ended.
    ~SourceFile() { std::fclose(file_); }
    // A copy would share the FILE pointer, and both destructors would close it.
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // Adds the newline itself, so a format must not hold one, or the line count falls behind. The
    // attribute has the compiler check the arguments; the format is number 2 because `this` counts
    // as 1.
    [[gnu::format(printf, 2, 3)]] void line(const char* format, ...) {
        va_list args;
        va_start(args, format);
        int length = std::vfprintf(file_, format, args);
        va_end(args);
        std::fputc('\n', file_);
        // vfprintf returns the length without the newline, hence the 1 added.
        bytes_ += static_cast<std::uint64_t>(length) + 1;
        ++lines_;
    }
    const std::string& name() const { return name_; }
    std::uint64_t lines() const { return lines_; }
    std::uint64_t bytes() const { return bytes_; }

  private:
    std::string name_;
    std::FILE* file_;
    std::uint64_t lines_ = 0;
    std::uint64_t bytes_ = 0;
};

struct Totals {
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;
    // Copies the counters as they stand now, so call it after the file's last line.
    void add(const SourceFile& file) {
        lines += file.lines();
        bytes += file.bytes();
    }
};

// ---------------------------------------------------------------------------------------
// The realistic program, written twice: for this assembler and for the peer (MIPS).
// Both versions come from the same random choices, statement for statement.

constexpr int PROGRAM_PARTS = 4;
constexpr int CONSTANT_EVERY = 16; // functions between two !CONST definitions

// A pair of writers, one per dialect; every statement goes to both.
struct Dialects {
    // Not owned: the files belong to the caller and must outlive the calls that use the pair.
    SourceFile* ours;
    SourceFile* peer;
};

// Working registers, the same choice in both dialects.
constexpr const char* OUR_REGISTERS[] = {"r6", "r7", "r8", "r9", "r10", "r11", "r12", "r13"};
// Paired with OUR_REGISTERS by index: r6 is $8, r7 is $9, r8 is $10. The fixed statements in
// `write_function` spell out the same pairs, and both arrays need the eight entries that below(8)
// can pick.
constexpr const char* PEER_REGISTERS[] = {"$8", "$9", "$10", "$11", "$12", "$13", "$14", "$15"};

// Writes both versions side by side. The function counter and the random state run on from one
// part to the next, which keeps label names unique in the whole program. Use an object for one
// `write` only: a second would go on from the old function number, while the constants start again
// at C_0.
class ProgramWriter {
  public:
    ProgramWriter(const std::string& folder, std::uint64_t lines)
        : folder_(folder), target_(lines) {}

    Totals write() {
        Totals totals = write_definitions();
        // Sets 16 lines aside for what lies outside the parts: 4 in defs.inc and 10 in main.s. A
        // target of 1000 gives (1000 - 16) / 4 = 246 lines a part. The test keeps the unsigned
        // subtraction from wrapping for a target below 16.
        const std::uint64_t per_part = target_ > 16 ? (target_ - 16) / PROGRAM_PARTS : 1;
        for (int part = 1; part <= PROGRAM_PARTS; ++part) {
            SourceFile ours(folder_, "part" + std::to_string(part) + ".s");
            SourceFile peer(folder_, "peer_part" + std::to_string(part) + ".s");
            // The limit is tested between functions, so a part ends with a whole function and may
            // run past it. Only our lines count; the peer's part gets the same functions, whatever
            // its own length.
            while (ours.lines() < per_part)
                write_function({&ours, &peer});
            totals.add(ours);
        }
        // The main file comes last: its tail defines the names that the last functions
        // refer to ahead of themselves.
        SourceFile ours(folder_, "main.s"), peer(folder_, "peer.s");
        ours.line("; benchmark program: %" PRIu64 " lines in %d parts", target_, PROGRAM_PARTS);
        peer.line("# benchmark program: %" PRIu64 " lines in %d parts", target_, PROGRAM_PARTS);
        // The definitions go in before the parts, which use DEBUG, VERSION, C_0 and, in the peer's
        // version, the PUSH and POP macros.
        ours.line("        !INCLUDE \"defs.inc\"");
        peer.line("        .include \"peer_defs.inc\"");
        for (int part = 1; part <= PROGRAM_PARTS; ++part) {
            ours.line("        !INCLUDE \"part%d.s\"", part);
            peer.line("        .include \"peer_part%d.s\"", part);
        }
        write_tail({&ours, &peer});
        totals.add(ours);
        return totals;
    }

  private:
    Totals write_definitions() {
        Totals totals;
        SourceFile ours(folder_, "defs.inc"), peer(folder_, "peer_defs.inc");
        Dialects d{&ours, &peer};
        // Stops the MIPS assembler from moving instructions or adding a nop to fill the delay
        // slots after branches.
        peer.line("        .set noreorder");
        // One macro pair for each length of register list that `write_function` picks. They move
        // the stack pointer by 4 bytes a register: PUSH3 takes 12 off and POP3 adds them back.
        for (int n = 2; n <= 3; ++n) {
            const char* args = n == 2 ? "a, b" : "a, b, c";
            peer.line("        .macro PUSH%d %s", n, args);
            peer.line("        addiu $sp, $sp, -%d", 4 * n);
            peer.line("        .endm");
            peer.line("        .macro POP%d %s", n, args);
            peer.line("        addiu $sp, $sp, %d", 4 * n);
            peer.line("        .endm");
        }
        d.ours->line("; constants of the benchmark program");
        d.peer->line("# constants of the benchmark program");
        // With DEBUG at 0 the !IF DEBUG blocks of the functions drop out, and with VERSION at 3
        // the VERSION>=2 blocks stay in. C_0 starts the chain of constants that `write_function`
        // continues.
        d.ours->line("        !CONST DEBUG, 0");
        d.peer->line("        .set DEBUG, 0");
        d.ours->line("        !CONST VERSION, 3");
        d.peer->line("        .set VERSION, 3");
        d.ours->line("        !CONST C_0, 1");
        d.peer->line("        .set C_0, 1");
        totals.add(ours);
        return totals;
    }

    // Writes one function and its data block.
    void write_function(Dialects d) {
        const int n = function_++;
        // Each new constant builds on the one before: function 16 defines C_1 as (1+1*4)&4095 = 5,
        // function 32 defines C_2 as (5+2*4)&4095 = 13. Function 0 is left out because C_0 is in
        // the definitions. The mask keeps the values within 0 to 4095.
        if (n % CONSTANT_EVERY == 0 && n > 0) {
            int c = n / CONSTANT_EVERY;
            d.ours->line("        !CONST C_%d, (C_%d+%d*4)&4095", c, c - 1, c % 97);
            d.peer->line("        .set C_%d, (C_%d+%d*4)&4095", c, c - 1, c % 97);
        }
        // The newest constant defined so far: 0 for functions 0 to 15, 1 for 16 to 31.
        const int constant = n / CONSTANT_EVERY;
        d.ours->line("FUNC_%d:", n);
        d.peer->line("FUNC_%d:", n);

        // Each random choice is drawn once, stored and then written to both files. A draw made
        // separately for each dialect would let the two programs drift apart.
        const bool three = random_.below(2) == 0;
        std::string our_list = three ? "r6, r7, lp" : "r6, lp";
        std::string peer_list = three ? "$8, $9, $31" : "$8, $31";
        d.ours->line("        ?PUSH %s", our_list.c_str());
        d.peer->line("        PUSH%d %s", three ? 3 : 2, peer_list.c_str());

        // Setting bits 0 and 16 makes both 16-bit halves nonzero: 0x12340000 becomes 0x12350001.
        // With a zero half, a single MIPS instruction could load the value.
        std::uint32_t big = static_cast<std::uint32_t>(random_.next()) | 0x00010001u;
        d.ours->line("        ?MOV 0x%08" PRIX32 ", r6", big);
        d.peer->line("        li $8, 0x%08" PRIX32, big);
        d.ours->line("        ?mov DATA_%d, r7", n);
        d.peer->line("        la $9, DATA_%d", n);
        // Our local labels belong to the global label above them, so every function can reuse
        // `.loop` and `.done`. The peer's names carry the function number, as a repeated label
        // would be a duplicate definition there.
        d.ours->line(".loop:");
        d.peer->line(".LFUNC_%d.loop:", n);

        const int body = random_.between(4, 12);
        for (int i = 0; i < body; ++i)
            write_body_statement(d, constant);

        // Our branches test the condition flags that the statements before them leave. MIPS has no
        // such flags, so the peer's branches name two registers to compare.
        d.ours->line("        bne .loop");
        d.peer->line("        bne $8, $9, .LFUNC_%d.loop", n);
        d.ours->line("        be .done");
        d.peer->line("        beq $8, $9, .LFUNC_%d.done", n);
        d.ours->line("        ?bnz FUNC_%d", n + 2);
        d.peer->line("        bne $10, $11, FUNC_%d", n + 2);
        // n is at least 3 here, so FUNC_(n - 3) exists; function 3 branches to FUNC_0.
        if (n % 4 == 3) { // a long branch back, short or long as the distance decides
            d.ours->line("        ?bge FUNC_%d", n - 3);
            d.peer->line("        bgez $12, FUNC_%d", n - 3);
        }
        d.ours->line("        jal FUNC_%d", n + 1);
        d.peer->line("        jal FUNC_%d", n + 1);
        d.ours->line("        jr .done");
        d.peer->line("        j .LFUNC_%d.done", n);
        d.ours->line(".done:");
        d.peer->line(".LFUNC_%d.done:", n);
        // Functions 0, 8, 16 and so on get the block that is skipped, functions 4, 12, 20 and so
        // on the one that is assembled; the others get neither.
        if (n % 8 == 0) {
            d.ours->line("        !IF DEBUG");
            d.peer->line("        .if DEBUG");
            d.ours->line("        trap 5 ; debug hook");
            d.peer->line("        break 5 # debug hook");
            d.ours->line("        !ENDIF");
            d.peer->line("        .endif");
        } else if (n % 8 == 4) {
            d.ours->line("        !IF VERSION>=2");
            d.peer->line("        .if VERSION>=2");
            d.ours->line("        add 1, r8");
            d.peer->line("        addiu $10, $10, 1");
            d.ours->line("        !ENDIF");
            d.peer->line("        .endif");
        }
        d.ours->line("        ?POP %s", our_list.c_str());
        d.peer->line("        POP%d %s", three ? 3 : 2, peer_list.c_str());
        d.ours->line("        jmp [lp]");
        d.peer->line("        jr $31");
        d.ours->line("DATA_%d:", n);
        d.peer->line("DATA_%d:", n);
        // DATA_(n + 1) belongs to the next function, or to the tail after the last one.
        d.ours->line("        ?DW FUNC_%d, DATA_%d, C_%d", n, n + 1, constant);
        d.peer->line("        .word FUNC_%d, DATA_%d, C_%d", n, n + 1, constant);
        // Below 200, so that b + 2 is at most 201 and still fits a byte.
        unsigned b = random_.below(200);
        d.ours->line("        ?DB %u, %u, %u, 0FFH", b, b + 1, b + 2);
        d.peer->line("        .byte %u, %u, %u, 0xFF", b, b + 1, b + 2);
    }

    void write_body_statement(Dialects d, int constant) {
        // Drawn before the switch, even for kinds that use only one of them or none. `b` is the
        // destination in both dialects, save in the store, where it holds the value, and in the
        // compare. The two may be the same register.
        const unsigned a = random_.below(8), b = random_.below(8);
        const char *ra = OUR_REGISTERS[a], *rb = OUR_REGISTERS[b];
        const char *pa = PEER_REGISTERS[a], *pb = PEER_REGISTERS[b];
        static constexpr const char* OUR_ALU[] = {"add", "sub", "and", "or", "xor"};
        // Same order as OUR_ALU, since one index picks from both. On MIPS the plain add and sub
        // trap on signed overflow; addu and subu wrap.
        static constexpr const char* PEER_ALU[] = {"addu", "subu", "and", "or", "xor"};
        // Twelve equally likely numbers: the register operations take two of them, each other kind
        // one.
        switch (random_.below(12)) {
        case 0:
        case 1: {
            unsigned op = random_.below(5);
            // Our operands end with the destination, the peer's begin with it, and the peer names
            // it twice. With a = 0, b = 1 and op = 1 the lines are "sub r6, r7" and "subu $9, $9,
            // $8".
            d.ours->line("        %s %s, %s", OUR_ALU[op], ra, rb);
            d.peer->line("        %s %s, %s, %s", PEER_ALU[op], pb, pb, pa);
            break;
        }
        case 2: {
            // The range of a signed five-bit number.
            int imm = random_.between(-16, 15);
            d.ours->line("        add %d, %s", imm, rb);
            d.peer->line("        addiu %s, %s, %d", pb, pb, imm);
            break;
        }
        case 3: {
            int shift = random_.between(1, 31);
            d.ours->line("        shl %d, %s", shift, rb);
            d.peer->line("        sll %s, %s, %d", pb, pb, shift);
            break;
        }
        case 4: {
            // Stays within a signed 16-bit immediate, as addiu needs.
            int imm = random_.between(-30000, 30000);
            d.ours->line("        movea %d, %s, %s", imm, ra, rb);
            d.peer->line("        addiu %s, %s, %d", pb, pa, imm);
            break;
        }
        case 5: {
            // The full unsigned 16-bit range; ori extends its immediate with zeros.
            unsigned imm = random_.below(65536);
            d.ours->line("        ori 0x%04X, %s, %s", imm, ra, rb);
            d.peer->line("        ori %s, %s, 0x%04X", pb, pa, imm);
            break;
        }
        case 6: {
            // A multiple of 4 from -256 to 256, to suit a word access. The halfword load below
            // uses multiples of 2 from 0 to 200.
            int disp = 4 * random_.between(-64, 64);
            d.ours->line("        ld.w %d[%s], %s", disp, ra, rb);
            d.peer->line("        lw %s, %d(%s)", pb, disp, pa);
            break;
        }
        case 7: {
            int disp = 4 * random_.between(-64, 64);
            d.ours->line("        st.w %s, %d[%s]", rb, disp, ra);
            d.peer->line("        sw %s, %d(%s)", pb, disp, pa);
            break;
        }
        case 8: {
            int disp = 2 * random_.between(0, 100);
            d.ours->line("        LD.H %d[%s], %s ; halfword", disp, ra, rb);
            d.peer->line("        lh %s, %d(%s) # halfword", pb, disp, pa);
            break;
        }
        case 9:
            // r0 and $0 read as zero, so this loads the expression's value. As constants are at
            // most 4095, it is at most 16381 and fits a signed 16-bit immediate.
            d.ours->line("        movea C_%d*4+1, r0, %s", constant, rb);
            d.peer->line("        addiu %s, $0, C_%d*4+1", pb, constant);
            break;
        case 10:
            d.ours->line("        cmp %s, %s", ra, rb);
            // The peer's result goes to $24, which is not among the working registers, so the
            // compare changes none of them, just as cmp only sets flags.
            d.peer->line("        sltu $24, %s, %s", pa, pb);
            break;
        default:
            d.ours->line("        ; scratch work");
            d.peer->line("        # scratch work");
            d.ours->line("        nop");
            d.peer->line("        nop");
            break;
        }
    }

    // The names that the last functions refer to ahead of themselves.
    void write_tail(Dialects d) {
        // After a last function 9, `function_` is 10. Function 9 refers to FUNC_10, FUNC_11 and
        // DATA_10, and function 8 to FUNC_10, so these three labels close every open reference.
        d.ours->line("FUNC_%d:", function_);
        d.peer->line("FUNC_%d:", function_);
        d.ours->line("FUNC_%d:", function_ + 1);
        d.peer->line("FUNC_%d:", function_ + 1);
        d.ours->line("DATA_%d:", function_);
        d.peer->line("DATA_%d:", function_);
        d.ours->line("        halt");
        d.peer->line("        wait");
    }

    std::string folder_;
    std::uint64_t target_;
    // The fixed seed makes the program depend on the target alone.
    Random random_{0x51ED2710ull};
    // Number of the next function, and so also how many have been written.
    int function_ = 0;
};

// ---------------------------------------------------------------------------------------
// Scaling shapes: one property of the input pushed far.

// A label name of varying length and spelling, unique per number.
std::string label_name(std::uint64_t n) {
    static constexpr const char* STEMS[] = {
        "L", "LOOP_", "PLAYER_STATE_", "SPRITE_TABLE_ENTRY_", "HANDLE_", "VECTOR_"};
    // Scatters neighbouring numbers over 32 bits, so that the names differ early on. Uniqueness
    // comes from the plain number at the end: 0 gives "L0_0", 1 gives "LOOP_9E3779B1_1".
    std::uint64_t scrambled = (n * 0x9E3779B1ull) & 0xFFFFFFFFull;
    // Room enough: 8 hexadecimal digits, "_", at most 20 decimal digits and the final zero make
    // 30.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%" PRIX64 "_%" PRIu64, scrambled, n);
    return std::string(STEMS[n % 6]) + digits;
}

// Writes two lines per label. The reference picks a number from 0 to n, so it names a label
// already defined, possibly the one just above it.
Totals write_labels(const std::string& folder, std::uint64_t count) {
    SourceFile file(folder, "main.s");
    Random random(7);
    for (std::uint64_t n = 0; n < count; ++n) {
        file.line("%s:", label_name(n).c_str());
        file.line("        ?DW %s", label_name(random.next() % (n + 1)).c_str());
    }
    Totals totals;
    totals.add(file);
    return totals;
}

// count forward references of one kind, in groups of 16 that share a target just ahead.
Totals write_forward(const std::string& folder, std::uint64_t count, std::string_view kind) {
    SourceFile file(folder, "main.s");
    static constexpr std::uint64_t GROUP = 16;
    for (std::uint64_t n = 0; n < count; ++n) {
        // With a count of 40, references 0 to 15 go to T0, 16 to 31 to T1 and the last 8 to T2.
        std::uint64_t target = n / GROUP;
        unsigned variant = static_cast<unsigned>(n % 4);
        if (kind == "branch") {
            static constexpr const char* WORDS[] = {"bne", "be", "bgt", "br"};
            file.line("        %s T%" PRIu64, WORDS[variant], target);
        } else if (kind == "long") {
            static constexpr const char* WORDS[] = {"?bne", "?be", "?blt", "?br"};
            file.line("        %s T%" PRIu64, WORDS[variant], target);
        } else if (kind == "jump") {
            file.line("        %s T%" PRIu64, variant % 2 == 0 ? "jal" : "jr", target);
        } else if (kind == "word") {
            file.line("        ?DW T%" PRIu64, target);
        } else {
            // Takes "mov" and any other kind not matched above; the registers run from r6 to r9.
            file.line("        ?MOV T%" PRIu64 ", r%u", target, 6 + variant);
        }
        // The label follows its group's last reference. The second test closes a group cut short
        // by the count, such as T2 after reference 39 of 40.
        if (n % GROUP == GROUP - 1 || n + 1 == count)
            file.line("T%" PRIu64 ":", target);
    }
    Totals totals;
    totals.add(file);
    return totals;
}

// count local labels, ten under each global label, each with a backward and a forward branch.
Totals write_locals(const std::string& folder, std::uint64_t count) {
    SourceFile file(folder, "main.s");
    static constexpr std::uint64_t PER_SCOPE = 10;
    for (std::uint64_t n = 0; n < count; ++n) {
        std::uint64_t local = n % PER_SCOPE;
        if (local == 0)
            file.line("SCOPE_%" PRIu64 ":", n / PER_SCOPE);
        file.line(".L%" PRIu64 ":", local);
        // The first label of a scope has none before it and branches to itself.
        file.line("        bne .L%" PRIu64, local > 0 ? local - 1 : 0);
        file.line("        be .L%" PRIu64, local + 1);
        // The forward branch under .L9 needs a .L10, which the loop itself would never write, as
        // `local` stops at 9.
        if (local == PER_SCOPE - 1)
            file.line(".L%" PRIu64 ":", PER_SCOPE);
    }
    Totals totals;
    totals.add(file);
    return totals;
}

// Lines of 240 to 255 characters: long comments, long data lists, long strings, long names.
Totals write_long_lines(const std::string& folder, std::uint64_t count) {
    SourceFile file(folder, "main.s");
    static constexpr std::size_t LIMIT = 255;
    static constexpr const char* NAME = "A_RATHER_LONG_CONSTANT_NAME_";
    // Defines the ten names that the ?DW lines below pick from with below(10).
    for (int i = 0; i < 10; ++i)
        file.line("        !CONST %s%d, %d", NAME, i, i * 3);
    Random random(11);
    std::string text;
    for (std::uint64_t n = 0; n < count; ++n) {
        switch (n % 4) {
        case 0:
            text = "        movea 1234, r6, r7 ; ";
            while (text.size() < LIMIT)
                text += static_cast<char>('a' + random.below(26));
            break;
        case 1:
            // Each operand has three digits, 100 to 249, and a comma. From 12 characters the loop
            // adds 60 of them to reach 252; dropping the last comma leaves 251.
            text = "        ?DB ";
            while (text.size() + 4 <= LIMIT)
                text += std::to_string(100 + random.below(150)) + ",";
            text.pop_back();
            break;
        case 2:
            // The loop stops at 254 characters to leave room for the closing quote.
            text = "        ?STRING \"";
            while (text.size() + 1 < LIMIT)
                text += random.below(6) == 0 ? ' ' : static_cast<char>('A' + random.below(26));
            text += "\"";
            break;
        default:
            // A name, its digit and a comma take 30 characters, so eight fit: 12 + 8 * 30 = 252,
            // and 251 without the last comma.
            text = "        ?DW ";
            while (text.size() + std::strlen(NAME) + 3 <= LIMIT)
                text += std::string(NAME) + std::to_string(random.below(10)) + ",";
            text.pop_back();
            break;
        }
        file.line("%s", text.c_str());
    }
    Totals totals;
    totals.add(file);
    return totals;
}

// ?DB statements with as many operands as a 255-character line holds (126).
Totals write_wide_data(const std::string& folder, std::uint64_t count) {
    SourceFile file(folder, "main.s");
    // No indentation, as blanks would take the place of operands. From 5 characters, 125 more
    // operands of two characters each give exactly 255.
    std::string text = "?DB 0";
    for (int i = 1; text.size() + 2 <= 255; ++i)
        text += {',', static_cast<char>('0' + i % 10)};
    for (std::uint64_t n = 0; n < count; ++n)
        file.line("%s", text.c_str());
    Totals totals;
    totals.add(file);
    return totals;
}

// A 16 MiB template ROM and count !SEEK patches at scattered offsets.
Totals write_rom_patches(const std::string& folder, std::uint64_t count) {
    static constexpr std::uint32_t ROM_SIZE = 16u << 20;
    {
        std::string path = folder + "/rom.bin";
        std::FILE* rom = std::fopen(path.c_str(), "wb");
        if (rom == nullptr) {
            std::perror(path.c_str());
            std::exit(2);
        }
        // 64 KiB at a time; 256 blocks make up the ROM exactly.
        std::vector<unsigned char> block(1 << 16);
        // Has its own seed, so the ROM is the same for every count.
        Random random(3);
        for (std::uint32_t done = 0; done < ROM_SIZE;
             done += static_cast<std::uint32_t>(block.size())) {
            for (unsigned char& byte : block)
                byte = static_cast<unsigned char>(random.next());
            std::fwrite(block.data(), 1, block.size(), rom);
        }
        std::fclose(rom);
    }
    SourceFile file(folder, "main.s");
    Random random(5);
    for (std::uint64_t n = 0; n < count; ++n) {
        // Rounds down to a multiple of 4, so 0x12347 becomes 0x12344, and leaves at least 64 bytes
        // of ROM after the offset for the patch.
        std::uint32_t offset = static_cast<std::uint32_t>(random.next() % (ROM_SIZE - 64)) & ~3u;
        file.line("        !SEEK 0x%06" PRIX32, offset);
        // The address follows the file offset: 0x001234 goes with 0x07001234.
        file.line("        !ORG 0x%08" PRIX32, 0x07000000u + offset);
        file.line("PATCH_%" PRIu64 ":", n);
        file.line("        movea %u, r0, r6", static_cast<unsigned>(n % 30000));
        // Jumps to the next patch; the last one jumps to itself, as no label follows.
        file.line("        jal PATCH_%" PRIu64, n + 1 < count ? n + 1 : n);
        file.line("        ?DW PATCH_%" PRIu64 ", 0x%08" PRIX32, n, offset);
    }
    Totals totals;
    totals.add(file);
    return totals;
}

// Never returns, so `main` needs no return after a call.
[[noreturn]] void usage() {
    std::fputs("usage: quendrix_bench_gen SHAPE COUNT FOLDER\n"
               "shapes: program labels forward-branch forward-long forward-jump forward-word\n"
               "        forward-mov locals long-lines wide-db rom-patch\n",
               stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        usage();
    const std::string shape = argv[1];
    char* end = nullptr;
    const std::uint64_t count = std::strtoull(argv[2], &end, 10);
    // "12x" fails because parsing stops at the x; an empty argument passes that test but gives 0,
    // which is refused too.
    if (*end != '\0' || count == 0)
        usage();
    const std::string folder = argv[3];

    Totals totals;
    // The kind handed to `write_forward` is a view into `shape`, which outlives the call. An
    // unknown shape ends in `usage` before any file is opened.
    if (shape == "program")
        totals = ProgramWriter(folder, count).write();
    else if (shape == "labels")
        totals = write_labels(folder, count);
    else if (shape.rfind("forward-", 0) == 0)
        totals = write_forward(folder, count, std::string_view(shape).substr(8));
    else if (shape == "locals")
        totals = write_locals(folder, count);
    else if (shape == "long-lines")
        totals = write_long_lines(folder, count);
    else if (shape == "wide-db")
        totals = write_wide_data(folder, count);
    else if (shape == "rom-patch")
        totals = write_rom_patches(folder, count);
    else
        usage();
    // The writers' files are closed by now, so they are complete when this line appears.
    std::printf("lines=%" PRIu64 " bytes=%" PRIu64 "\n", totals.lines, totals.bytes);
    return 0;
}
