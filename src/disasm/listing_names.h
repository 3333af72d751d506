#pragma once
// The names of an identifier list, placed in a listing: a name whose value is an address
// of the range names it with a label line where a statement starts there; every other
// name is declared with !CONST. The listing's own names ("L" and eight hexadecimal digits)
// stand only where no listed name does.

#include "disasm/decode_record.h"
#include "disasm/identifier_list.h"
#include "disasm/rom_layout.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quendrix::disasm {

// A !CONST of the listing: a listed name, or the listing's own name of the value when
// `name` is empty.
struct ListingConstant {
    std::string_view name;
    std::uint32_t value = 0;
    bool inside = false; // inside the range, where no statement starts
};

class ListingNames {
  public:
    // Places the listable names (the first of a repeated name) of `names` in the range at
    // `address`, through `map`. The names must outlive this object.
    ListingNames(const std::vector<ListedName>& names, std::uint32_t address,
                 const AddressMap& map);

    bool empty() const { return names_.empty(); }

    // Once the statements' starts are known: marks in `labels` where a placed name starts
    // a statement, and adds the !CONST of every other name to `constants`.
    void settle(const Bitmap& starts, Bitmap& labels, std::vector<ListingConstant>& constants);

    // The names placed at `offset`, in the list's order; the offsets asked for must rise.
    std::span<const std::string_view> labels_at(std::size_t offset);

    // The name that stands for the address `value` in the listing, or none: the last listed
    // name that is declared there.
    const std::string_view* name_for(std::uint32_t value) const;

  private:
    struct Placed {
        std::string_view name;
        std::uint32_t value; // where the listing declares it
        std::size_t offset;  // in the range, or NOT_PLACED
        bool label = false;  // a label line, after settle()
    };
    static constexpr std::size_t NOT_PLACED = ~std::size_t{0};

    std::vector<Placed> names_;
    std::unordered_map<std::uint32_t, std::string_view> by_value_;
    // The label lines by offset, for labels_at.
    std::vector<std::pair<std::size_t, std::string_view>> labels_;
    std::vector<std::string_view> current_;
    std::size_t next_label_ = 0;
};

} // namespace quendrix::disasm
