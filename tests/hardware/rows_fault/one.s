; A program of the fault test of check_rows.sh: it holds ADD and CAXI and
; mentions HALT only in a comment.
; Emulators: mame
START:	add	1, r10
	caxi	0[r6], r10	; not halt
