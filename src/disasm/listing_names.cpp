#include "disasm/listing_names.h"

#include <algorithm>
#include <unordered_set>

namespace quendrix::disasm {
namespace {

// The address that a name of the listing's own form ("L" and eight hexadecimal digits)
// spells, or none.
std::optional<std::uint32_t> spelled_address(std::string_view name) {
    if (name.size() != 9 || name[0] != 'L')
        return std::nullopt;
    return hex_value(name.substr(1));
}

} // namespace

ListingNames::ListingNames(const std::vector<ListedName>& names, std::uint32_t address,
                           const AddressMap& map) {
    std::unordered_set<std::string_view> seen;
    for (const ListedName& listed : names) {
        if (!is_listable_name(listed.name) || !seen.insert(listed.name).second)
            continue;
        Placed placed{listed.name, listed.value, NOT_PLACED};
        if (std::optional<std::size_t> offset = map.offset_of(listed.value)) {
            placed.offset = *offset;
            placed.value = address + static_cast<std::uint32_t>(*offset);
        }
        // A name of the listing's own form stays only where it names its own address, so
        // that it can never meet the listing's name of another address.
        if (std::optional<std::uint32_t> spelled = spelled_address(listed.name))
            if (*spelled != placed.value)
                continue;
        names_.push_back(placed);
    }
    for (const Placed& placed : names_)
        by_value_[placed.value] = placed.name; // the last one wins
}

void ListingNames::settle(const Bitmap& starts, Bitmap& labels,
                          std::vector<ListingConstant>& constants) {
    for (Placed& placed : names_) {
        placed.label = placed.offset != NOT_PLACED && starts.test(placed.offset);
        if (placed.label) {
            labels.set(placed.offset);
            labels_.emplace_back(placed.offset, placed.name);
        } else {
            constants.push_back({placed.name, placed.value, placed.offset != NOT_PLACED});
        }
    }
    std::stable_sort(labels_.begin(), labels_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::span<const std::string_view> ListingNames::labels_at(std::size_t offset) {
    current_.clear();
    while (next_label_ < labels_.size() && labels_[next_label_].first < offset)
        ++next_label_;
    while (next_label_ < labels_.size() && labels_[next_label_].first == offset)
        current_.push_back(labels_[next_label_++].second);
    return current_;
}

const std::string_view* ListingNames::name_for(std::uint32_t value) const {
    auto found = by_value_.find(value);
    return found == by_value_.end() ? nullptr : &found->second;
}

} // namespace quendrix::disasm
