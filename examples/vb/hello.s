; hello.s: a complete Virtual Boy program to start your own from.  It starts the
; machine the usual way, loads a small font into character memory, writes a
; message into background map 0, shows it through one world on both eyes and
; then counts display frames in its main loop.
;
; Assemble it from this folder (an !INCLUDE name is relative to the current
; folder) and run it in an emulator:
;     quendrix hello.s hello.vb
;     mame vboy -cart hello.vb

	!INCLUDE "vb.inc"

; The ROM's size, a power of two (flash cartridges often want 0x200000).  The
; header and the vectors lie at its end; !SEEK pads everything before them.
	!CONST	ROM_SIZE, 0x800
	!CONST	VECTORS, ROM_SIZE - 0x200	; file offset of the vector slots

; Where the message starts in background map 0 (the screen shows 48 x 28 cells)
	!CONST	MESSAGE_ROW, 13
	!CONST	MESSAGE_COLUMN, 15
	!CONST	GLYPHS, 26			; characters 1 to 26 are the letters A to Z

; Variables in work RAM
	!RBASE	WRAM_BASE
	!RW	FRAMES				; display frames counted by the main loop

	!ORG	ROM_BASE
; The reset slot at the end of the ROM jumps here.
START:
	?MOV	1000, r6			; work RAM needs about 200 us after reset
.settle:
	add	-1, r6
	bnz	.settle
	ldsr	r0, psw				; leave the reset state; no interrupt is switched on
	mov	2, r1
	ldsr	r1, chcw			; instruction cache on
	?MOV	WRAM_END, sp			; the stack grows down from the top of work RAM
	?MOV	WCR, r6
	mov	1, r7
	st.b	r7, 0[r6]			; one wait state for the ROM
	jr	MAIN

; Writes the halfword r8 r7 times from address r6 on.  Uses r6 and r7.
FILL_HALFWORDS:
	st.h	r8, 0[r6]
	add	2, r6
	add	-1, r7
	bnz	FILL_HALFWORDS
	jmp	[lp]

; Display memory holds anything after power-on: clears background map 0 and
; character 0 (the blank), and gives both column tables one timing for every
; column.  Calls FILL_HALFWORDS, so it keeps lp on the stack.
CLEAR_DISPLAY_MEMORY:
	?PUSH	lp
	?MOV	BGMAP_BASE, r6
	?MOV	BGMAP_SIZE / 2, r7
	mov	r0, r8
	jal	FILL_HALFWORDS
	?MOV	CHAR_BASE, r6
	mov	CHAR_SIZE / 2, r7
	jal	FILL_HALFWORDS
	?MOV	COLUMN_TABLE_L, r6		; the right table follows the left one
	?MOV	2 * 256, r7
	?MOV	0xFE, r8
	jal	FILL_HALFWORDS
	?POP	lp
	jmp	[lp]

; Expands the font (a byte a row, bit 7 its leftmost pixel) into characters 1
; to GLYPHS: each pixel that is set gets colour 3, and the leftmost pixel goes
; to the low two bits of the row's halfword.
LOAD_FONT:
	?MOV	FONT, r6			; r6: the next font byte
	?MOV	CHAR_BASE + CHAR_SIZE, r7	; r7: the next row of character 1 on
	?MOV	GLYPHS * 8, r8			; r8: rows left
.row:
	ld.b	0[r6], r9			; r9: the row's pixels, leftmost in bit 7
	mov	r0, r10				; r10: the row's halfword
	mov	3, r11				; r11: colour 3 at the current pixel
	mov	8, r12				; r12: pixels left
.pixel:
	andi	0x80, r9, r13
	bz	.blank
	or	r11, r10
.blank:
	shl	2, r11
	shl	1, r9
	add	-1, r12
	bnz	.pixel
	st.h	r10, 0[r7]
	add	1, r6
	add	2, r7
	add	-1, r8
	bnz	.row
	jmp	[lp]

; Writes MESSAGE into background map 0: a letter A to Z becomes its character
; (palette 0), anything else the blank character 0.
WRITE_MESSAGE:
	?MOV	MESSAGE, r6
	?MOV	BGMAP_BASE + (MESSAGE_ROW * BGMAP_COLUMNS + MESSAGE_COLUMN) * 2, r7
	?MOV	GLYPHS, r9
