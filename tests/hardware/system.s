; system.s: loads and stores of each width, JR, JAL, JMP, RETI, LDSR and STSR,
; the floating-point rows, the bit-string rows, NOP and the Virtual Boy rows (/V).
;
; Each check leaves its result in r10 and records it (see checks.inc); the
; expected values (";=") follow from the V810's definition of each instruction.
;
; It runs on MAME and on Mednafen, so its checks use operands on which MAME and
; the definition agree.  Run elsewhere, because MAME does not carry them out as
; the V810 does (rows.md lists every row and where it runs):
;   CAXI (MAME leaves the memory word as it is), REV (MAME leaves the register
;     as it is), CVT.SW of a value with a fraction (MAME truncates like TRNC.SW;
;     it is run here with whole numbers, which both give alike) and the searches
;     SCH0BSU, SCH0BSD, SCH1BSU, SCH1BSD (they stop MAME): more_rows.s;
;   IN.B, IN.H, IN.W, OUT.B, OUT.H, OUT.W and the port macros (MAME maps no I/O
;     space: IN reads 0 and OUT is lost): io.s;
;   TRAP (MAME goes on behind it: ECR and EIPC stay, the slot is not entered)
;     and HALT (it waits for an interrupt): exceptions.s.
; Emulators: mame mednafen

	!INCLUDE "checks.inc"
	!CONST	ROM_SIZE, 0x2000

TESTS:
	jr	JUMPS			; forward JR over the padding

; JAL at fixed addresses, so that the return addresses are known.
	!SEEK	0x200
BEHIND:					; 0x07000200
	mov	lp, r10
	jmp	[lp]
JUMPS:					; 0x07000204
	jal	BEHIND			; backward JAL: lp = 0x07000208
	jal	RECORD			;= 0x07000208
	jal	AHEAD			; 0x0700020C: forward JAL, lp = 0x07000210
	jal	RECORD			;= 0x07000210
	jr	JUMPS_ON

AHEAD:
	mov	lp, r10
	jmp	[lp]

JUMPS_ON:
; JR forward and backward.
	mov	r0, r10
	jr	.over
	mov	1, r10			; jumped over
.over:
	jal	RECORD			;= 0
	mov	r0, r10
	mov	3, r11
.again:
	add	1, r10
	cmp	r11, r10
	be	.out
	jr	.again			; backward, twice
.out:
	jal	RECORD			;= 3
; JMP through a register, written with and without brackets.
	mov	r0, r10
	?MOV	.target1, r11
	jmp	[r11]
	mov	1, r10			; jumped over
.target1:
	?MOV	.target2, r11
	jmp	r11
	add	2, r10			; jumped over
.target2:
	jal	RECORD			;= 0
; RETI with PSW.NP clear goes to EIPC and takes its PSW from EIPSW; with NP
; set, from FEPC and FEPSW.
	?MOV	.back1, r6
	ldsr	r6, eipc
	mov	9, r6			; CY and Z
	ldsr	r6, eipsw
	?MOV	0x4000, r6		; EP: in an exception
	ldsr	r6, psw
	mov	r0, r10
	reti
	mov	1, r10			; jumped over
.back1:
	stsr	psw, r11
	jal	RECORD			;= 0
	mov	r11, r10
	jal	RECORD			;= 9
	?MOV	.back2, r6
	ldsr	r6, fepc
	mov	6, r6			; OV and S
	ldsr	r6, fepsw
	?MOV	0xC000, r6		; NP and EP: in a duplexed exception
	ldsr	r6, psw
	mov	r0, r10
	reti
	mov	1, r10			; jumped over
.back2:
	stsr	psw, r11
	jal	RECORD			;= 0
	mov	r11, r10
	jal	RECORD			;= 6
; NOP does nothing.
	mov	5, r10
	nop
	jal	RECORD			;= 5

; LDSR and STSR: what LDSR writes to a system register, STSR reads back.
	?MOV	0x12345678, r6
	ldsr	r6, eipc
	stsr	eipc, r10
	jal	RECORD			;= 0x12345678
	?MOV	0x0700ABCE, r6
	ldsr	r6, fepc
	stsr	fepc, r10
	jal	RECORD			;= 0x0700ABCE
	?MOV	0x0000100A, r6
	ldsr	r6, eipsw
	stsr	eipsw, r10
	jal	RECORD			;= 0x100A
	?MOV	0x00001005, r6
	ldsr	r6, fepsw
	stsr	fepsw, r10
	jal	RECORD			;= 0x1005
	?MOV	0x07001234, r6
	ldsr	r6, adtre
	stsr	adtre, r10
	jal	RECORD			;= 0x07001234
	?MOV	0x0000100F, r6		; interrupts off, every flag set
	ldsr	r6, psw
	stsr	psw, r10
	ldsr	r0, psw
	jal	RECORD			;= 0x100F

