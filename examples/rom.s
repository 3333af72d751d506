; rom.s: a small ROM image of 256 bytes for patch.s to patch.  It holds a main
; loop that calls GET_LEVEL, a version text at offset 0x40, a logo copied from
; logo.dat at offset 0x60, and free space (0xBF bytes) up to the end.
;
;     quendrix rom.s /tmp/rom.bin

	!CONST	ROM_BASE, 0x07000000
	!CONST	LEVEL_VAR, 0x05000000	; where the game keeps its level

	!ORG	ROM_BASE
RESET:
	?MOV	0x05010000, sp
	?MOV	LEVEL_VAR, r20
.loop:
	jal	GET_LEVEL
	st.w	r10, 0[r20]
	br	.loop

GET_LEVEL:				; offset 0x12: returns the first level in r10
	mov	1, r10
	jmp	[lp]

	!SEEK	0x40			; pads with 0xBF up to file offset 0x40
VERSION:
	?CSTRING "ROM v1.0"
	!SEEK	0x60
LOGO:
	!INCRAWW "logo.dat"		; 16 raw bytes
	!SEEK	0x100			; free space up to the end of the ROM
