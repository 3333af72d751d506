; arithmetic.s: the arithmetic, logic and shift rows in their register and
; immediate forms, MUL, MULU, DIV and DIVU with their second result in r30, and
; every condition of SETF and of the branches, taken and not taken.
;
; Each check leaves its result in r10 and records it with RECORD, or with
; RECORD_FLAGS, which also records the flags Z S OV CY and then clears them.
; The expected values (";=") follow from the V810's definition of each
; instruction: r10 is reg2, the destination; r6 is reg1.
;
; It runs on MAME and on Mednafen, so its checks use operands on which MAME
; and the definition agree.  DIV of 0x80000000 by -1 stops MAME: it is run in
; flags.s, with the flags that MAME sets unlike the V810.
; Emulators: mame mednafen

	!INCLUDE "checks.inc"
	!CONST	ROM_SIZE, 0x2000

TESTS:
; ADD, register form: r10 = r10 + r6; CY is the carry out of bit 31, OV the
; signed overflow.
	mov	r0, r10
	mov	r0, r6
	add	r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	mov	1, r10
	mov	-1, r6
	add	r6, r10
	jal	RECORD_FLAGS		;= 0 {Z,CY}
	?MOV	0x7FFFFFFF, r10
	mov	1, r6
	add	r6, r10
	jal	RECORD_FLAGS		;= 0x80000000 {S,OV}
	?MOV	0x80000000, r10
	mov	r10, r6
	add	r6, r10
	jal	RECORD_FLAGS		;= 0 {Z,OV,CY}
	mov	-1, r10
	mov	-1, r6
	add	r6, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFE {S,CY}
; ADD, immediate form: the 5-bit immediate is sign-extended.
	?MOV	16, r10
	add	-16, r10
	jal	RECORD_FLAGS		;= 0 {Z,CY}
	?MOV	0x7FFFFFFF, r10
	add	15, r10
	jal	RECORD_FLAGS		;= 0x8000000E {S,OV}
	mov	r0, r10
	add	-1, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFF {S}
; ADDI: r10 = r6 + the sign-extended 16-bit field (65535 is the field 0xFFFF: -1).
	mov	1, r6
	addi	0x7FFF, r6, r10
	jal	RECORD_FLAGS		;= 0x8000 {}
	?MOV	0x80000000, r6
	addi	-32768, r6, r10
	jal	RECORD_FLAGS		;= 0x7FFF8000 {OV,CY}
	mov	5, r6
	addi	65535, r6, r10
	jal	RECORD_FLAGS		;= 4 {CY}
	mov	-1, r6
	addi	1, r6, r10
	jal	RECORD_FLAGS		;= 0 {Z,CY}

; SUB: r10 = r10 - r6; CY is the borrow (r10 below r6, unsigned).
	mov	5, r10
	mov	5, r6
	sub	r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	mov	r0, r10
	mov	1, r6
	sub	r6, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFF {S,CY}
	?MOV	0x80000000, r10
	mov	1, r6
	sub	r6, r10
	jal	RECORD_FLAGS		;= 0x7FFFFFFF {OV}
	?MOV	0x7FFFFFFF, r10
	mov	-1, r6
	sub	r6, r10
	jal	RECORD_FLAGS		;= 0x80000000 {S,OV,CY}
	mov	1, r10
	?MOV	0x80000000, r6
	sub	r6, r10
	jal	RECORD_FLAGS		;= 0x80000001 {S,OV,CY}

; CMP: the flags of r10 - r6 (or r10 - the sign-extended immediate); r10 stays.
	mov	1, r10
	mov	1, r6
	cmp	r6, r10
	jal	RECORD_FLAGS		;= 1 {Z}
	mov	1, r10
	mov	2, r6
	cmp	r6, r10
	jal	RECORD_FLAGS		;= 1 {S,CY}
	?MOV	0x80000000, r10
	mov	1, r6
	cmp	r6, r10
	jal	RECORD_FLAGS		;= 0x80000000 {OV}
	mov	-1, r10
	cmp	-1, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFF {Z}
	mov	r0, r10
	cmp	15, r10
	jal	RECORD_FLAGS		;= 0 {S,CY}
	mov	r0, r10
	cmp	-16, r10
	jal	RECORD_FLAGS		;= 0 {CY}

