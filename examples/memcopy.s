; memcopy.s: copy a table of words from ROM to work RAM, add up the bytes of
; the copy and store the sum behind it.
;
; Assemble it from this folder (an !INCLUDE name is taken relative to the
; current folder, not to the including file):
;     quendrix memcopy.s /tmp/memcopy.bin
; With /E DEBUG the sum is also written to the I/O port at 0x600.

	!INCLUDE "memmap.inc"

	!CONST	WORDS, 6		; words in TABLE, checked at the end
	!CONST	BYTES, WORDS * 4

; Variables in work RAM: these lines name addresses and write nothing.
	!RBASE	RAM_BASE
	!RW	BUFFER, WORDS		; 0x05000000
	!RW	TOTAL			; 0x05000018

	!ORG	ROM_BASE
START:
	?MOV	STACK_TOP, sp		; low half 0: MOVHI alone
	?MOV	TABLE, SRC		; TABLE comes later: patched at the end
	?MOV	BUFFER, DST
	?MOVEA	BYTES, SRC, LIMIT	; LIMIT = SRC + 24
	jal	COPY_WORDS		; forward: patched at the end
	?MOV	BUFFER, SRC
	mov	SRC, LIMIT
	?ADD	BYTES, LIMIT
	jal	CHECKSUM
	?MOV	TOTAL, r6
	st.w	SUM, 0[r6]
	!IF	DEBUG			; true only with /E DEBUG
	?ERISSETRRG	SUM
	!ENDIF
.idle:
	halt
	br	.idle

; Copies words from [SRC] to [DST] until SRC reaches LIMIT.  Uses r9.
COPY_WORDS:
	cmp	SRC, LIMIT
	be	.done			; forward: patched at the end
.loop:
	ld.w	0[SRC], r9
	st.w	r9, 0[DST]
	add	4, SRC
	add	4, DST
	cmp	SRC, LIMIT
	bne	.loop
.done:
	jmp	[lp]

; Adds up the bytes from [SRC] up to LIMIT and returns the sum in SUM.
; Calls ADD_BYTES, so it keeps lp (and r20) in a stack frame.
CHECKSUM:
	?PUSH	r20, lp
	mov	r0, SUM
	cmp	SRC, LIMIT
	?BE	.done			; forward long branch: BNE over a JR
.word:
	ld.w	0[SRC], r20
	jal	ADD_BYTES
	add	4, SRC
	cmp	SRC, LIMIT
	?BNE	.word			; backward and near: a plain BNE
.done:
	?POP	r20, lp
	jmp	[lp]

; Adds the four bytes of r20 to SUM.  Uses r11 and r12; r20 ends as 0.
ADD_BYTES:
	mov	4, r11
.byte:
	andi	0xFF, r20, r12
	add	r12, SUM
	shr	8, r20
	add	-1, r11
	bnz	.byte
	jmp	[lp]

; The table that START copies, and a few more data statements.
TABLE:
	?DW	0x12345678, 0CAFEF00DH, -1, 0
	?DW	START, TABLE_END	; TABLE_END comes later: patched at the end
TABLE_END:
NAME:
	?PSTRING "memcopy"
	?DH	WORDS, BYTES, -2
	?DB	1, 2, 0FFH, -128
	?CSTRING "end"

; A check at the end of the source: an unknown statement word reports it when
; WORDS does not match the table ("-" binds tighter than "<>").
	!IF	TABLE_END - TABLE <> BYTES
	WORDS_DOES_NOT_MATCH_TABLE
	!ENDIF
