#pragma once
// The forward references of a run: their records in order of creation, and the identifiers
// whose values have become final while references wait on them (encode/fixups.h writes
// those references and runs the pass at the end).

#include "core/block_list.h"
#include "core/records.h"

#include <cstddef>
#include <vector>

namespace quendrix {

struct FixupList {
    BlockList<Fixup> records;
    // Identifiers with waiting references whose values will not change any more.
    std::vector<Identifier*> settled;
    std::size_t unapplied = 0; // records not written over their placeholders
    // Set once the output has been written over: from then on, every patch waits for the
    // pass at the end, which writes them in its own order.
    bool deferred = false;
};

} // namespace quendrix