; MOV, MOVEA and MOVHI change no flag; the flags set before them stay.
	?MOV	0x12345678, r6
	mov	r6, r10
	jal	RECORD			;= 0x12345678
	mov	-16, r10
	jal	RECORD			;= 0xFFFFFFF0
	mov	15, r10
	jal	RECORD			;= 15
	mov	r0, r6
	movea	-1, r6, r10
	jal	RECORD			;= 0xFFFFFFFF
	?MOV	0x10000, r6
	movea	0x8000, r6, r10		; the field 0x8000 is -32768
	jal	RECORD			;= 0x8000
	mov	1, r6
	movea	65535, r6, r10
	jal	RECORD			;= 0
	mov	1, r6
	movhi	0xFFFF, r6, r10
	jal	RECORD			;= 0xFFFF0001
	?MOV	0xFFFF8000, r6
	movhi	1, r6, r10
	jal	RECORD			;= 0x8000
	mov	-1, r6
	cmp	r0, r6			; S set, then MOV, MOVEA and MOVHI
	mov	r0, r10
	movea	1, r0, r10
	movhi	1, r10, r10
	jal	RECORD_FLAGS		;= 0x10001 {S}

; AND, OR, XOR and NOT: OV is cleared, S and Z follow the result, CY stays.
	?MOV	0xF0F0F0F0, r10
	?MOV	0xFF00FF00, r6
	and	r6, r10
	jal	RECORD_FLAGS		;= 0xF000F000 {S}
	?MOV	0x0F0F0F0F, r10
	?MOV	0xF0F0F0F0, r6
	and	r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	?MOV	0xF0F0F0F0, r10
	?MOV	0x0F0F0F0F, r6
	or	r6, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFF {S}
	?MOV	0x12340000, r10
	?MOV	0x5678, r6
	or	r6, r10
	jal	RECORD_FLAGS		;= 0x12345678 {}
	mov	-1, r10
	?MOV	0x0F0F0F0F, r6
	xor	r6, r10
	jal	RECORD_FLAGS		;= 0xF0F0F0F0 {S}
	?MOV	0x12345678, r10
	mov	r10, r6
	xor	r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	mov	r0, r6
	not	r6, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFF {S}
	mov	-1, r6
	not	r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	?MOV	0x80000000, r6
	not	r6, r10
	jal	RECORD_FLAGS		;= 0x7FFFFFFF {}
	mov	-1, r6
	mov	1, r10
	add	r6, r10			; CY and Z set
	?MOV	0x80000007, r10
	mov	3, r6
	and	r6, r10			; clears Z, keeps CY
	jal	RECORD_FLAGS		;= 3 {CY}
	mov	-1, r6
	mov	1, r10
	add	r6, r10			; CY set
	?MOV	0x80000000, r10
	mov	r0, r6
	or	r6, r10
	jal	RECORD_FLAGS		;= 0x80000000 {S,CY}

; ANDI, ORI and XORI: the 16-bit field is zero-extended (andi -1 keeps the low half).
; MAME clears S after ORI and XORI even when bit 31 of the result is set (the
; definition sets it): those two results are recorded without their flags here,
; and with them in flags.s.
	?MOV	0x12345678, r6
	andi	0xFFFF, r6, r10
	jal	RECORD_FLAGS		;= 0x5678 {}
	mov	-1, r6
	andi	-1, r6, r10
	jal	RECORD_FLAGS		;= 0xFFFF {}
	?MOV	0xFFFF, r6
	andi	0x8000, r6, r10
	jal	RECORD_FLAGS		;= 0x8000 {}
	mov	-1, r6
	andi	0, r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	mov	r0, r6
	ori	0x8000, r6, r10
	jal	RECORD_FLAGS		;= 0x8000 {}
	?MOV	0x80000000, r6
	ori	0xFFFF, r6, r10
	jal	RECORD			;= 0x8000FFFF
	mov	-1, r6
	xori	0xFFFF, r6, r10
	jal	RECORD			;= 0xFFFF0000
	?MOV	0x5678, r6
	xori	0x5678, r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}

