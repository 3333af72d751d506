// What a run records for the language server: where each name is defined and used, a
// line's address and bytes, and the line that each message belongs to. The expected
// values are worked out by hand from the sources.

#include "lsp/analysis.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quendrix::lsp {
namespace {

// Sources held in memory, by the name the run gives them.
class MemorySources : public SourceLookup {
  public:
    explicit MemorySources(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    // A name that the map lacks gives a null pointer, which the run reports as a file it can't
    // open. The path is the name itself, set even then.
    SharedText read(const std::string& name, std::string& path) override {
        path = name;
        auto it = files_.find(name);
        return it == files_.end() ? nullptr : std::make_shared<SourceText>(it->second);
    }

  private:
    std::map<std::string, std::string> files_;
};

// The member order matters: the run reads from sources while analysis is being initialised, so
// sources must be declared first. The main file is fixed as main.s, and a map without that name
// stands for a main file that can't be read.
struct AnalysedRun {
    MemorySources sources;
    std::unique_ptr<Analysis> analysis;
    AnalysedRun(std::map<std::string, std::string> files, std::vector<std::string> options = {})
        : sources(std::move(files)), analysis(Analysis::run(sources, "main.s", options)) {}
};

// "file:line" of a line record, or "options" for none.
std::string where(const Analysis& analysis, std::uint32_t record) {
    // NONE is no index into the line records, so it must be caught before the lookup below.
    if (record == NONE)
        return "options";
    const LineRecord& line = analysis.lines[record];
    return analysis.files[line.file].name + ":" + std::to_string(line.line);
}

// The switch has no default, so a compiler that checks switches over enumerations can point out an
// event added later. The question mark after it is for a value that matches no case.
const char* event_name(NameEvent event) {
    switch (event) {
    case NameEvent::DEFINED:
        return "defined";
    case NameEvent::DUPLICATE:
        return "duplicate";
    case NameEvent::USED:
        return "used";
    case NameEvent::UNKNOWN:
        return "unknown";
    case NameEvent::FORWARD:
        return "forward";
    }
    return "?";
}

// Each name event as "place event name", an alias's with its register.
std::vector<std::string> name_events(const Analysis& analysis) {
    std::vector<std::string> events;
    for (const NameRecord& used : analysis.names_used) {
        std::string event = where(analysis, used.line) + " " + event_name(used.event) + " " +
                            analysis.names[used.name];
        // A negative register marks a name that is no alias. R0 is a register like the others,
        // hence the comparison with zero included.
        if (used.reg >= 0)
            event += " R" + std::to_string(used.reg);
        events.push_back(event);
    }
    return events;
}

// The events are compared as a whole list, so a missing, an extra or a misplaced event fails the
// case.
struct NameCase {
    const char* title;
    std::map<std::string, std::string> files;
    std::vector<std::string> options;
    std::vector<std::string> events;
};

TEST(Analysis, RecordsWhereEachNameIsDefinedAndUsed) {
    // Several rules show in the expected lists. A forward reference is recorded once, as forward,
    // and not again as used when its label turns up. Constants and labels share one set of names,
    // so the label SIZE is a duplicate of the constant. Names from the options come first, as they
    // exist before a line is read. A local label is recorded with its scope in front: .LOOP under
    // START is START.LOOP.
    const NameCase cases[] = {
        {"labels, a local label under its scope, backward and forward branches",
         {{"main.s", "START:\n.LOOP:\n BNE .LOOP\n BR LATER\nLATER:\n"}},
         {},
         {"main.s:1 defined START", "main.s:2 defined START.LOOP", "main.s:3 used START.LOOP",
          "main.s:4 forward LATER", "main.s:5 defined LATER"}},
        {"a constant used, an unknown name, a duplicate",
         {{"main.s", "!CONST SIZE, 4\n MOVEA SIZE*2, R0, R5\n MOVEA MISSING, R0, R5\nSIZE:\n"}},
         {},
         {"main.s:1 defined SIZE", "main.s:2 used SIZE", "main.s:3 unknown MISSING",
          "main.s:4 duplicate SIZE"}},
        {"names of the options, and an included file",
         {{"main.s", "!INCLUDE \"inc.s\"\n!IF DEBUG\n MOV LEVEL, R1\n!ENDIF\n"},
          {"inc.s", "IN_INC:\n"}},
         {"/E", "DEBUG", "/I", "LEVEL", "5"},
         {"options defined DEBUG", "options defined LEVEL", "inc.s:1 defined IN_INC",
          "main.s:2 used DEBUG", "main.s:3 used LEVEL"}},
        {"an alias given and used, also in its $ form",
         {{"main.s", "!ALIAS R7, PTR\n MOV PTR, R1\n ADD 1, $PTR\n"}},
         {},
         {"main.s:1 defined PTR R7", "main.s:2 used PTR R7", "main.s:3 used PTR R7"}},
        {"a skipped block defines and uses nothing",
         {{"main.s", "!IF 0\nHIDDEN:\n BR NOWHERE\n!ENDIF\n"}},
         {},
         {}},
    };
    for (const NameCase& c : cases) {
        AnalysedRun run(c.files, c.options);
        EXPECT_EQ(name_events(*run.analysis), c.events) << c.title;
    }
}

// An empty byte list means that the line writes nothing, and then its address is not compared.
struct LineCase {
    const char* source;
    int line;
    std::uint32_t address;
    std::vector<std::uint8_t> bytes;
};

TEST(Analysis, RecordsTheAddressAndBytesOfEachLine) {
    // From !ORG 7000000h: ADD 5, R3 is 010001 00011 00101 = 4465h; ?DB three bytes; NOP
    // (9A00h) after one pad byte at 7000005h; ?DW aligned to 7000008h, also its pad byte
    // left out; a label line and !ORG write nothing.
    const char* source = "!ORG 7000000H\n"
                         "    ADD 5, R3\n"
                         "    ?DB 1, 2, 3\n"
                         "    NOP\n"
                         "HERE:\n"
                         "    ?DB 9\n"
                         "    ?DW HERE\n";
    // Pad bytes belong to no line's record. After the NOP at 7000006h, HERE and the ?DB 9 are at
    // 7000008h; the ?DW moves from 7000009h to 700000Ch and stores HERE low byte first, 08 00 00
    // 07. In the last case NEXT is at 4, behind two 2-byte instructions, so BR is 1000101b and
    // then 4 in nine bits: 8A04h, stored as 04 8A.
    const LineCase cases[] = {
        {source, 1, 0, {}},
        {source, 2, 0x7000000, {0x65, 0x44}},
        {source, 3, 0x7000002, {0x01, 0x02, 0x03}},
        {source, 4, 0x7000006, {0x00, 0x9A}},
        {source, 5, 0, {}},
        {source, 6, 0x7000008, {0x09}},
        {source, 7, 0x700000C, {0x08, 0x00, 0x00, 0x07}},
        // A forward branch shows the bytes the fixup pass wrote: BR (1000101b) over 4 bytes.
        {" BR NEXT\n NOP\nNEXT:\n", 1, 0, {0x04, 0x8A}},
    };
    for (const LineCase& c : cases) {
        AnalysedRun run(std::map<std::string, std::string>{{"main.s", c.source}});
        const Analysis& analysis = *run.analysis;
        // File 0 is the main file, the only one in these cases. Lines that write nothing must have
        // a record too, as the assertion demands.
        const std::uint32_t record = analysis.line_record(0, c.line);
        ASSERT_NE(record, NONE) << c.source << " line " << c.line;
        const WrittenBytes written = analysis.written(record);
        std::vector<std::uint8_t> bytes;
        // The offset is a place in the output image, apart from the address that !ORG sets. The
        // bytes are read after the run has ended, so a forward branch shows its final form.
        for (std::uint64_t i = 0; i < written.count; ++i)
            bytes.push_back(analysis.ctx->output.at(written.offset + i));
        EXPECT_EQ(bytes, c.bytes) << "line " << c.line;
        if (!c.bytes.empty()) {
            EXPECT_EQ(written.address, c.address) << "line " << c.line;
        }
    }
}

struct MessageCase {
    const char* title;
    std::map<std::string, std::string> files;
    std::vector<std::string> options;
    std::vector<std::string> messages; // "place: text"
};

TEST(Analysis, PutsEachMessageAtItsLine) {
    // The PC values follow from 2-byte instructions: BR at 0h and NOP at 2h put JR at 4h. The
    // included BR stands at 2h and FAR at 1000h, a distance of FFEh, where nine signed bits reach
    // only 254 bytes forward. An unknown option has no line, so its message is placed at the
    // options.
    const MessageCase cases[] = {
        {"a statement message, without the file and line of the command line's",
         {{"main.s", " NOP\n MOV R1\n"}},
         {},
         {"main.s:2: Wrong number of operands"}},
        {"the end-of-run messages at the lines that made the references, newest first",
         {{"main.s", " BR LATER\n NOP\n JR FAR\nLATER:\n"}},
         {},
         {"main.s:3: At PC = 4h: Unknown identifier FAR"}},
        {"a branch out of reach, found at the end of the run, in an included file",
         {{"main.s", "!INCLUDE \"inc.s\"\n!ORG 1000H\nFAR:\n"}, {"inc.s", " NOP\n BR FAR\n"}},
         {},
         {"inc.s:2: At PC = 2h: Branch distance too large for identifier FAR"}},
        {"an inclusion that fails, at the !INCLUDE line",
         {{"main.s", " NOP\n!INCLUDE \"gone.s\"\n"}},
         {},
         {"main.s:2: Can't open gone.s for inclusion"}},
        {"messages of the options and of the whole run",
         {{"main.s", " NOP\n"}},
         {"/X"},
         {"options: Unknown parameter /X"}},
        {"a fatal statement error ends the run at its line",
         {{"main.s", " NOP\n!ENDIF\n NOP\n"}},
         {},
         {"main.s:2: Unmatched !IF"}},
    };
    for (const MessageCase& c : cases) {
        AnalysedRun run(c.files, c.options);
        std::vector<std::string> messages;
        // The message text is taken without the command line's file and line in front, since the
        // record holds the line apart.
        for (const MessageRecord& message : run.analysis->messages)
            messages.push_back(where(*run.analysis, message.line) + ": " + message.text);
        EXPECT_EQ(messages, c.messages) << c.title;
    }
}

// With no main file there is no line to blame: the message carries NONE, and the file list stays
// empty. The count is asserted first because the checks after it index the first message.
TEST(Analysis, AMainFileThatCannotBeReadIsAMessageOfTheRun) {
    AnalysedRun run(std::map<std::string, std::string>{});
    ASSERT_EQ(run.analysis->messages.size(), 1u);
    EXPECT_EQ(run.analysis->messages[0].line, NONE);
    EXPECT_EQ(run.analysis->messages[0].text, "Can't open initial input file");
    EXPECT_TRUE(run.analysis->files.empty());
}

} // namespace
} // namespace quendrix::lsp
