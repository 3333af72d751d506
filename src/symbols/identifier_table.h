#pragma once
// Storage of the identifier table: records in definition order, indexed by qualified name.

#include "core/records.h"

#include <deque>
#include <string_view>
#include <unordered_map>

namespace quendrix {

class IdentifierTable {
  public:
    Identifier* find(std::string_view qualified_name) {
        auto it = index_.find(qualified_name);
        return it == index_.end() ? nullptr : it->second;
    }
    Identifier& add(std::string_view qualified_name, std::int32_t value) {
        Identifier& record = records_.emplace_back(Identifier{value, std::string(qualified_name)});
        index_.emplace(std::string_view(record.name), &record);
        return record;
    }
    // The identifier defined last, or none.
    Identifier* newest() { return records_.empty() ? nullptr : &records_.back(); }
    std::size_t size() const { return records_.size(); }

  private:
    std::deque<Identifier> records_; // stable addresses: the index points into it
    std::unordered_map<std::string_view, Identifier*> index_;
};

} // namespace quendrix
