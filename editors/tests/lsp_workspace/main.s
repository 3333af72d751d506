; The main file of the language server's tests: lib.inc comes first, from 7000000h.
        !ORG 7000000H
        !INCLUDE "lib.inc"
START:
        mov 5, r10
.loop:
        add -1, r10
        bne .loop
        jal HELPER
        br START
