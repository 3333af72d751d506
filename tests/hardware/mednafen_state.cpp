// Walks the sections and entries of a Mednafen save state to the work RAM, checking each
// size against what is left of the file (see mednafen_state.h).

#include "mednafen_state.h"

#include <algorithm>
#include <string_view>

namespace quendrix::hardware {
namespace {

// Only the first 8 of the 32 header bytes are compared. Each section after it is a 32-byte name, a
// 4-byte size and that many bytes of entries; an entry is a length byte, a name of that length, a
// 4-byte size and its data.
constexpr std::string_view MAGIC = "MDFNSVST";
constexpr std::size_t HEADER_SIZE = 32;
constexpr std::size_t SECTION_NAME_SIZE = 32;
constexpr std::string_view SECTION = "MAIN";
constexpr std::string_view ENTRY = "WRAM";

// Reads the bytes of a state in order; each read fails when the state is too short.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool at_end() const { return offset_ == bytes_.size(); }
    std::size_t offset() const { return offset_; }

    bool take(std::size_t count, std::span<const std::uint8_t>& out) {
        // offset_ never passes the end, so this subtraction cannot wrap, whereas offset_ + count
        // might. With 10 bytes left, a count of 11 fails and leaves offset_ and out unchanged.
        if (count > bytes_.size() - offset_)
            return false;
        out = bytes_.subspan(offset_, count);
        offset_ += count;
        return true;
    }

    bool take_u32(std::uint32_t& value) {
        std::span<const std::uint8_t> raw;
        if (!take(4, raw))
            return false;
        // Built low byte first, whatever the host's byte order: 00 00 01 00 gives 65536.
        value = static_cast<std::uint32_t>(raw[0]) | static_cast<std::uint32_t>(raw[1]) << 8 |
                static_cast<std::uint32_t>(raw[2]) << 16 | static_cast<std::uint32_t>(raw[3]) << 24;
        return true;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

std::string_view as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A section name ends at its first NUL.
std::string_view section_name(std::span<const std::uint8_t> field) {
    // Without a NUL, find returns the end and the whole field is the name.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return as_text(field.first(static_cast<std::size_t>(end - field.begin())));
}

WorkRamSearch problem(std::string text) {
    return {{}, std::move(text)};
}

std::string at(std::size_t offset) {
    return " at offset " + std::to_string(offset);
}

// The entry WRAM among the entries of the section MAIN.
WorkRamSearch find_entry(std::span<const std::uint8_t> entries, std::size_t base) {
    Reader reader(entries);
    while (!reader.at_end()) {
        // base turns an offset within the section into one within the file, for the messages: with
        // base 68, an entry at 10 is reported at 78.
        const std::size_t start = base + reader.offset();
        std::span<const std::uint8_t> length, name, data;
        std::uint32_t size = 0;
        // The order matters: length[0] exists only once the first take succeeds, and size must be
        // read before the data it measures.
        if (!reader.take(1, length) || !reader.take(length[0], name) || !reader.take_u32(size) ||
            !reader.take(size, data))
            return problem("an entry of section MAIN runs past the section's end" + at(start));
        // The data has already been taken, so the reader stands at the next entry.
        if (as_text(name) != ENTRY)
            continue;
        if (size != WORK_RAM_SIZE)
            return problem("entry WRAM holds " + std::to_string(size) + " bytes, not " +
                           std::to_string(WORK_RAM_SIZE) + at(start));
        return {data, {}};
    }
    return problem("section MAIN has no entry WRAM");
}

} // namespace

WorkRamSearch find_work_ram(std::span<const std::uint8_t> state) {
    Reader reader(state);
    std::span<const std::uint8_t> header;
    // The take comes first so that first() has its 8 bytes; a file under 32 bytes gets the same
    // message.
    if (!reader.take(HEADER_SIZE, header) || as_text(header.first(MAGIC.size())) != MAGIC)
        return problem("the file does not begin with a save state header (MDFNSVST)");
    while (!reader.at_end()) {
        const std::size_t start = reader.offset();
        std::span<const std::uint8_t> name, entries;
        std::uint32_t size = 0;
        if (!reader.take(SECTION_NAME_SIZE, name) || !reader.take_u32(size) ||
            !reader.take(size, entries))
            return problem("a section runs past the end of the file" + at(start));
        // The first MAIN decides the result, even if it lacks the entry. Its entries begin 36
        // bytes after start, past name and size.
        if (section_name(name) == SECTION)
            return find_entry(entries, start + SECTION_NAME_SIZE + 4);
    }
    return problem("the state has no section MAIN");
}

} // namespace quendrix::hardware
