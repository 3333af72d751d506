#pragma once
// Every text the assembler prints, in one place. Formats with % take printf arguments.

namespace quendrix::msg {

// Shared statement messages.
inline constexpr const char* EXPECTED_REGISTER = "Expected a register";
inline constexpr const char* EXPECTED_CONSTANT = "Expected a constant";
inline constexpr const char* UNKNOWN_IDENTIFIER = "Unknown identifier";
inline constexpr const char* TOO_MANY_OPERANDS = "Too many operands";
inline constexpr const char* EXPECTED_OPERANDS = "Expected one or more operands";
inline constexpr const char* WRONG_OPERAND_COUNT = "Wrong number of operands";
inline constexpr const char* IMMEDIATE_OUT_OF_RANGE = "Immediate out of range";
inline constexpr const char* INVALID_EXPRESSION = "Invalid expression";
inline constexpr const char* EXPRESSION_TOO_COMPLEX = "Expression too complex";
inline constexpr const char* USER_BREAK = "User break";
inline constexpr const char* WRITE_FAILED = "Error writing output file; insufficient space?";

// Run control.
inline constexpr const char* CANT_OPEN_OUTPUT = "Can't open output file";
inline constexpr const char* CANT_OPEN_INPUT = "Can't open initial input file";
inline constexpr const char* UNEXPECTED_END_OF_COMMAND_LINE = "Unexpected end of command line";
inline constexpr const char* UNKNOWN_PARAMETER_FMT = "Unknown parameter %s\n";
inline constexpr const char* OUTPUT_IS_SOURCE =
    "Output file is the source file; refusing to overwrite it";
inline constexpr const char* OUTPUT_IS_TEMPLATE =
    "Output file is the template ROM file; refusing to overwrite it";

// Source reader.
inline constexpr const char* STATEMENT_FMT = "%s, line %d: %s\n";
inline constexpr const char* UNKNOWN_STATEMENT_FMT =
    "%s, line %d: Unknown instruction or directive %s\n";
inline constexpr const char* LINE_TOO_LONG = "Line too long";

// Conditional assembly.
inline constexpr const char* TOO_MANY_IFS = "Too many nested !IFs";
inline constexpr const char* UNMATCHED_IF = "Unmatched !IF";

// Quoted-operand statements.
inline constexpr const char* UNTERMINATED_STRING = "Unterminated string";
inline constexpr const char* TOO_MANY_INCLUDES_FMT = "Too many nested !INCLUDEs to open %s\n";
inline constexpr const char* CANT_INCLUDE_FMT = "Can't open %s for inclusion\n";
inline constexpr const char* BAD_INCRAW_SUFFIX = "Suffix for INCRAW must be B, H, W, or empty";
inline constexpr const char* CANNOT_OPEN_FILE = "Cannot open file";

// Identifiers and registers.
inline constexpr const char* INVALID_IDENTIFIER = "Invalid identifier";
inline constexpr const char* LOCAL_WITHOUT_SCOPE = "Can't use a local identifier at this point";
inline constexpr const char* IDENTIFIER_TOO_LONG = "Identifier too long";
inline constexpr const char* DUPLICATE_IDENTIFIER = "Duplicate identifier";
inline constexpr const char* IDENTIFIER_OUT_OF_MEMORY = "Can't create identifier; out of memory";
inline constexpr const char* LISTING_FMT = "%s = %lXh\n";
inline constexpr const char* INVALID_ALIAS = "Invalid alias";

// Expressions.
inline constexpr const char* INVALID_LITERAL = "Invalid literal";
inline constexpr const char* OPERATOR_STACK_UNDERFLOW = "Operator stack underflow";
inline constexpr const char* DIVISION_BY_ZERO = "Division by zero";

// Instruction encoding.
inline constexpr const char* VB_WITHOUT_OPTION = "Virtual Boy instruction and no V option";
inline constexpr const char* EXPECTED_DISPLACEMENT = "Expected \"displacement[register]\"";
inline constexpr const char* EXPECTED_JMP_REGISTER =
    "Expected \"JMP register\" or \"JMP [register]\"";
inline constexpr const char* EXPECTED_SYSTEM_REGISTER = "Expected a system register";
inline constexpr const char* BRANCH_TOO_FAR = "Branch distance too large";
inline constexpr const char* JUMP_TOO_FAR = "Jump distance too large";
inline constexpr const char* FIXUP_OUT_OF_MEMORY = "Can't create fixup; out of memory";
inline constexpr const char* FIXUP_UNKNOWN_FMT = "At PC = %lXh: Unknown identifier %s\n";
inline constexpr const char* FIXUP_FAILED_FMT = "At PC = %lXh: %s for identifier %s\n";

// Placement.
inline constexpr const char* SEEK_BACKWARD = "Real seek is larger than !SEEK";
inline constexpr const char* CANT_OPEN_TEMPLATE = "Can't open template ROM file";

// Data, reservation and macros.
inline constexpr const char* CONSTANT_OUT_OF_RANGE = "Constant out of range";
inline constexpr const char* QUANTITY_TOO_SMALL = "Quantity must be 1 or more";
inline constexpr const char* NO_SP_ALIAS = "No register has the alias SP";

} // namespace quendrix::msg