; SHL, SHR (logical) and SAR (arithmetic): CY is the last bit shifted out (0 for
; a count of 0), OV is cleared; a count in a register is taken modulo 32.  MAME
; leaves the flags alone for a count of 0 in a register (the definition sets S
; and Z from the result and clears CY): that result is recorded alone here, and
; with its flags in flags.s.
	?MOV	0x80000001, r10
	shl	1, r10
	jal	RECORD_FLAGS		;= 2 {CY}
	mov	3, r10
	shl	31, r10
	jal	RECORD_FLAGS		;= 0x80000000 {S,CY}
	?MOV	0x12345678, r10
	shl	0, r10
	jal	RECORD_FLAGS		;= 0x12345678 {}
	?MOV	0xF0000001, r10
	mov	4, r6
	shl	r6, r10
	jal	RECORD_FLAGS		;= 0x10 {CY}
	mov	-1, r10
	?MOV	32, r6
	shl	r6, r10
	jal	RECORD			;= 0xFFFFFFFF
	?MOV	0x80000001, r10
	shr	1, r10
	jal	RECORD_FLAGS		;= 0x40000000 {CY}
	?MOV	0x80000000, r10
	shr	31, r10
	jal	RECORD_FLAGS		;= 1 {}
	?MOV	0x40000000, r10
	shr	31, r10
	jal	RECORD_FLAGS		;= 0 {Z,CY}
	?MOV	0x80000000, r10
	shr	0, r10
	jal	RECORD_FLAGS		;= 0x80000000 {S}
	?MOV	0x12345678, r10
	mov	8, r6
	shr	r6, r10
	jal	RECORD_FLAGS		;= 0x123456 {}
	?MOV	0x80000001, r10
	sar	1, r10
	jal	RECORD_FLAGS		;= 0xC0000000 {S,CY}
	?MOV	0x80000000, r10
	sar	31, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFF {S}
	mov	-2, r10
	sar	0, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFE {S}
	?MOV	0x7FFFFFF8, r10
	mov	4, r6
	sar	r6, r10
	jal	RECORD_FLAGS		;= 0x07FFFFFF {CY}
	mov	-1, r10
	?MOV	33, r6
	sar	r6, r10
	jal	RECORD_FLAGS		;= 0xFFFFFFFF {S,CY}

; MUL and MULU: r10 gets the low word of the 64-bit product, r30 the high word;
; OV is set when the product does not fit in 32 bits, CY stays.  MAME sets CY
; with OV after MUL, and OV for any high word but 0 (also for -15): the results
; of MUL are recorded without their flags here, and with them in flags.s.
	mov	-3, r10
	mov	5, r6
	mul	r6, r10
	jal	RECORD			;= 0xFFFFFFF1
	mov	r30, r10
	jal	RECORD			;= 0xFFFFFFFF
	?MOV	0x7FFFFFFF, r10
	mov	r10, r6
	mul	r6, r10
	jal	RECORD			;= 1
	mov	r30, r10
	jal	RECORD			;= 0x3FFFFFFF
	?MOV	0x80000000, r10
	mov	-1, r6
	mul	r6, r10
	jal	RECORD			;= 0x80000000
	mov	r30, r10
	jal	RECORD			;= 0
	?MOV	0x10000, r10
	mov	r10, r6
	mul	r6, r10
	jal	RECORD			;= 0
	mov	r30, r10
	jal	RECORD			;= 1
	mov	-1, r10
	mov	-1, r6
	mulu	r6, r10
	jal	RECORD			;= 1
	mov	r30, r10
	jal	RECORD			;= 0xFFFFFFFE
	?MOV	0x10000, r10
	mov	3, r6
	mulu	r6, r10
	jal	RECORD_FLAGS		;= 0x30000 {}
	mov	r30, r10
	jal	RECORD			;= 0
	?MOV	0x80000000, r10
	mov	2, r6
	mulu	r6, r10
	jal	RECORD			;= 0
	mov	r30, r10
	jal	RECORD			;= 1

