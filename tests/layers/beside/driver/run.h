#pragma once
// The assembler reaching into the disassembler, which stands beside it.

#include "disasm/decoder.h"