.char:
	ld.b	0[r6], r8
	cmp	r0, r8
	bz	.done				; the 0 byte behind the text
	addi	-0x40, r8, r8			; "A" (0x41) is character 1
	cmp	r9, r8
	bnh	.store				; 0 to GLYPHS (unsigned): a letter
	mov	r0, r8
.store:
	st.h	r8, 0[r7]
	add	1, r6
	add	2, r7
	br	.char
.done:
	jmp	[lp]

; World 31, drawn first, shows the whole screen from background map 0 to both
; eyes; world 30 ends the list.
SET_WORLDS:
	?MOV	WORLD_BASE + 31 * WORLD_SIZE, r6
	st.h	r0, WORLD_GX[r6]
	st.h	r0, WORLD_GP[r6]
	st.h	r0, WORLD_GY[r6]
	st.h	r0, WORLD_MX[r6]
	st.h	r0, WORLD_MP[r6]
	st.h	r0, WORLD_MY[r6]
	?MOV	SCREEN_WIDTH - 1, r7
	st.h	r7, WORLD_W[r6]
	?MOV	SCREEN_HEIGHT - 1, r7
	st.h	r7, WORLD_H[r6]
	?MOV	WORLD_LON | WORLD_RON, r7	; normal mode, one map: map 0
	st.h	r7, 0[r6]
	?MOV	WORLD_END, r7
	st.h	r7, -WORLD_SIZE[r6]		; world 30
	jmp	[lp]

; Brightness, palette and background colour, then the display and the drawing on.
DISPLAY_ON:
	?MOV	32, r6
	st.h	r6, BRTA - VIP_REGS[r20]
	st.h	r6, BRTC - VIP_REGS[r20]
	?MOV	64, r6
	st.h	r6, BRTB - VIP_REGS[r20]
	?MOV	0xE4, r6			; colours 1, 2, 3 as they are
	st.h	r6, GPLT0 - VIP_REGS[r20]
	st.h	r0, BKCOL - VIP_REGS[r20]
	st.h	r0, FRMCYC - VIP_REGS[r20]	; draw every frame
	?MOV	DPCTRL_DISP | DPCTRL_RE | DPCTRL_SYNCE, r6
	st.h	r6, DPCTRL - VIP_REGS[r20]
	mov	XPCTRL_XPEN, r6
	st.h	r6, XPCTRL - VIP_REGS[r20]
	jmp	[lp]

; The main code: the display set up and on, then the main loop.
MAIN:
	?MOV	VIP_REGS, r20			; r20: base of the display registers
	st.h	r0, INTENB - VIP_REGS[r20]	; no display interrupts
	mov	-1, r6
	st.h	r6, INTCLR - VIP_REGS[r20]	; and none pending
	?MOV	FRAMES, r6
	st.w	r0, 0[r6]
	jal	CLEAR_DISPLAY_MEMORY
	jal	LOAD_FONT
	jal	WRITE_MESSAGE
	jal	SET_WORLDS
	jal	DISPLAY_ON
; The main loop waits for the start of each display frame and counts it.
LOOP:
	ld.h	INTPND - VIP_REGS[r20], r6
	andi	INT_FRAMESTART, r6, r6
	bz	LOOP
	st.h	r6, INTCLR - VIP_REGS[r20]
	?MOV	FRAMES, r7
	ld.w	0[r7], r8
	add	1, r8
	st.w	r8, 0[r7]
	br	LOOP

MESSAGE:
	?CSTRING "HELLO VIRTUAL BOY"