; DIV and DIVU: r10 gets the quotient (rounded toward zero), r30 the remainder,
; which has the sign of the dividend; S and Z follow the quotient.
	mov	7, r10
	mov	2, r6
	div	r6, r10
	jal	RECORD_FLAGS		;= 3 {}
	mov	r30, r10
	jal	RECORD			;= 1
	mov	-7, r10
	mov	2, r6
	div	r6, r10
	jal	RECORD_FLAGS		;= -3 {S}
	mov	r30, r10
	jal	RECORD			;= -1
	mov	7, r10
	mov	-2, r6
	div	r6, r10
	jal	RECORD_FLAGS		;= -3 {S}
	mov	r30, r10
	jal	RECORD			;= 1
	mov	-7, r10
	mov	-2, r6
	div	r6, r10
	jal	RECORD_FLAGS		;= 3 {}
	mov	r30, r10
	jal	RECORD			;= -1
	mov	r0, r10
	mov	5, r6
	div	r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	mov	r30, r10
	jal	RECORD			;= 0
	?MOV	0x80000000, r10
	mov	1, r6
	div	r6, r10
	jal	RECORD_FLAGS		;= 0x80000000 {S}
	mov	r30, r10
	jal	RECORD			;= 0
	?MOV	0x7FFFFFFF, r10
	mov	-1, r6
	div	r6, r10
	jal	RECORD_FLAGS		;= 0x80000001 {S}
	mov	r30, r10
	jal	RECORD			;= 0
	mov	-1, r10
	mov	2, r6
	divu	r6, r10
	jal	RECORD_FLAGS		;= 0x7FFFFFFF {}
	mov	r30, r10
	jal	RECORD			;= 1
	?MOV	0x80000000, r10
	mov	-1, r6
	divu	r6, r10
	jal	RECORD_FLAGS		;= 0 {Z}
	mov	r30, r10
	jal	RECORD			;= 0x80000000
	mov	7, r10
	mov	7, r6
	divu	r6, r10
	jal	RECORD_FLAGS		;= 1 {}
	mov	r30, r10
	jal	RECORD			;= 0

	jr	CONDITIONS

; Every condition, for each of the 16 combinations p of the flags Z 1, S 2,
; OV 4 and CY 8 (loaded into PSW with LDSR).  For each p four words are
; recorded, a bit for each condition code c (0 to 15):
;   SETF mask:   bit c is the value SETF of condition c wrote (no SETF row has
;                the codes 5, always, and 13, never);
;   branch mask: bit c is set when the branch of condition c was taken (BR is
;                code 5; code 13 is NOP and has no branch);
;   other names: SETFL SETFE SETFNL SETFNE in bits 1, 2, 9, 10 and BL BE BNL BNE
;                in bits 17, 18, 25, 26;
;   long mask:   as the branch mask, for the long branches (?BV to ?BGT) to a
;                label further down, which are the opposite branch over a JR;
;                ?BL ?BE ?BNL ?BNE in bits 17, 18, 25, 26.
; The conditions: V (0) OV; C, L (1) CY; Z, E (2) Z; NH (3) CY or Z; N (4) S;
; LT (6) S xor OV; LE (7) (S xor OV) or Z; codes 8 to 15 are the opposites of 0 to 7.
CONDITIONS:
	mov	r0, r20			; r20: p
	?MOV	16, r21