; Loads and stores: LD.B and LD.H sign-extend; negative displacements and the
; two ends of the displacement's range.
	?MOV	SCRATCH + 0x40, r6	; r6: the middle of the scratch area
	?MOV	0x80FF7F01, r7
	st.w	r7, -8[r6]
	ld.w	-8[r6], r10
	jal	RECORD			;= 0x80FF7F01
	ld.b	-8[r6], r10
	jal	RECORD			;= 0x01
	ld.b	-7[r6], r10
	jal	RECORD			;= 0x7F
	ld.b	-6[r6], r10
	jal	RECORD			;= 0xFFFFFFFF
	ld.b	-5[r6], r10
	jal	RECORD			;= 0xFFFFFF80
	ld.h	-8[r6], r10
	jal	RECORD			;= 0x7F01
	ld.h	-6[r6], r10
	jal	RECORD			;= 0xFFFF80FF
	st.w	r0, 0[r6]
	?MOV	0x123456AB, r7
	st.b	r7, 1[r6]		; the low byte only
	ld.w	0[r6], r10
	jal	RECORD			;= 0x0000AB00
	?MOV	0xCAFEBEEF, r7
	st.h	r7, 2[r6]		; the low halfword only
	ld.w	0[r6], r10
	jal	RECORD			;= 0xBEEFAB00
	?MOV	SCRATCH + 32768, r8
	?MOV	0x5A5A0001, r7
	st.w	r7, -32768[r8]		; at SCRATCH
	?MOV	SCRATCH - 32767, r9
	ld.b	32767[r9], r10		; the byte at SCRATCH
	jal	RECORD			;= 1
	?MOV	SCRATCH, r9
	ld.w	0[r9], r10
	jal	RECORD			;= 0x5A5A0001

; Floating point (single precision): 1.5 is 0x3FC00000, 2.25 0x40100000, 2.5
; 0x40200000, 7.5 0x40F00000; r10 = r10 op r6 (for CMPF.S only the flags).
	?MOV	0x3FC00000, r10
	?MOV	0x40100000, r6
	addf.s	r6, r10
	jal	RECORD			;= 0x40700000 ; 3.75
	?MOV	0x3FC00000, r10
	?MOV	0x40100000, r6
	subf.s	r6, r10
	jal	RECORD			;= 0xBF400000 ; -0.75
	?MOV	0x3FC00000, r10
	?MOV	0xC0100000, r6
	mulf.s	r6, r10
	jal	RECORD			;= 0xC0580000 ; -3.375
	?MOV	0x40F00000, r10
	?MOV	0x40200000, r6
	divf.s	r6, r10
	jal	RECORD			;= 0x40400000 ; 3.0
; CMPF.S sets Z and S from r10 - r6, CY like S, and clears OV.
	?MOV	0x40100000, r10
	?MOV	0x3FC00000, r6
	cmpf.s	r6, r10
	jal	RECORD_FLAGS		;= 0x40100000 {}
	?MOV	0x3FC00000, r10
	?MOV	0x40100000, r6
	cmpf.s	r6, r10
	jal	RECORD_FLAGS		;= 0x3FC00000 {S,CY}
	?MOV	0x40100000, r10
	mov	r10, r6
	cmpf.s	r6, r10
	jal	RECORD_FLAGS		;= 0x40100000 {Z}
; CVT.WS: whole number to float; CVT.SW: float to whole number, rounded;
; TRNC.SW: float to whole number, truncated.
	mov	-3, r6
	cvt.ws	r6, r10
	jal	RECORD			;= 0xC0400000 ; -3.0
	?MOV	16777216, r6
	cvt.ws	r6, r10
	jal	RECORD			;= 0x4B800000 ; 2^24
	mov	r0, r6
	cvt.ws	r6, r10
	jal	RECORD			;= 0
	?MOV	0x40400000, r6		; 3.0
	cvt.sw	r6, r10
	jal	RECORD			;= 3
	?MOV	0xC0E00000, r6		; -7.0
	cvt.sw	r6, r10
	jal	RECORD			;= -7
	?MOV	0x49800000, r6		; 2^20
	cvt.sw	r6, r10
	jal	RECORD			;= 0x100000
	?MOV	0x40300000, r6		; 2.75
	trnc.sw	r6, r10
	jal	RECORD			;= 2
	?MOV	0xC0300000, r6		; -2.75
	trnc.sw	r6, r10
	jal	RECORD			;= -2
	?MOV	0x3F000000, r6		; 0.5
	trnc.sw	r6, r10
	jal	RECORD			;= 0

