; more_rows.s: the rows that MAME does not carry out as the V810 does: CAXI,
; REV, CVT.SW of values with a fraction, the four bit-string searches SCH0BSU,
; SCH1BSU, SCH0BSD and SCH1BSD, and MPYHW of negative values.
;
; Each check leaves its result in r10 and records it (see checks.inc); the
; expected values (";=") follow from the V810's definition of each instruction.
; MAME leaves CAXI and REV undone, truncates in CVT.SW, stops at the searches
; and multiplies the low halves unsigned in MPYHW: this program runs on Mednafen
; alone.
; Emulators: mednafen

	!INCLUDE "checks.inc"
	!CONST	ROM_SIZE, 0x2000

TESTS:
	?MOV	SCRATCH + 0x40, r20	; r20: the words the checks work on

; CAXI disp16[reg1], reg2: compares reg2 with the word at disp16[reg1] (the
; flags of reg2 - word, as CMP) and loads the word into reg2; if they were equal
; it writes r30 into memory, otherwise the word stays.
	?MOV	0x1234, r7
	st.w	r7, -4[r20]
	?MOV	0x1234, r10
	?MOV	0x5678, r30
	caxi	-4[r20], r10		; equal: the lock word becomes r30
	jal	RECORD_FLAGS		;= 0x1234 {Z}
	ld.w	-4[r20], r10
	jal	RECORD			;= 0x5678
	mov	5, r7
	st.w	r7, 0[r20]
	mov	3, r10
	mov	9, r30
	caxi	0[r20], r10		; 3 - 5: not equal, the word stays
	jal	RECORD_FLAGS		;= 5 {S,CY}
	ld.w	0[r20], r10
	jal	RECORD			;= 5
	mov	1, r7
	st.w	r7, 0[r20]
	?MOV	0x80000000, r10
	mov	7, r30
	caxi	0[r20], r10		; 0x80000000 - 1 overflows
	jal	RECORD_FLAGS		;= 1 {OV}
	ld.w	0[r20], r10
	jal	RECORD			;= 1

; REV reg1, reg2: reg2 is reg1 with its 32 bits in the opposite order.
	mov	1, r6
	rev	r6, r10
	jal	RECORD			;= 0x80000000
	?MOV	0x12345678, r6
	rev	r6, r10
	jal	RECORD			;= 0x1E6A2C48
	?MOV	0xF0000000, r6
	rev	r6, r10
	jal	RECORD			;= 0x0000000F
	?MOV	0x80000001, r10
	rev	r10, r10
	jal	RECORD			;= 0x80000001

; CVT.SW: the float in reg1 as a whole number, rounded to the nearest, a half to
; the even one.
	?MOV	0x40200000, r6		; 2.5
	cvt.sw	r6, r10
	jal	RECORD			;= 2
	?MOV	0x40600000, r6		; 3.5
	cvt.sw	r6, r10
	jal	RECORD			;= 4
	?MOV	0xC0200000, r6		; -2.5
	cvt.sw	r6, r10
	jal	RECORD			;= -2
	?MOV	0xC0600000, r6		; -3.5
	cvt.sw	r6, r10
	jal	RECORD			;= -4
	?MOV	0x3FC00000, r6		; 1.5
	cvt.sw	r6, r10
	jal	RECORD			;= 2
	?MOV	0x3F000000, r6		; 0.5
	cvt.sw	r6, r10
	jal	RECORD			;= 0
	?MOV	0x40300000, r6		; 2.75
	cvt.sw	r6, r10
	jal	RECORD			;= 3
	?MOV	0xC0300000, r6		; -2.75
	cvt.sw	r6, r10
	jal	RECORD			;= -3
	?MOV	0x40100000, r6		; 2.25
	cvt.sw	r6, r10
	jal	RECORD			;= 2
	?MOV	0xBE800000, r6		; -0.25
	cvt.sw	r6, r10
	jal	RECORD			;= 0

