; macros.s: the values the assembler computes.  ?MOV, ?MOVEA and ?ADD of
; constants in each of their forms, ?MOV and ?MOVEA of a label further down,
; the long branches backward and forward, near and far (beyond a short branch's
; 256 bytes and beyond 64 KiB), ?PUSH and ?POP around nested calls, and the
; data statements, strings and !INCRAW data read back with loads, with the
; alignment bytes between data and code.
;
; Each check leaves its result in r10 and records it (see checks.inc); the
; expected values (";=") are what each statement means: the constant, the sum,
; the path the branch takes, the bytes the data statements write.  The ROM is
; 256 KiB, with code at the file offsets 0x8000 (MID_CODE) and 0x20000
; (FAR_CODE) and a word at 0x9000 (FORWARD_DATA, address 0x07009000).
; Emulators: mame mednafen

	!INCLUDE "checks.inc"
	!CONST	ROM_SIZE, 0x40000

TESTS:
; ?MOV: MOV for -16 to 15, MOVHI alone when the low half is 0, MOVEA for
; -32768 to 32767, else MOVHI and MOVEA (the high half one more when the low
; half is 0x8000 or above, since MOVEA sign-extends it).
	?MOV	0, r10
	jal	RECORD			;= 0
	?MOV	15, r10
	jal	RECORD			;= 15
	?MOV	-16, r10
	jal	RECORD			;= -16
	?MOV	16, r10
	jal	RECORD			;= 16
	?MOV	-17, r10
	jal	RECORD			;= -17
	?MOV	0x7FFF, r10
	jal	RECORD			;= 0x7FFF
	?MOV	-32768, r10
	jal	RECORD			;= 0xFFFF8000
	?MOV	0x8000, r10
	jal	RECORD			;= 0x8000
	?MOV	0xFFFF, r10
	jal	RECORD			;= 0xFFFF
	?MOV	0x10000, r10
	jal	RECORD			;= 0x10000
	?MOV	0x12345678, r10
	jal	RECORD			;= 0x12345678
	?MOV	0x1234ABCD, r10
	jal	RECORD			;= 0x1234ABCD
	?MOV	0x7FFFFFFF, r10
	jal	RECORD			;= 0x7FFFFFFF
	?MOV	0x80000000, r10
	jal	RECORD			;= 0x80000000
	?MOV	0xFFFF7FFF, r10
	jal	RECORD			;= 0xFFFF7FFF
	?MOV	-1, r10
	jal	RECORD			;= 0xFFFFFFFF
	?MOV	-65536, r10
	jal	RECORD			;= 0xFFFF0000
	?MOV	-32769, r10
	jal	RECORD			;= 0xFFFF7FFF

; ?MOVEA v, r6, r10: r10 = r6 + v.
	?MOV	0x01000000, r6
	?MOVEA	0, r6, r10
	jal	RECORD			;= 0x01000000
	?MOVEA	5, r6, r10
	jal	RECORD			;= 0x01000005
	?MOVEA	-32768, r6, r10
	jal	RECORD			;= 0x00FF8000
	?MOVEA	0x8000, r6, r10
	jal	RECORD			;= 0x01008000
	?MOVEA	0x12340000, r6, r10
	jal	RECORD			;= 0x13340000
	?MOVEA	0x1234ABCD, r6, r10
	jal	RECORD			;= 0x1334ABCD
	?MOVEA	-1, r6, r10
	jal	RECORD			;= 0x00FFFFFF
	?MOVEA	-65536, r6, r10
	jal	RECORD			;= 0x00FF0000

; ?ADD v, r10: ADD for -16 to 15, ADDI for -32768 to 32767, else MOVHI and then
; ADD or ADDI of the low half.
	?MOV	0x10000000, r10
	?ADD	15, r10
	jal	RECORD			;= 0x1000000F
	?MOV	0x10000000, r10
	?ADD	-16, r10
	jal	RECORD			;= 0x0FFFFFF0
	?MOV	0x10000000, r10
	?ADD	16, r10
	jal	RECORD			;= 0x10000010
	?MOV	0x10000000, r10
	?ADD	-32768, r10
	jal	RECORD			;= 0x0FFF8000
	?MOV	0x10000000, r10
	?ADD	0x7FFF, r10
	jal	RECORD			;= 0x10007FFF
	?MOV	0x10000000, r10
	?ADD	0x8000, r10
	jal	RECORD			;= 0x10008000
	?MOV	0x10000000, r10
	?ADD	0x10000, r10
	jal	RECORD			;= 0x10010000
	?MOV	0x10000000, r10
	?ADD	0x1000F, r10
	jal	RECORD			;= 0x1001000F
	?MOV	0x10000000, r10
	?ADD	0x1FFF0, r10
	jal	RECORD			;= 0x1001FFF0
	?MOV	0x10000000, r10
	?ADD	0x18000, r10
	jal	RECORD			;= 0x10018000
	?MOV	0x10000000, r10
	?ADD	0x12345678, r10
	jal	RECORD			;= 0x22345678
	?MOV	0x10000000, r10
	?ADD	-0x10001, r10
	jal	RECORD			;= 0x0FFEFFFF
	?MOV	0x10000000, r10
	?ADD	0x80000000, r10
	jal	RECORD			;= 0x90000000

