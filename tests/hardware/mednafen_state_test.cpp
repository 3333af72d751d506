// The save-state reader finds the work RAM behind other sections and entries, and names
// the place where a state stops matching the layout it knows.

#include "mednafen_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendrix::hardware {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as the layout wants: 65536 (10000h) becomes 00 00 01 00. Bits above
// the 32nd are dropped.
void put_u32(Bytes& out, std::size_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

template <typename Range> void append(Bytes& out, const Range& bytes) {
    for (auto byte : bytes)
        out.push_back(static_cast<std::uint8_t>(byte));
}

// The length byte holds the name's size, so a name must not be longer than 255 bytes.
Bytes entry(const std::string& name, const Bytes& data) {
    Bytes out{static_cast<std::uint8_t>(name.size())};
    append(out, name);
    put_u32(out, data.size());
    append(out, data);
    return out;
}

Bytes section(const std::string& name, const Bytes& entries) {
    Bytes out;
    append(out, name);
    // Pads a short name with NULs and would cut a longer one, so the size field stands at byte 32
    // of a section whatever its name.
    out.resize(32, 0);
    put_u32(out, entries.size());
    append(out, entries);
    return out;
}

Bytes state(const std::vector<Bytes>& sections, const std::string& magic = "MDFNSVST") {
    Bytes out;
    append(out, magic);
    // Fills the header behind the magic with a byte other than zero, so a reader that counted on
    // zeros there would fail.
    out.resize(32, 0x5A);
    for (const Bytes& s : sections)
        append(out, s);
    return out;
}

// Each 256-byte page holds the values of the page before it plus one: byte 0 is 0, byte 256 is 1.
// A result that starts a whole page off therefore still differs.
Bytes work_ram() {
    Bytes ram(WORK_RAM_SIZE);
    for (std::size_t i = 0; i < ram.size(); ++i)
        ram[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return ram;
}

Bytes concat(Bytes a, const Bytes& b) {
    append(a, b);
    return a;
}

TEST(MednafenState, FindsWorkRamBehindOtherSectionsAndEntries) {
    const Bytes ram = work_ram();
    // Two decoys surround the real entry: WRAMX, which only begins like it, comes before it in
    // MAIN, and section VIP has a WRAM of its own. The match must be on the full name and inside
    // MAIN.
    const Bytes bytes =
        state({section("MDFNRINP", entry("0000000000", {0, 0})),
               section("MAIN", concat(entry("WRAMX", Bytes(16, 1)), entry("WRAM", ram))),
               section("VIP", entry("WRAM", {1, 2, 3}))});
    const WorkRamSearch search = find_work_ram(bytes);
    EXPECT_EQ(search.problem, "");
    // A span has no equality operator, so the found bytes are copied to compare length and content
    // at once.
    EXPECT_EQ(Bytes(search.work_ram.begin(), search.work_ram.end()), ram);
}

TEST(MednafenState, NamesWhereAStateDeparts) {
    const Bytes ram = work_ram();
    Bytes cut_section = state({section("MAIN", entry("WRAM", ram))});
    // The section's size field still counts the lost byte, so the section claims one byte more
    // than the file holds.
    cut_section.pop_back();
    Bytes overlong_entry = section("MAIN", entry("WRAM", ram));
    overlong_entry.resize(32 + 4 + 4); // the entry's length byte and 3 bytes of its name
    // Sets the section's size to the 4 bytes kept, low byte first. The section then fits the file,
    // and only its entry overruns: the length byte promises 4 name bytes and 3 are left.
    overlong_entry[32] = 4;
    overlong_entry[33] = overlong_entry[34] = overlong_entry[35] = 0;
    // Offsets in the texts count from the start of the file: the first section is at 32, behind
    // the header, and its first entry at 68, which is 32 + 32 for the name + 4 for the size.
    const struct {
        const char* what;
        Bytes bytes;
        std::string problem;
    } cases[] = {
        {"another program's state", state({section("MAIN", entry("WRAM", ram))}, "MDFNSVSX"),
         "the file does not begin with a save state header (MDFNSVST)"},
        {"shorter than a header", Bytes{'M', 'D', 'F', 'N', 'S', 'V', 'S', 'T'},
         "the file does not begin with a save state header (MDFNSVST)"},
        {"cut short", cut_section, "a section runs past the end of the file at offset 32"},
        {"no section MAIN", state({section("VIP", entry("WRAM", ram))}),
         "the state has no section MAIN"},
        {"no entry WRAM", state({section("MAIN", entry("VRAM", ram))}),
         "section MAIN has no entry WRAM"},
        {"work RAM of another size", state({section("MAIN", entry("WRAM", Bytes(0x8000)))}),
         "entry WRAM holds 32768 bytes, not 65536 at offset 68"},
        {"an entry past its section", state({overlong_entry}),
         "an entry of section MAIN runs past the section's end at offset 68"},
    };
    for (const auto& c : cases) {
        const WorkRamSearch search = find_work_ram(c.bytes);
        EXPECT_TRUE(search.work_ram.empty()) << c.what;
        EXPECT_EQ(search.problem, c.problem) << c.what;
    }
}

} // namespace
} // namespace quendrix::hardware
