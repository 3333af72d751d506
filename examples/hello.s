; hello.s: clear a buffer of 16 words in work RAM, then halt.
; One blank or tab separates a statement word from its operands.
	!CONST	WORDS, 16
	!RBASE	0x05000000
	!RW	BUFFER, WORDS

START:
	?MOV	BUFFER, r6	; r6 = start of the buffer
	?MOV	WORDS, r7	; r7 = words left
.loop:
	st.w	r0, 0[r6]
	add	4, r6
	add	-1, r7
	bne	.loop
	halt
