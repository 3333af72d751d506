#pragma once
// Moving PC and the output position apart: !ORG, !SEEK and the ROM-patching mode (/H).
//
// Layers (tests/layers_test.cmake): above encode/; may use core/, driver/report.h,
// symbols/, expr/ and encode/.

#include "core/assembly_context.h"

#include <string>

namespace quendrix {

// !ORG value: sets PC; the output position stays.
const char* set_origin(AssemblyContext& ctx, const OperandList& ops);
// !SEEK offset: pads forward in normal mode, seeks anywhere in ROM-patching mode.
const char* seek_output(AssemblyContext& ctx, const OperandList& ops);
// The /H option: copies the template ROM into the output and starts ROM-patching mode.
void load_template_rom(AssemblyContext& ctx, const std::string& file_name);

} // namespace quendrix
