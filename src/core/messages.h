/*
 * Holds the message texts as constant character arrays, some complete and some printf formats.
 * Being inline, each array is one object shared by all the sources that include it; without that,
 * each source would have its own copy and comparing addresses would fail between them. A text
 * without a final newline is meant to be placed in a larger format or shown by other means, while
 * one that ends in a newline makes a whole line by itself. Changing a format's conversions means
 * changing the arguments wherever it is used.
 */
#pragma once
// Every text the assembler prints, in one place. Formats with % take printf arguments.

// Arrays rather than pointers, so that each text has one address in the whole program
// and handlers can compare a returned message with a known one.
namespace quendrix::msg {

// Shared statement messages.
inline constexpr char EXPECTED_REGISTER[] = "Expected a register";
inline constexpr char EXPECTED_CONSTANT[] = "Expected a constant";
inline constexpr char UNKNOWN_IDENTIFIER[] = "Unknown identifier";
inline constexpr char TOO_MANY_OPERANDS[] = "Too many operands";
inline constexpr char EXPECTED_OPERANDS[] = "Expected one or more operands";
inline constexpr char WRONG_OPERAND_COUNT[] = "Wrong number of operands";
inline constexpr char IMMEDIATE_OUT_OF_RANGE[] = "Immediate out of range";
inline constexpr char INVALID_EXPRESSION[] = "Invalid expression";
inline constexpr char EXPRESSION_TOO_COMPLEX[] = "Expression too complex";
inline constexpr char USER_BREAK[] = "User break";
// Names a likely cause as a question, because a failed write does not by itself tell that the
// space ran out.
inline constexpr char WRITE_FAILED[] = "Error writing output file; insufficient space?";

// Run control.
inline constexpr char CANT_OPEN_OUTPUT[] = "Can't open output file";
inline constexpr char CANT_OPEN_INPUT[] = "Can't open initial input file";
inline constexpr char UNEXPECTED_END_OF_COMMAND_LINE[] = "Unexpected end of command line";
// Brings its own newline, unlike its neighbours here, so wrapping it in a format that ends the
// line would leave an empty line after it.
inline constexpr char UNKNOWN_PARAMETER_FMT[] = "Unknown parameter %s\n";
inline constexpr char OUTPUT_IS_SOURCE[] =
    "Output file is the source file; refusing to overwrite it";
inline constexpr char OUTPUT_IS_TEMPLATE[] =
    "Output file is the template ROM file; refusing to overwrite it";
// Memory ran out where nothing more particular could be said.
inline constexpr char OUT_OF_MEMORY[] = "Out of memory";

// Source reader.
inline constexpr char STATEMENT_FMT[] = "%s, line %d: %s\n";
// The last argument is the word that was not recognized, not a message. This is a separate format
// because STATEMENT_FMT has no place for both a text and a name.
inline constexpr char UNKNOWN_STATEMENT_FMT[] =
    "%s, line %d: Unknown instruction or directive %s\n";
inline constexpr char LINE_TOO_LONG[] = "Line too long";

// Conditional assembly.
inline constexpr char TOO_MANY_IFS[] = "Too many nested !IFs";
inline constexpr char UNMATCHED_IF[] = "Unmatched !IF";

// Quoted-operand statements.
inline constexpr char UNTERMINATED_STRING[] = "Unterminated string";
// This format and the next name the file to be included but no source position, and they end their
// own line, so they do not fit into STATEMENT_FMT.
inline constexpr char TOO_MANY_INCLUDES_FMT[] = "Too many nested !INCLUDEs to open %s\n";
inline constexpr char CANT_INCLUDE_FMT[] = "Can't open %s for inclusion\n";
// The accepted letters are spelled out in the text, so a change to the set of suffixes has to be
// made here too.
inline constexpr char BAD_INCRAW_SUFFIX[] = "Suffix for INCRAW must be B, H, W, or empty";
inline constexpr char CANNOT_OPEN_FILE[] = "Cannot open file";

// Identifiers and registers.
inline constexpr char INVALID_IDENTIFIER[] = "Invalid identifier";
inline constexpr char LOCAL_WITHOUT_SCOPE[] = "Can't use a local identifier at this point";
inline constexpr char IDENTIFIER_TOO_LONG[] = "Identifier too long";
inline constexpr char DUPLICATE_IDENTIFIER[] = "Duplicate identifier";
inline constexpr char IDENTIFIER_OUT_OF_MEMORY[] = "Can't create identifier; out of memory";
// The conversion takes an unsigned long. Where long has 64 bits, a negative 32-bit value has to
// pass through a 32-bit unsigned type first: -1 then prints as FFFFFFFFh, not as sixteen digits.
inline constexpr char LISTING_FMT[] = "%s = %lXh\n";
inline constexpr char INVALID_ALIAS[] = "Invalid alias";

// Expressions.
inline constexpr char INVALID_LITERAL[] = "Invalid literal";
inline constexpr char OPERATOR_STACK_UNDERFLOW[] = "Operator stack underflow";
inline constexpr char DIVISION_BY_ZERO[] = "Division by zero";

// Instruction encoding.
inline constexpr char VB_WITHOUT_OPTION[] = "Virtual Boy instruction and no V option";
inline constexpr char EXPECTED_DISPLACEMENT[] = "Expected \"displacement[register]\"";
inline constexpr char EXPECTED_JMP_REGISTER[] = "Expected \"JMP register\" or \"JMP [register]\"";
inline constexpr char EXPECTED_SYSTEM_REGISTER[] = "Expected a system register";
inline constexpr char BRANCH_TOO_FAR[] = "Branch distance too large";
inline constexpr char JUMP_TOO_FAR[] = "Jump distance too large";
inline constexpr char FIXUP_OUT_OF_MEMORY[] = "Can't create fixup; out of memory";
// References resolved at the end of the run are reported by address instead of by file and line.
// The address is an unsigned long here as well.
inline constexpr char FIXUP_UNKNOWN_FMT[] = "At PC = %lXh: Unknown identifier %s\n";
// The order is address, message, identifier. The message goes in the middle of the line, so it
// must have no newline: with BRANCH_TOO_FAR and the name loop, the line ends in "Branch distance
// too large for identifier loop".
inline constexpr char FIXUP_FAILED_FMT[] = "At PC = %lXh: %s for identifier %s\n";

// Placement.
inline constexpr char SEEK_BACKWARD[] = "Real seek is larger than !SEEK";
inline constexpr char CANT_OPEN_TEMPLATE[] = "Can't open template ROM file";

// Data, reservation and macros.
inline constexpr char CONSTANT_OUT_OF_RANGE[] = "Constant out of range";
// The limit is part of the text: a quantity of 0 is refused, and 1 is the smallest accepted.
inline constexpr char QUANTITY_TOO_SMALL[] = "Quantity must be 1 or more";
inline constexpr char NO_SP_ALIAS[] = "No register has the alias SP";

// The disassembler, quendrix-dis. Each message goes to standard error after its name
// (DIS_MESSAGE_FMT); those about the command line are followed by DIS_TRY_HELP.
inline constexpr char DIS_MESSAGE_FMT[] = "quendrix-dis: %s\n";
// Complete with its newline, as is the version line below, so both are printed as they stand and
// not through DIS_MESSAGE_FMT.
inline constexpr char DIS_TRY_HELP[] = "Try 'quendrix-dis --help' for more information.\n";
inline constexpr char DIS_VERSION_FMT[] = "quendrix-dis %s\n";
inline constexpr char DIS_OUT_OF_MEMORY[] = "out of memory";
// The first argument is the text that failed to parse, the second what it was given for; swapping
// them still compiles, as both are strings.
inline constexpr char DIS_INVALID_NUMBER_FMT[] =
    "invalid number '%s' for %s (decimal, or hexadecimal with 0x)";
inline constexpr char DIS_DATA_FORM_FMT[] = "--data takes OFFSET:LENGTH, not '%s'";
inline constexpr char DIS_DATA_EMPTY_FMT[] = "--data %s: LENGTH must be at least 1";
inline constexpr char DIS_TWO_FILES_FMT[] = "more than one FILE: '%s' and '%s'";
inline constexpr char DIS_TAKES_NO_VALUE_FMT[] = "option %s takes no value";
inline constexpr char DIS_NEEDS_VALUE_FMT[] = "option %s needs a value";
// The largest value that fits is 0xFFFFFFFF; 0x100000000 is the first one beyond.
inline constexpr char DIS_BASE_TOO_LARGE_FMT[] = "--base %s is beyond 32 bits";
inline constexpr char DIS_LENGTH_ZERO[] = "--length must be at least 1";
inline constexpr char DIS_UNKNOWN_OPTION_FMT[] = "unknown option '%s'";
inline constexpr char DIS_NO_FILE[] = "no FILE to disassemble";
inline constexpr char DIS_IS_DIRECTORY_FMT[] = "%s is a directory";
// The second argument is the reason for the failure, as in the other formats here that end in a
// colon and %s.
inline constexpr char DIS_CANT_OPEN_FMT[] = "cannot open %s: %s";
inline constexpr char DIS_CANT_READ_FMT[] = "cannot read %s: %s";
inline constexpr char DIS_EMPTY_FMT[] = "%s is empty";
// The size is an unsigned long long, so a 64-bit count of another type needs a cast. The start is
// passed as text, which leaves its notation to the caller.
inline constexpr char DIS_START_OUTSIDE_FMT[] = "--start %s is not inside %s (%llu bytes)";
inline constexpr char DIS_RANGE_PAST_END_FMT[] =
    "the range %s to %s goes past the end of %s (%llu bytes)";
// The limit appears in the text as a number, so the check and this message have to change
// together.
inline constexpr char DIS_RANGE_TOO_LONG[] =
    "the range is longer than 0xFFFFFFFF bytes: its addresses would repeat";
inline constexpr char DIS_DATA_PAST_END_FMT[] = "--data %s:%s goes past the end of %s (%llu bytes)";
inline constexpr char DIS_OUTPUT_IS_INPUT_FMT[] =
    "the output %s is the input file; refusing to overwrite it";
inline constexpr char DIS_CANT_CREATE_FMT[] = "cannot create %s: %s";
inline constexpr char DIS_WRITE_FAILED_FMT[] = "error writing %s: %s";
// A noun and not a message: it can stand where a format such as DIS_WRITE_FAILED_FMT expects a
// file name.
inline constexpr char DIS_STANDARD_OUTPUT[] = "standard output";
inline constexpr char DIS_ENTRY_TOO_LARGE_FMT[] = "--entry %s is beyond 32 bits";
inline constexpr char DIS_LINEAR_AND_ENTRY[] = "--linear and --entry exclude each other";
inline constexpr char DIS_ENTRY_ODD_FMT[] =
    "--entry %s is odd: instructions start at even addresses";
inline constexpr char DIS_ENTRY_OUTSIDE_FMT[] =
    "--entry %s is not an address of the range (%s to %s)";
inline constexpr char DIS_LABELS_TOO_LARGE_FMT[] = "%s is too large for an identifier list";
// The sample line has the form that LISTING_FMT prints: the name, an equals sign, and the value in
// hexadecimal followed by h. The value 0x7000040 for NAME gives exactly this sample.
inline constexpr char DIS_LABELS_LINE_FMT[] =
    "%s, line %d: not a line of an identifier list (NAME = 7000040h): '%s'";
inline constexpr char DIS_OUTPUT_IS_LABELS_FMT[] =
    "the output %s is the labels file; refusing to overwrite it";
inline constexpr char DIS_LABELS_TWICE_FMT[] = "%s, line %d: the name is listed twice: '%s'";

// The language server, quendrix-lsp: the facts that its diagnostics add to the messages of
// the run (related information), its hover texts and its answers to a bad request. A %s
// is a name.
inline constexpr char LSP_NOT_DEFINED_FMT[] = "%s is not defined";
// Differs from LSP_NOT_DEFINED_FMT in that a definition exists, only further on; the text is
// worded to be attached to the place of that definition.
inline constexpr char LSP_DEFINED_LATER_FMT[] = "%s is defined here, after its use";
inline constexpr char LSP_FIRST_DEFINITION_FMT[] = "%s is first defined here";
inline constexpr char LSP_TARGET_FMT[] = "%s is defined here";
inline constexpr char LSP_DEFINED_BY_OPTION[] = "Defined by the options";
inline constexpr char LSP_BUILT_IN_ALIAS[] = "Built-in alias";
inline constexpr char LSP_NOT_INITIALIZED[] = "The server is not initialized";
inline constexpr char LSP_SHUT_DOWN[] = "The server is shutting down";
inline constexpr char LSP_UNKNOWN_METHOD_FMT[] = "Unknown method %s";
// For bytes that do not parse at all; LSP_INVALID_REQUEST below is for JSON that parses but has
// the wrong shape.
inline constexpr char LSP_PARSE_ERROR[] = "The message is not valid JSON";
inline constexpr char LSP_INVALID_REQUEST[] = "The message is not a request or notification";
inline constexpr char LSP_NO_CONTENT_LENGTH[] = "A message without a valid Content-Length";
inline constexpr char LSP_MESSAGE_TOO_LARGE[] = "A message larger than the server reads";
inline constexpr char LSP_INVALID_PARAMS[] = "Invalid parameters";
inline constexpr char LSP_INVALID_NAME[] = "The new name is not a valid name of its kind";
inline constexpr char LSP_NAME_TAKEN[] = "The new name is defined already";
inline constexpr char LSP_CANT_RENAME[] = "No name to rename here";
// Before the messages of a run that has no file to show them in (a window of the editor).
inline constexpr char LSP_RUN_MESSAGES[] = "quendrix: ";

} // namespace quendrix::msg