; ?MOV and ?MOVEA of a label further down: filled in at the end of the run,
; with the high half one more, since the low half (0x9000) is 0x8000 or above.
	?MOV	FORWARD_DATA, r10
	jal	RECORD			;= 0x07009000
	ld.w	0[r10], r10
	jal	RECORD			;= 0x13579BDF
	?MOV	0x100, r6
	?MOVEA	FORWARD_DATA, r6, r10
	jal	RECORD			;= 0x07009100

; Long branches to a label further down: the opposite branch over a JR.
	mov	r0, r10
	cmp	r0, r0			; equal
	?BE	.taken
	mov	1, r10			; jumped over
.taken:
	jal	RECORD			;= 0
	mov	r0, r10
	mov	1, r6
	cmp	r0, r6			; not equal
	?BE	.not_taken
	mov	1, r10			; reached
.not_taken:
	jal	RECORD			;= 1
	mov	r0, r10
	?BR	.always			; a JR alone
	mov	1, r10
.always:
	jal	RECORD			;= 0
; Backward and near: a plain branch.
	mov	r0, r10
	mov	3, r11
.near:
	add	1, r10
	cmp	r11, r10
	?BNE	.near
	jal	RECORD			;= 3
	mov	r0, r10
.near_always:
	add	1, r10
	cmp	r11, r10
	be	.near_done
	?BR	.near_always
.near_done:
	jal	RECORD			;= 3

; Backward and far: the loop body holds the data that is read back below, more
; than 256 bytes, so ?BNE writes BE over a JR.
	mov	r0, r10
	mov	2, r11
.far:
	add	1, r10
	?BR	.over_data
.words:
	?DW	0x12345678, -1, FORWARD_DATA, 3 * 4 + 1
.bytes:
	?DB	1, 0x7F, 0x80, 0xFF, -1, -128, 0	; .words + 16: 7 bytes, then 1 pad byte
.halves:
	?DH	0x1234, -2, 65535, 0x8000		; .words + 24
.texts:
	?STRING "AB"					; .words + 32
	?CSTRING "C"
	?PSTRING "DEF"
.raw:
	!INCRAWW "raw.dat"				; .words + 40: 01 23 45 67 89 AB
	?DB	0x5A					; .words + 46, then 1 pad byte
	?DW	FAR_CODE				; .words + 48
	?DB	0xC3					; .words + 52, then 1 pad byte
.over_data:
	cmp	r11, r10
	?BNE	.far
	jal	RECORD			;= 2
	?MOV	.over_data, r6
	?MOV	.words + 54, r7
	sub	r7, r6
	mov	r6, r10
	jal	RECORD			;= 0 ; the code after the data starts behind its pad byte
	?MOV	.words, r6
	ld.w	0[r6], r10
	jal	RECORD			;= 0x12345678
	ld.w	4[r6], r10
	jal	RECORD			;= 0xFFFFFFFF
	ld.w	8[r6], r10
	jal	RECORD			;= 0x07009000 ; a label further down
	ld.w	12[r6], r10
	jal	RECORD			;= 13
	ld.w	16[r6], r10
	jal	RECORD			;= 0xFF807F01
	ld.b	16[r6], r10
	jal	RECORD			;= 1
	ld.b	17[r6], r10
	jal	RECORD			;= 0x7F
	ld.b	18[r6], r10
	jal	RECORD			;= 0xFFFFFF80
	ld.b	19[r6], r10
	jal	RECORD			;= 0xFFFFFFFF
	ld.b	20[r6], r10
	jal	RECORD			;= 0xFFFFFFFF
	ld.b	21[r6], r10
	jal	RECORD			;= 0xFFFFFF80
	ld.b	22[r6], r10
	jal	RECORD			;= 0
	ld.b	23[r6], r10
	jal	RECORD			;= 0xFFFFFFBF ; the pad byte before ?DH
	ld.h	24[r6], r10
	jal	RECORD			;= 0x1234
	ld.h	26[r6], r10
	jal	RECORD			;= 0xFFFFFFFE
	ld.h	28[r6], r10
	jal	RECORD			;= 0xFFFFFFFF
	ld.h	30[r6], r10
	jal	RECORD			;= 0xFFFF8000
	ld.w	32[r6], r10
	jal	RECORD			;= 0x00434241 ; "AB", then "C" and its 0
	ld.w	36[r6], r10
	jal	RECORD			;= 0x46454403 ; the length 3, then "DEF"
	ld.w	40[r6], r10
	jal	RECORD			;= 0x67452301
	ld.h	44[r6], r10
	jal	RECORD			;= 0xFFFFAB89
	ld.b	46[r6], r10
	jal	RECORD			;= 0x5A
	ld.b	47[r6], r10
	jal	RECORD			;= 0xFFFFFFBF ; the pad byte before ?DW
	ld.w	48[r6], r10
	jal	RECORD			;= 0x07020000
	ld.b	52[r6], r10
	jal	RECORD			;= 0xFFFFFFC3
	ld.b	53[r6], r10
	jal	RECORD			;= 0xFFFFFFBF ; the pad byte before the code

