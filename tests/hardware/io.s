; io.s: IN.B, IN.H, IN.W, OUT.B, OUT.H, OUT.W and the port macros ?ERISSETRRG
; and ?ERISSETREG, on port 0x600 and, after !ERISTETSU, on port 0x300.
;
; The Virtual Boy does not tell the V810's I/O space from its memory space: IN
; and OUT reach the same addresses as loads and stores, so what OUT writes is read
; back with loads, and what a store writes with IN.  IN.B and IN.H zero-extend,
; where LD.B and LD.H sign-extend.  The ports 0x600 and 0x300 lie in the display
; memory (the first frame buffer, which nothing draws into here).
;
; Each check leaves its result in r10 and records it (see checks.inc); the
; expected values (";=") follow from the V810's definition of each instruction
; and of the macros.  MAME maps no I/O space: this program runs on Mednafen alone.
; Emulators: mednafen

	!INCLUDE "checks.inc"
	!CONST	ROM_SIZE, 0x2000
	!CONST	PORT, 0x600		; the port of ?ERISSETRRG at the start of a run
	!CONST	TETSU_PORT, 0x300	; the port after !ERISTETSU

TESTS:
; OUT of each width writes the low byte, halfword or word of reg2 at
; disp16[reg1]; the rest of the word stays.
	?MOV	SCRATCH + 0x40, r6	; r6: the middle of the scratch area
	st.w	r0, 0[r6]
	?MOV	0x12345680, r7
	out.b	r7, 1[r6]
	ld.w	0[r6], r10
	jal	RECORD			;= 0x00008000
	?MOV	0xCAFEBEEF, r7
	out.h	r7, 2[r6]
	ld.w	0[r6], r10
	jal	RECORD			;= 0xBEEF8000
	?MOV	0x80FF7F01, r7
	out.w	r7, -8[r6]		; a negative displacement
	ld.w	-8[r6], r10
	jal	RECORD			;= 0x80FF7F01
; IN of each width reads at disp16[reg1]; IN.B and IN.H fill the upper bits
; with zeros.
	in.b	-5[r6], r10		; 0x80
	jal	RECORD			;= 0x80
	in.b	-8[r6], r10
	jal	RECORD			;= 0x01
	in.h	-6[r6], r10		; 0x80FF
	jal	RECORD			;= 0x80FF
	in.h	2[r6], r10
	jal	RECORD			;= 0xBEEF
	in.w	-8[r6], r10
	jal	RECORD			;= 0x80FF7F01
	in.w	0[r6], r10
	jal	RECORD			;= 0xBEEF8000

; The port macros.  ?ERISSETRRG writes reg with OUT.H to the port at 0x600[r0];
; ?ERISSETREG first loads the value into reg with ?MOV.  Both ports are cleared
; first, and each is read back after each write, so that a write to the wrong
; port shows.
	st.h	r0, PORT[r0]
	st.h	r0, TETSU_PORT[r0]
	?MOV	0x1234ABCD, r11
	?ERISSETRRG r11			; the low halfword
	ld.h	PORT[r0], r10
	jal	RECORD			;= 0xFFFFABCD
	ld.h	TETSU_PORT[r0], r10
	jal	RECORD			;= 0
	?ERISSETREG 5, r12		; ?MOV of 5: MOV, then OUT.H
	in.h	PORT[r0], r10
	jal	RECORD			;= 5
	mov	r12, r10
	jal	RECORD			;= 5
	!ERISTETSU
	?ERISSETREG 0x87654321, r13	; MOVHI and MOVEA, then OUT.H to 0x300
	in.h	TETSU_PORT[r0], r10
	jal	RECORD			;= 0x4321
	in.h	PORT[r0], r10
	jal	RECORD			;= 5
	mov	r13, r10
	jal	RECORD			;= 0x87654321
	?ERISSETRRG r11
	in.h	TETSU_PORT[r0], r10
	jal	RECORD			;= 0xABCD
	!ERISKING
	?ERISSETREG LATER, r14		; a name defined further down: a fixup
	in.h	PORT[r0], r10
	jal	RECORD			;= 0x7FFF
	in.h	TETSU_PORT[r0], r10
	jal	RECORD			;= 0xABCD
	mov	r14, r10
	jal	RECORD			;= 0x00017FFF

	jr	FINISH

	!CONST	LATER, 0x00017FFF

	!INCLUDE "vectors.inc"
