#pragma once
// The disassembler reaching into the assembler's data statements, beside it.

#include "macros/macros.h"