; Long branches to MID_CODE, 32 KiB ahead, and to FAR_CODE, 128 KiB ahead, and
; back.  Each path adds its own amount to r10.
	mov	r0, r10
	mov	1, r6
	cmp	r0, r6			; not equal
	?BNE	MID_CODE
	mov	-1, r10			; jumped over
MID_RETURN:
	jal	RECORD			;= 7
	mov	r0, r10
	cmp	r0, r0			; equal
	?BNE	FAR_CODE		; not taken
	add	1, r10
	cmp	r0, r0
	?BE	FAR_CODE
	mov	-1, r10			; jumped over
FAR_RETURN:
	jal	RECORD			;= 16

; ?PUSH and ?POP around nested calls: every register comes back, SP too, and
; the k-th register of a list lies at 4k[SP].
	?MOV	0x11111111, r20
	?MOV	0x22222222, r21
	?MOV	0x33333333, r22
	mov	sp, r19
	jal	OUTER
.after_outer:
	mov	r20, r10
	jal	RECORD			;= 0x11111111
	mov	r21, r10
	jal	RECORD			;= 0x22222222
	mov	r22, r10
	jal	RECORD			;= 0x33333333
	mov	sp, r10
	sub	r19, r10
	jal	RECORD			;= 0 ; SP as before the call
	mov	r18, r10
	sub	r19, r10
	jal	RECORD			;= -24 ; SP inside INNER: two frames of 3 words
; The frames are still below SP: OUTER's r20, r21, lp at -12, -8, -4, and
; INNER's r20 (as OUTER left it), r22 and lp at -24, -20, -16.
	ld.w	-12[sp], r10
	jal	RECORD			;= 0x11111111
	ld.w	-8[sp], r10
	jal	RECORD			;= 0x22222222
	ld.w	-4[sp], r10
	?MOV	.after_outer, r6
	sub	r6, r10
	jal	RECORD			;= 0 ; the return address of the call
	ld.w	-24[sp], r10
	jal	RECORD			;= 0xAAAAAAAA
	ld.w	-20[sp], r10
	jal	RECORD			;= 0x33333333
	mov	r17, r10
	jal	RECORD			;= 0xBBBBBBBB ; what INNER saw in r21

	jr	FINISH

OUTER:
	?PUSH	r20, r21, lp
	?MOV	0xAAAAAAAA, r20
	?MOV	0xBBBBBBBB, r21
	jal	INNER
	?POP	r20, r21, lp
	jmp	[lp]

INNER:
	?PUSH	r20, r22, lp
	mov	sp, r18
	mov	r21, r17
	?MOV	0xCCCCCCCC, r20
	?MOV	0xDDDDDDDD, r22
	?POP	r20, r22, lp
	jmp	[lp]

	!SEEK	0x8000
MID_CODE:
	add	3, r10
	cmp	r0, r10			; r10 - 0: greater than 0
	?BLT	MID_RETURN		; backward, 32 KiB, not taken: BGE over a JR
	add	4, r10
	?BR	MID_RETURN		; backward, 32 KiB: a JR

	!SEEK	0x9000
FORWARD_DATA:
	?DW	0x13579BDF

	!SEEK	0x20000
FAR_CODE:
	add	7, r10
	cmp	r0, r0			; equal
	?BNE	FAR_RETURN		; backward, 128 KiB, not taken: BE over a JR
	add	8, r10
	mov	1, r6
	cmp	r0, r6			; not equal
	?BNE	FAR_RETURN		; taken
	mov	-1, r10			; jumped over

	!INCLUDE "vectors.inc"