; The searches: from the bit r27 of the word at r30, through r28 bits, upward
; (towards bit 31, then the next word) or downward (towards bit 0), for the
; first 0 (SCH0BS*) or 1 (SCH1BS*).  Found: Z clear, r30 and r27 at the bit,
; r28 the length left from it, r29 raised by the bits skipped.  Not found: Z
; set, r28 0, r29 raised by the whole length.  Recorded: r29 with the flags,
; then r28.  Mednafen leaves r30 and r27 one bit before the found bit, and a
; downward search of its moves to the previous word one bit early: r30 and r27
; are not recorded, and no downward search here reaches bit 0.
	?MOV	0x00000100, r7
	st.w	r7, 0[r20]
	mov	r20, r30
	mov	r0, r27
	?MOV	32, r28
	mov	r0, r29
	sch1bsu				; bit 8
	mov	r29, r10
	jal	RECORD_FLAGS		;= 8 {}
	mov	r28, r10
	jal	RECORD			;= 24
	?MOV	0xFFFFFF0F, r7
	st.w	r7, 0[r20]
	mov	r20, r30
	mov	2, r27
	mov	10, r28
	mov	5, r29			; r29 is raised, not set
	sch0bsu				; bit 4
	mov	r29, r10
	jal	RECORD_FLAGS		;= 7 {}
	mov	r28, r10
	jal	RECORD			;= 8
	mov	-1, r7
	st.w	r7, 0[r20]
	mov	r20, r30
	mov	4, r27
	?MOV	20, r28
	mov	3, r29
	sch0bsu				; bits 4 to 23 are all 1
	mov	r29, r10
	jal	RECORD_FLAGS		;= 23 {Z}
	mov	r28, r10
	jal	RECORD			;= 0
	st.w	r0, 0[r20]
	mov	r20, r30
	mov	r0, r27
	mov	12, r28
	mov	r0, r29
	sch1bsu				; bits 0 to 11 are all 0
	mov	r29, r10
	jal	RECORD_FLAGS		;= 12 {Z}
	mov	r28, r10
	jal	RECORD			;= 0
	st.w	r0, 0[r20]		; upward across a word: bits 30 and 31, then
	mov	4, r7			; bits 0 and 1 of the next word are skipped
	st.w	r7, 4[r20]
	mov	r20, r30
	?MOV	30, r27
	?MOV	16, r28
	mov	r0, r29
	sch1bsu				; bit 2 of the next word
	mov	r29, r10
	jal	RECORD_FLAGS		;= 4 {}
	mov	r28, r10
	jal	RECORD			;= 12
	?MOV	0x0000FFFF, r7
	st.w	r7, 0[r20]
	mov	r20, r30
	?MOV	20, r27
	mov	10, r28
	mov	r0, r29
	sch1bsd				; bits 20 to 16 are 0: bit 15
	mov	r29, r10
	jal	RECORD_FLAGS		;= 5 {}
	mov	r28, r10
	jal	RECORD			;= 5
	?MOV	0xFFFF00FF, r7
	st.w	r7, 0[r20]
	mov	r20, r30
	?MOV	31, r27
	?MOV	20, r28
	mov	r0, r29
	sch0bsd				; bits 31 to 16 are 1: bit 15
	mov	r29, r10
	jal	RECORD_FLAGS		;= 16 {}
	mov	r28, r10
	jal	RECORD			;= 4
	mov	-1, r7
	st.w	r7, 0[r20]
	mov	r20, r30
	mov	9, r27
	mov	8, r28
	mov	1, r29
	sch0bsd				; bits 9 to 2 are all 1
	mov	r29, r10
	jal	RECORD_FLAGS		;= 9 {Z}
	mov	r28, r10
	jal	RECORD			;= 0
	?MOV	0xF000000F, r7
	st.w	r7, 0[r20]
	mov	r20, r30
	?MOV	27, r27
	?MOV	24, r28
	mov	r0, r29
	sch1bsd				; bits 27 to 4 are all 0
	mov	r29, r10
	jal	RECORD_FLAGS		;= 24 {Z}
	mov	r28, r10
	jal	RECORD			;= 0

; MPYHW reg1, reg2: reg2 times the low 17 bits of reg1, sign-extended (the low
; 32 bits of the product); the upper bits of reg1 are ignored.  Mednafen takes
; the low 16 bits of reg1 as the factor, the same for factors from -32768 to
; 32767, and of reg2 too (0x12345 times -3 gives 0xFFFF9631 there): the factors
; and the values of reg2 here lie in that range.
	?MOV	0x1234, r10
	mov	-3, r6
	mpyhw	r6, r10
	jal	RECORD			;= 0xFFFFC964
	?MOV	-32768, r10
	?MOV	-32768, r6
	mpyhw	r6, r10
	jal	RECORD			;= 0x40000000
	?MOV	-1000, r10
	?MOV	32767, r6
	mpyhw	r6, r10
	jal	RECORD			;= 0xFE0C03E8
	mov	2, r10
	?MOV	0xFFFF8000, r6		; -32768
	mpyhw	r6, r10
	jal	RECORD			;= 0xFFFF0000
	mov	7, r10
	?MOV	0x7FFE0005, r6		; the low 17 bits: 5
	mpyhw	r6, r10
	jal	RECORD			;= 35
	mov	5, r10
	?MOV	0x0001FFFF, r6		; the low 17 bits: -1
	mpyhw	r6, r10
	jal	RECORD			;= -5

	jr	FINISH

	!INCLUDE "vectors.inc"