.next:
	ldsr	r20, psw
	setfv	r5
	setfc	r6
	setfz	r7
	setfnh	r8
	setfn	r9
	setflt	r11
	setfle	r12
	setfnv	r13
	setfnc	r14
	setfnz	r15
	setfh	r16
	setfp	r17
	setfge	r18
	setfgt	r19
	mov	r5, r10
	shl	1, r6
	or	r6, r10
	shl	2, r7
	or	r7, r10
	shl	3, r8
	or	r8, r10
	shl	4, r9
	or	r9, r10
	shl	6, r11
	or	r11, r10
	shl	7, r12
	or	r12, r10
	shl	8, r13
	or	r13, r10
	shl	9, r14
	or	r14, r10
	shl	10, r15
	or	r15, r10
	shl	11, r16
	or	r16, r10
	shl	12, r17
	or	r17, r10
	shl	14, r18
	or	r18, r10
	shl	15, r19
	or	r19, r10
	jal	RECORD			; the SETF mask

; Each branch that falls through toggles its bit off: what stays set was taken.
	?MOV	0xDFFF, r10
	ldsr	r20, psw
	bv	.v
	xori	1 << 0, r10, r10
.v:
	ldsr	r20, psw
	bc	.c
	xori	1 << 1, r10, r10
.c:
	ldsr	r20, psw
	bz	.z
	xori	1 << 2, r10, r10
.z:
	ldsr	r20, psw
	bnh	.nh
	xori	1 << 3, r10, r10
.nh:
	ldsr	r20, psw
	bn	.n
	xori	1 << 4, r10, r10
.n:
	ldsr	r20, psw
	br	.r
	xori	1 << 5, r10, r10
.r:
	ldsr	r20, psw
	blt	.lt
	xori	1 << 6, r10, r10
.lt:
	ldsr	r20, psw
	ble	.le
	xori	1 << 7, r10, r10
.le:
	ldsr	r20, psw
	bnv	.nv
	xori	1 << 8, r10, r10
.nv:
	ldsr	r20, psw
	bnc	.nc
	xori	1 << 9, r10, r10
.nc:
	ldsr	r20, psw
	bnz	.nz
	xori	1 << 10, r10, r10
.nz:
	ldsr	r20, psw
	bh	.h
	xori	1 << 11, r10, r10
.h:
	ldsr	r20, psw
	bp	.p
	xori	1 << 12, r10, r10
.p:
	ldsr	r20, psw
	bge	.ge
	xori	1 << 14, r10, r10
.ge:
	ldsr	r20, psw
	bgt	.gt
	xori	1 << 15, r10, r10
.gt:
	jal	RECORD			; the branch mask

; The other names of codes 1, 2, 9 and 10.
	ldsr	r20, psw
	setfl	r6
	setfe	r7
	setfnl	r14
	setfne	r15
	shl	1, r6
	mov	r6, r10
	shl	2, r7
	or	r7, r10
	shl	9, r14
	or	r14, r10
	shl	10, r15
	or	r15, r10
	?ADD	0x06060000, r10		; the four branch bits, toggled off below when not taken
	ldsr	r20, psw
	bl	.l
	?MOV	1 << 17, r11
	xor	r11, r10
.l:
	ldsr	r20, psw
	be	.e
	?MOV	1 << 18, r11
	xor	r11, r10
.e:
	ldsr	r20, psw
	bnl	.nl
	?MOV	1 << 25, r11
	xor	r11, r10
.nl:
	ldsr	r20, psw
	bne	.ne
	?MOV	1 << 26, r11
	xor	r11, r10
.ne:
	jal	RECORD			; the other names

; The long branches to a label further down.
	?MOV	0x0606DFFF, r10
	ldsr	r20, psw
	?BV	.long_v
	xori	1 << 0, r10, r10
.long_v:
	ldsr	r20, psw
	?BC	.long_c
	xori	1 << 1, r10, r10
.long_c:
	ldsr	r20, psw
	?BZ	.long_z
	xori	1 << 2, r10, r10
.long_z:
	ldsr	r20, psw
	?BNH	.long_nh
	xori	1 << 3, r10, r10
.long_nh:
	ldsr	r20, psw
	?BN	.long_n
	xori	1 << 4, r10, r10
.long_n:
	ldsr	r20, psw
	?BR	.long_r
	xori	1 << 5, r10, r10
.long_r:
	ldsr	r20, psw
	?BLT	.long_lt
	xori	1 << 6, r10, r10
