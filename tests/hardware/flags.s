; flags.s: the flags that MAME sets unlike the V810, and the division it cannot
; carry out: S, OV and CY after ANDI, ORI and XORI; OV after MUL and MULU; the
; flags of a shift by 0 in both forms; DIV of 0x80000000 by -1.
;
; Each check leaves its result in r10 and records it with RECORD_FLAGS, which
; also records the flags Z S OV CY and then clears them; where a check starts
; from set flags, it loads them into PSW first (Z 1, S 2, OV 4, CY 8).  The
; expected values (";=") follow from the V810's definition of each instruction.
;
; MAME clears S after ORI and XORI, sets OV after MUL for any high word but 0,
; leaves the flags of a shift by a register count of 0 and stops at DIV of
; 0x80000000 by -1: this program runs on Mednafen alone.
; Emulators: mednafen

	!INCLUDE "checks.inc"
	!CONST	ROM_SIZE, 0x2000

TESTS:
; ANDI, ORI and XORI: the 16-bit field is zero-extended; Z and S follow the
; result, OV is cleared and CY stays as it was.
	?MOV	0x80000000, r6
	ori	0xFFFF, r6, r10
	jal	RECORD_FLAGS		;= 0x8000FFFF {S}
	mov	-1, r6
	xori	0xFFFF, r6, r10
	jal	RECORD_FLAGS		;= 0xFFFF0000 {S}
	?MOV	0x80008000, r6
	xori	0x8000, r6, r10
	jal	RECORD_FLAGS		;= 0x80000000 {S}
	mov	r0, r6
	ori	0, r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	mov	0xF, r7			; every flag set: OV is cleared, CY stays
	ldsr	r7, psw
	?MOV	0x80000000, r6
	ori	1, r6, r10
	jal	RECORD_FLAGS		;= 0x80000001 {S,CY}
	mov	0xF, r7
	ldsr	r7, psw
	?MOV	0x12345678, r6
	xori	0x5678, r6, r10
	jal	RECORD_FLAGS		;= 0x12340000 {CY}
	mov	0xF, r7			; bit 31 of an ANDI result is always clear
	ldsr	r7, psw
	mov	-1, r6
	andi	0x8000, r6, r10
	jal	RECORD_FLAGS		;= 0x8000 {CY}
	mov	0x6, r7
	ldsr	r7, psw
	mov	-1, r6
	andi	0, r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}

; MUL and MULU: r10 gets the low word of the 64-bit product, r30 the high word;
; OV is set when the product does not fit in 32 bits (signed for MUL, unsigned
; for MULU), S and Z follow the product, CY stays.  The operands keep the sign
; and zero test of the low word the same as the whole product's.
	mov	-3, r10
	mov	5, r6
	mul	r6, r10			; -15 fits: the high word is the sign of the low
	jal	RECORD_FLAGS		;= 0xFFFFFFF1 {S}
	mov	r30, r10
	jal	RECORD			;= 0xFFFFFFFF
	?MOV	0x7FFFFFFF, r10
	mov	r10, r6
	mul	r6, r10			; 0x3FFFFFFF00000001
	jal	RECORD_FLAGS		;= 1 {OV}
	mov	r30, r10
	jal	RECORD			;= 0x3FFFFFFF
	?MOV	0x7FFFFFFF, r10
	mov	-3, r6
	mul	r6, r10			; 0xFFFFFFFE80000003
	jal	RECORD_FLAGS		;= 0x80000003 {S,OV}
	mov	r30, r10
	jal	RECORD			;= 0xFFFFFFFE
	mov	-1, r10
	mov	-1, r6
	mul	r6, r10
	jal	RECORD_FLAGS		;= 1 {}
	mov	8, r7			; CY set: it stays
	ldsr	r7, psw
	mov	2, r10
	mov	3, r6
	mul	r6, r10
	jal	RECORD_FLAGS		;= 6 {CY}
	?MOV	0x10000, r10
	?MOV	0x10001, r6
	mulu	r6, r10			; 0x100010000
	jal	RECORD_FLAGS		;= 0x10000 {OV}
	mov	r30, r10
	jal	RECORD			;= 1
	mov	8, r7
	ldsr	r7, psw
	?MOV	0x30000, r10
	?MOV	0x30001, r6
	mulu	r6, r10			; 0x900030000
	jal	RECORD_FLAGS		;= 0x30000 {OV,CY}
	mov	r30, r10
	jal	RECORD			;= 9
	?MOV	0x12345, r10
	?MOV	0x10, r6
	mulu	r6, r10
	jal	RECORD_FLAGS		;= 0x123450 {}
	mov	r30, r10
	jal	RECORD			;= 0

; SHL, SHR and SAR by 0, by an immediate and by a register (whose count is taken
; modulo 32, so 32 and 64 are 0 too): the value stays, CY and OV are cleared, S
; and Z follow the value.  Every flag is set before each shift.
	mov	0xF, r7
	ldsr	r7, psw
	?MOV	0x80000000, r10
	shl	0, r10
	jal	RECORD_FLAGS		;= 0x80000000 {S}
	mov	0xF, r7
	ldsr	r7, psw
	?MOV	0x12345678, r10
	shr	0, r10
	jal	RECORD_FLAGS		;= 0x12345678 {}
	mov	0xF, r7
	ldsr	r7, psw
	mov	r0, r10
	sar	0, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	mov	0xF, r7
	ldsr	r7, psw
	mov	r0, r6
	mov	r0, r10
	shl	r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	mov	0xF, r7
	ldsr	r7, psw
	mov	r0, r6
	mov	-2, r10
	shr	r6, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFE {S}
	mov	0xF, r7
	ldsr	r7, psw
	mov	r0, r6
	?MOV	0x40000001, r10
	sar	r6, r10
	jal	RECORD_FLAGS		;= 0x40000001 {}
	mov	0xF, r7
	ldsr	r7, psw
	?MOV	32, r6
	mov	-1, r10
	shl	r6, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFF {S}
	mov	0xF, r7
	ldsr	r7, psw
	?MOV	64, r6
	?MOV	0x80000001, r10
	sar	r6, r10
	jal	RECORD_FLAGS		;= 0x80000001 {S}

; DIV of 0x80000000 by -1: the quotient 0x80000000 does not fit, so it stays
; 0x80000000 with OV set; the remainder is 0.
	?MOV	0x80000000, r10
	mov	-1, r6
	div	r6, r10
	jal	RECORD_FLAGS		;= 0x80000000 {S,OV}
	mov	r30, r10
	jal	RECORD			;= 0

	jr	FINISH

	!INCLUDE "vectors.inc"
