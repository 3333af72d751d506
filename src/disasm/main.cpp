/*
 * Passes the command line to run_disassembler, whose result becomes the exit status.
 */
#include "disasm/command_line.h"

int main(int argc, char** argv) {
    return quendrix::disasm::run_disassembler(argc, argv);
}