.long_lt:
	ldsr	r20, psw
	?BLE	.long_le
	xori	1 << 7, r10, r10
.long_le:
	ldsr	r20, psw
	?BNV	.long_nv
	xori	1 << 8, r10, r10
.long_nv:
	ldsr	r20, psw
	?BNC	.long_nc
	xori	1 << 9, r10, r10
.long_nc:
	ldsr	r20, psw
	?BNZ	.long_nz
	xori	1 << 10, r10, r10
.long_nz:
	ldsr	r20, psw
	?BH	.long_h
	xori	1 << 11, r10, r10
.long_h:
	ldsr	r20, psw
	?BP	.long_p
	xori	1 << 12, r10, r10
.long_p:
	ldsr	r20, psw
	?BGE	.long_ge
	xori	1 << 14, r10, r10
.long_ge:
	ldsr	r20, psw
	?BGT	.long_gt
	xori	1 << 15, r10, r10
.long_gt:
	ldsr	r20, psw
	?BL	.long_l
	?MOV	1 << 17, r11
	xor	r11, r10
.long_l:
	ldsr	r20, psw
	?BE	.long_e
	?MOV	1 << 18, r11
	xor	r11, r10
.long_e:
	ldsr	r20, psw
	?BNL	.long_nl
	?MOV	1 << 25, r11
	xor	r11, r10
.long_nl:
	ldsr	r20, psw
	?BNE	.long_ne
	?MOV	1 << 26, r11
	xor	r11, r10
.long_ne:
	jal	RECORD			; the long mask

	add	1, r20
	cmp	r21, r20
	?BNE	.next			; more than 256 bytes back: BE over a JR
;   SETF mask, branch mask, other names, long mask
;= 0xDF00 0xDF20 0x06000600 0x0600DF20	; p = 0
;= 0x538C 0x53AC 0x02040204 0x020453AC	; p = 1: Z
;= 0x0FD0 0x0FF0 0x06000600 0x06000FF0	; p = 2: S
;= 0x03DC 0x03FC 0x02040204 0x020403FC	; p = 3: S Z
;= 0x1EC1 0x1EE1 0x06000600 0x06001EE1	; p = 4: OV
;= 0x12CD 0x12ED 0x02040204 0x020412ED	; p = 5: OV Z
;= 0xCE11 0xCE31 0x06000600 0x0600CE31	; p = 6: OV S
;= 0x429D 0x42BD 0x02040204 0x020442BD	; p = 7: OV S Z
;= 0xD50A 0xD52A 0x04020402 0x0402D52A	; p = 8: CY
;= 0x518E 0x51AE 0x00060006 0x000651AE	; p = 9: CY Z
;= 0x05DA 0x05FA 0x04020402 0x040205FA	; p = 10: CY S
;= 0x01DE 0x01FE 0x00060006 0x000601FE	; p = 11: CY S Z
;= 0x14CB 0x14EB 0x04020402 0x040214EB	; p = 12: CY OV
;= 0x10CF 0x10EF 0x00060006 0x000610EF	; p = 13: CY OV Z
;= 0xC41B 0xC43B 0x04020402 0x0402C43B	; p = 14: CY OV S
;= 0x409F 0x40BF 0x00060006 0x000640BF	; p = 15: CY OV S Z

; Conditions after real comparisons: signed and unsigned order of 1 and -1.
	mov	1, r6
	mov	-1, r7
	cmp	r7, r6			; 1 - (-1): greater (signed), lower (unsigned)
	setfgt	r10
	jal	RECORD			;= 1
	cmp	r7, r6
	setfl	r10
	jal	RECORD			;= 1
	cmp	r7, r6
	setfh	r10
	jal	RECORD			;= 0
	cmp	r6, r7			; -1 - 1: less (signed), higher (unsigned)
	setflt	r10
	jal	RECORD			;= 1
	cmp	r6, r7
	setfh	r10
	jal	RECORD			;= 1

	jr	FINISH

	!INCLUDE "vectors.inc"
