; exceptions.s: the exceptions and the interrupt that a program takes itself:
; DIV and DIVU by zero, TRAP into both of its slots, and HALT, which waits for
; the display's frame-start interrupt.  Each handler of an exception records
; ECR, EIPC (less the address it must hold, kept in r20 by the code that raises
; it), EIPSW and PSW as it finds them, and returns with RETI.
;
; What the V810 does on an exception or interrupt: EIPC takes the address to
; return to, EIPSW the PSW, ECR's low half the exception's code; PSW gets EP
; (0x4000) and ID (0x1000), an interrupt also the level above its own in PSW.I
; (bits 16 to 19); the flags stay.  RETI (EP set) goes back to EIPC with EIPSW.
;   divide by zero  code 0xFF80, slot FF80, EIPC the address of the DIV itself
;   TRAP n          code 0xFFA0 + n, slot FFA0 (n below 16) or FFB0, EIPC the
;                   address behind the TRAP
;   display         code 0xFE40, level 4, slot FE40, EIPC the address behind
;                   the HALT that it ends
; The expected values (";=") follow from that definition.  MAME raises no
; exception for a division by zero and goes on behind a TRAP: this program runs
; on Mednafen alone.  RETI is also run by system.s, without an exception.
; Emulators: mednafen

	!INCLUDE "checks.inc"
	!CONST	ROM_SIZE, 0x2000
	!CONST	VIP_REGISTERS, 0x0005F800	; INTPND, then INTENB at +2, INTCLR at +4
	!CONST	FRAME_START, 0x0010		; the interrupt bit of a frame's start

TESTS:
; DIV and DIVU by zero, each with other flags set before it.  The handler
; moves EIPC on behind the division, which is one halfword long.
	mov	5, r7			; OV and Z
	mov	7, r10
	mov	r0, r6
	?MOV	.div, r20
	ldsr	r7, psw
.div:
	div	r6, r10
	stsr	psw, r10		; back behind the DIV, with EIPSW as PSW
	jal	RECORD			;= 0xFF80 0 5 0x5005 ; ECR EIPC EIPSW PSW in the handler
					;= 5 ; PSW after RETI
	mov	10, r7			; CY and S
	mov	7, r10
	mov	r0, r6
	?MOV	.divu, r20
	ldsr	r7, psw
.divu:
	divu	r6, r10
	stsr	psw, r10
	jal	RECORD			;= 0xFF80 0 10 0x500A
					;= 10

; TRAP 5 enters slot FFA0, TRAP 16 and TRAP 31 slot FFB0; each goes back to the
; instruction behind it.
	mov	1, r7			; Z
	?MOV	.trap5, r20
	ldsr	r7, psw
	trap	5
.trap5:
	stsr	psw, r10
	jal	RECORD			;= 0xFFA5 0 1 0x5001
					;= 1
	?MOV	.trap16, r20
	ldsr	r0, psw
	trap	16
.trap16:
	stsr	psw, r10
	jal	RECORD			;= 0xFFB0 0 0 0x5000
					;= 0
	mov	8, r7			; CY
	?MOV	.trap31, r20
	ldsr	r7, psw
	trap	31
.trap31:
	stsr	psw, r10
	jal	RECORD			;= 0xFFBF 0 8 0x5008
					;= 8

; HALT stops the CPU until an interrupt: the display's, at the start of the next
; frame.  Its pending bit is cleared before it is enabled, with interrupts off.
; The V810 takes the interrupt in the HALT and returns behind it, where r26, which
; the handler counts up, ends the loop at once.  Mednafen leaves a HALT at the
; emulator's own events too, before the interrupt, and takes it in the loop: so
; the loop waits for r26, and the handler records ECR and PSW (less the flags,
; which the loop's CMP sets) but not EIPC.
	?MOV	VIP_REGISTERS, r19
	sei
	?MOV	0xFFFF, r7
	st.h	r7, 4[r19]		; INTCLR: no interrupt pending
	?MOV	FRAME_START, r7
	st.h	r7, 2[r19]		; INTENB: the frame start only
	mov	r0, r26
	ldsr	r0, psw			; interrupts on (ID clear), PSW.I 0
.wait:
	halt
	cmp	r0, r26
	be	.wait
	mov	r26, r10
	jal	RECORD			;= 0xFE40 0x55000 ; ECR and PSW in the handler
					;= 1 ; interrupts taken

	jr	FINISH

; Records ECR, EIPC less r20, EIPSW and PSW; called by the handlers.
RECORD_EXCEPTION:
	mov	lp, r22
	stsr	psw, r21		; first: RECORD's ADD changes the flags
	stsr	ecr, r10
	jal	RECORD
	stsr	eipc, r10
	sub	r20, r10
	jal	RECORD
	stsr	eipsw, r10
	jal	RECORD
	mov	r21, r10
	jal	RECORD
	jmp	[r22]

ON_DIVIDE_BY_ZERO:
	jal	RECORD_EXCEPTION
	stsr	eipc, r11
	add	2, r11			; behind the DIV, which would divide again
	ldsr	r11, eipc
	reti

ON_TRAP:
	jal	RECORD_EXCEPTION
	reti

; The display's interrupt: the frame start is disabled and cleared, so that it
; comes once.
ON_DISPLAY:
	stsr	psw, r21
	stsr	ecr, r10
	jal	RECORD
	?MOV	0xFFFFFFF0, r10
	and	r21, r10
	jal	RECORD
	add	1, r26
	st.h	r0, 2[r19]		; INTENB
	?MOV	FRAME_START, r11
	st.h	r11, 4[r19]		; INTCLR
	reti

	!INCLUDE "vectors.inc"