; An 8 x 8 font of the letters A to Z, a byte a row, the top row first.
FONT:
	?DB	0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00	; A
	?DB	0xF8, 0xCC, 0xCC, 0xF8, 0xCC, 0xCC, 0xF8, 0x00	; B
	?DB	0x78, 0xCC, 0xC0, 0xC0, 0xC0, 0xCC, 0x78, 0x00	; C
	?DB	0xF0, 0xD8, 0xCC, 0xCC, 0xCC, 0xD8, 0xF0, 0x00	; D
	?DB	0xFC, 0xC0, 0xC0, 0xF8, 0xC0, 0xC0, 0xFC, 0x00	; E
	?DB	0xFC, 0xC0, 0xC0, 0xF8, 0xC0, 0xC0, 0xC0, 0x00	; F
	?DB	0x78, 0xCC, 0xC0, 0xDC, 0xCC, 0xCC, 0x7C, 0x00	; G
	?DB	0xCC, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0xCC, 0x00	; H
	?DB	0x78, 0x30, 0x30, 0x30, 0x30, 0x30, 0x78, 0x00	; I
	?DB	0x1C, 0x0C, 0x0C, 0x0C, 0x0C, 0xCC, 0x78, 0x00	; J
	?DB	0xCC, 0xD8, 0xF0, 0xE0, 0xF0, 0xD8, 0xCC, 0x00	; K
	?DB	0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xFC, 0x00	; L
	?DB	0xC6, 0xEE, 0xFE, 0xD6, 0xC6, 0xC6, 0xC6, 0x00	; M
	?DB	0xCC, 0xEC, 0xFC, 0xDC, 0xCC, 0xCC, 0xCC, 0x00	; N
	?DB	0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x78, 0x00	; O
	?DB	0xF8, 0xCC, 0xCC, 0xF8, 0xC0, 0xC0, 0xC0, 0x00	; P
	?DB	0x78, 0xCC, 0xCC, 0xCC, 0xDC, 0xD8, 0x6C, 0x00	; Q
	?DB	0xF8, 0xCC, 0xCC, 0xF8, 0xF0, 0xD8, 0xCC, 0x00	; R
	?DB	0x78, 0xCC, 0xC0, 0x78, 0x0C, 0xCC, 0x78, 0x00	; S
	?DB	0xFC, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x00	; T
	?DB	0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x78, 0x00	; U
	?DB	0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x78, 0x30, 0x00	; V
	?DB	0xC6, 0xC6, 0xC6, 0xD6, 0xFE, 0xEE, 0xC6, 0x00	; W
	?DB	0xCC, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0xCC, 0x00	; X
	?DB	0xCC, 0xCC, 0xCC, 0x78, 0x30, 0x30, 0x30, 0x00	; Y
	?DB	0xFC, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0xFC, 0x00	; Z

; The header, just below the vectors: title (20 bytes, padded with blanks),
; 5 reserved bytes, maker code, game code and version.
	!SEEK	ROM_SIZE - 0x220
	!ORG	ROM_HEADER
	?STRING "HELLO VIRTUAL BOY   "
	?DB	0, 0, 0, 0, 0
	?STRING "QX"
	?STRING "QHLO"
	?DB	0

; The vector slots.  An interrupt returns at once (none is switched on); an
; exception stops in a branch to itself; the reset slot jumps to START.
	!SEEK	VECTORS + VEC_GAMEPAD
	reti
	!SEEK	VECTORS + VEC_TIMER
	reti
	!SEEK	VECTORS + VEC_GAMEPAK
	reti
	!SEEK	VECTORS + VEC_LINK
	reti
	!SEEK	VECTORS + VEC_VIP
	reti
	!SEEK	VECTORS + VEC_FPU
FPU_EXCEPTION:
	br	FPU_EXCEPTION
	!SEEK	VECTORS + VEC_DIV_ZERO
DIVIDE_BY_ZERO:
	br	DIVIDE_BY_ZERO
	!SEEK	VECTORS + VEC_INVALID
INVALID_OPCODE:
	br	INVALID_OPCODE
	!SEEK	VECTORS + VEC_TRAP_0
TRAP_0_15:
	br	TRAP_0_15
	!SEEK	VECTORS + VEC_TRAP_16
TRAP_16_31:
	br	TRAP_16_31
	!SEEK	VECTORS + VEC_ADDR_TRAP
ADDRESS_TRAP:
	br	ADDRESS_TRAP
	!SEEK	VECTORS + VEC_DUPLEXED
DUPLEXED_EXCEPTION:
	br	DUPLEXED_EXCEPTION
	!SEEK	VECTORS + VEC_RESET
RESET:
	?MOV	START, r1
	jmp	[r1]
	!SEEK	ROM_SIZE