; The bit-string rows: 12 bits from bit 4 of the source word 0x12345678 (r30,
; r27) onto the 12 bits from bit 8 of the destination word 0x0F0F0F0F (r29, r26;
; r28 the length).  The source bits are 0x567, the destination bits 0xF0F.
	?MOV	SCRATCH, r20		; r20: the source word; r20 + 4: the destination
	?MOV	0x12345678, r6
	st.w	r6, 0[r20]
	jal	BIT_STRING_SETUP
	orbsu				; 0xF0F | 0x567 = 0xF6F
	ld.w	4[r20], r10
	jal	RECORD			;= 0x0F0F6F0F
; Afterwards the offsets point behind the strings (no word boundary was
; crossed, so the addresses stay) and the length is 0.
	mov	r26, r10
	jal	RECORD			;= 20
	mov	r27, r10
	jal	RECORD			;= 16
	mov	r28, r10
	jal	RECORD			;= 0
	sub	r20, r29
	mov	r29, r10
	jal	RECORD			;= 4
	sub	r20, r30
	mov	r30, r10
	jal	RECORD			;= 0
	jal	BIT_STRING_SETUP
	andbsu				; 0xF0F & 0x567 = 0x507
	ld.w	4[r20], r10
	jal	RECORD			;= 0x0F05070F
	jal	BIT_STRING_SETUP
	xorbsu				; 0xF0F ^ 0x567 = 0xA68
	ld.w	4[r20], r10
	jal	RECORD			;= 0x0F0A680F
	jal	BIT_STRING_SETUP
	movbsu
	ld.w	4[r20], r10
	jal	RECORD			;= 0x0F05670F
	jal	BIT_STRING_SETUP
	ornbsu				; 0xF0F | ~0x567 (0xA98) = 0xF9F
	ld.w	4[r20], r10
	jal	RECORD			;= 0x0F0F9F0F
	jal	BIT_STRING_SETUP
	andnbsu				; 0xF0F & 0xA98 = 0xA08
	ld.w	4[r20], r10
	jal	RECORD			;= 0x0F0A080F
	jal	BIT_STRING_SETUP
	xornbsu				; 0xF0F ^ 0xA98 = 0x597
	ld.w	4[r20], r10
	jal	RECORD			;= 0x0F05970F
	jal	BIT_STRING_SETUP
	notbsu				; ~0x567 = 0xA98
	ld.w	4[r20], r10
	jal	RECORD			;= 0x0F0A980F
; Across a word boundary: the 8 bits of 0xA5 onto bits 28 to 35 of two
; cleared words; the destination address then moves on by a word.
	mov	r20, r30
	mov	r0, r27
	?MOV	0xA5, r6
	st.w	r6, 0[r20]
	st.w	r0, 4[r20]
	st.w	r0, 8[r20]
	addi	4, r20, r29
	?MOV	28, r26
	mov	8, r28
	movbsu
	ld.w	4[r20], r10
	jal	RECORD			;= 0x50000000
	ld.w	8[r20], r10
	jal	RECORD			;= 0x0000000A
	mov	r26, r10
	jal	RECORD			;= 4
	sub	r20, r29
	mov	r29, r10
	jal	RECORD			;= 8

; The Virtual Boy rows.  MPYHW: r10 = r10 times the low 17 bits of r6,
; sign-extended.  MAME multiplies the low 16 bits of both registers, unsigned:
; run with small positive operands, which both give alike (negative ones in
; more_rows.s).
	?MOV	1000, r10
	mov	3, r6
	mpyhw	r6, r10
	jal	RECORD			;= 3000
	mov	r6, r10
	jal	RECORD			;= 3
; XB swaps the two low bytes, XH the two halfwords.
	?MOV	0x12345678, r10
	xb	r10
	jal	RECORD			;= 0x12347856
	?MOV	0x12345678, r10
	xh	r10
	jal	RECORD			;= 0x56781234
; SEI sets PSW.ID (0x1000), CLI clears it.
	ldsr	r0, psw
	sei
	stsr	psw, r10
	jal	RECORD			;= 0x1000
	cli
	stsr	psw, r10
	jal	RECORD			;= 0

	jr	FINISH

; Sets up the bit-string registers for the checks above and the destination
; word 0x0F0F0F0F.
BIT_STRING_SETUP:
	?MOV	0x0F0F0F0F, r6
	st.w	r6, 4[r20]
	mov	r20, r30
	mov	4, r27
	addi	4, r20, r29
	mov	8, r26
	mov	12, r28
	jmp	[lp]

	!INCLUDE "vectors.inc"
