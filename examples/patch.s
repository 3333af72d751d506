; patch.s: patches the ROM that rom.s makes.  With /H the output starts as a
; copy of the ROM and each statement overwrites the bytes at its offset:
;
;     quendrix patch.s /tmp/patched.bin /H /tmp/rom.bin
;
; The level to start on is 5, or the value of /I LEVEL n.

	!CONST	ROM_BASE, 0x07000000
	!IF	LEVEL = 0		; not given on the command line
	!CONST	LEVEL, 5
	!ENDIF

; GET_LEVEL (offset 0x12) jumps to the new routine.  !SEEK sets the offset in
; the file, !ORG the address those bytes have when the ROM runs.
	!SEEK	0x12
	!ORG	ROM_BASE + 0x12
	jr	NEW_LEVEL		; forward: patched at the end

; The new version text, over the old one (same length).
	!SEEK	0x40
	!ORG	ROM_BASE + 0x40
	?CSTRING "ROM v1.1"

; The new routine, in the free space.
	!SEEK	0xC0
	!ORG	ROM_BASE + 0xC0
NEW_LEVEL:
	?MOV	LEVEL, r10
	jmp	[lp]
