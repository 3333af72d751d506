; Every kind of token. The lines below a line give the scope of each of its columns:
; <- comment.line.semicolon.quendrix
;^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.line.semicolon.quendrix
; a caret marks a column, "<-" the first one.
; <- comment.line.semicolon.quendrix
;^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.line.semicolon.quendrix
        !CONST COUNT, 0x10        ; hexadecimal with 0x
;       ^^^^^^ keyword.control.directive.quendrix
;              ^^^^^ variable.other.quendrix
;                   ^ punctuation.separator.comma.quendrix
;                     ^^^^ constant.numeric.hex.quendrix
;                                 ^^^^^^^^^^^^^^^^^^^^^ comment.line.semicolon.quendrix
        !const SIZE, 20h*2+7
;       ^^^^^^ keyword.control.directive.quendrix
;              ^^^^ variable.other.quendrix
;                  ^ punctuation.separator.comma.quendrix
;                    ^^^ constant.numeric.hex.quendrix
;                       ^ keyword.operator.quendrix
;                        ^ constant.numeric.decimal.quendrix
;                         ^ keyword.operator.quendrix
;                          ^ constant.numeric.decimal.quendrix
        !CONST ZERO, 0X
;       ^^^^^^ keyword.control.directive.quendrix
;              ^^^^ variable.other.quendrix
;                  ^ punctuation.separator.comma.quendrix
;                    ^^ constant.numeric.hex.quendrix
        !CONST MASK, (1<<4)-1 & 0FFH | 3 ^ 8
;       ^^^^^^ keyword.control.directive.quendrix
;              ^^^^ variable.other.quendrix
;                  ^ punctuation.separator.comma.quendrix
;                    ^ punctuation.section.parens.begin.quendrix
;                     ^ constant.numeric.decimal.quendrix
;                      ^^ keyword.operator.quendrix
;                        ^ constant.numeric.decimal.quendrix
;                         ^ punctuation.section.parens.end.quendrix
;                          ^ keyword.operator.quendrix
;                           ^ constant.numeric.decimal.quendrix
;                             ^ keyword.operator.quendrix
;                               ^^^^ constant.numeric.hex.quendrix
;                                    ^ keyword.operator.quendrix
;                                      ^ constant.numeric.decimal.quendrix
;                                        ^ keyword.operator.quendrix
;                                          ^ constant.numeric.decimal.quendrix
        !CONST TEST, 1<>2 = 0 <= 1 >= 2 / 4294967295
;       ^^^^^^ keyword.control.directive.quendrix
;              ^^^^ variable.other.quendrix
;                  ^ punctuation.separator.comma.quendrix
;                    ^ constant.numeric.decimal.quendrix
;                     ^^ keyword.operator.quendrix
;                       ^ constant.numeric.decimal.quendrix
;                         ^ keyword.operator.quendrix
;                           ^ constant.numeric.decimal.quendrix
;                             ^^ keyword.operator.quendrix
;                                ^ constant.numeric.decimal.quendrix
;                                  ^^ keyword.operator.quendrix
;                                     ^ constant.numeric.decimal.quendrix
;                                       ^ keyword.operator.quendrix
;                                         ^^^^^^^^^^ constant.numeric.decimal.quendrix
        !CONST BAD, 12.5 + 1ABC + 0X1FH + 2<1 + $ + #
;       ^^^^^^ keyword.control.directive.quendrix
;              ^^^ variable.other.quendrix
;                 ^ punctuation.separator.comma.quendrix
;                   ^^^^ invalid.illegal.numeric.quendrix
;                        ^ keyword.operator.quendrix
;                          ^^^^ invalid.illegal.numeric.quendrix
;                               ^ keyword.operator.quendrix
;                                 ^^^^^ invalid.illegal.numeric.quendrix
;                                       ^ keyword.operator.quendrix
;                                         ^ constant.numeric.decimal.quendrix
;                                          ^ invalid.illegal.operator.quendrix
;                                           ^ constant.numeric.decimal.quendrix
;                                             ^ keyword.operator.quendrix
;                                               ^ source.quendrix
;                                                 ^ keyword.operator.quendrix
;                                                   ^ source.quendrix
        !ALIAS r6, SRC
;       ^^^^^^ keyword.control.directive.quendrix
;              ^^ variable.language.register.quendrix
;                ^ punctuation.separator.comma.quendrix
;                  ^^^ variable.other.quendrix
        !UNALIAS gp
;       ^^^^^^^^ keyword.control.directive.quendrix
;                ^^ variable.language.register.alias.quendrix
        !IF DEBUG = 0
;       ^^^ keyword.control.directive.quendrix
;           ^^^^^ variable.other.quendrix
;                 ^ keyword.operator.quendrix
;                   ^ constant.numeric.decimal.quendrix
        !INCLUDE "part one.inc"
;       ^^^^^^^^ keyword.control.directive.quendrix
;                ^ punctuation.definition.string.begin.quendrix
;                 ^^^^^^^^^^^^ string.quoted.double.quendrix
;                             ^ punctuation.definition.string.end.quendrix
        !ENDIF
;       ^^^^^^ keyword.control.directive.quendrix
        !INCRAWW "logo.dat"
;       ^^^^^^^^ keyword.control.directive.quendrix
;                ^ punctuation.definition.string.begin.quendrix
;                 ^^^^^^^^ string.quoted.double.quendrix
;                         ^ punctuation.definition.string.end.quendrix
        !ORG 0x07000000
;       ^^^^ keyword.control.directive.quendrix
;            ^^^^^^^^^^ constant.numeric.hex.quendrix
START:                  ; a label
; <- entity.name.label.quendrix
;^^^^ entity.name.label.quendrix
;    ^ punctuation.separator.label.quendrix
;                       ^^^^^^^^^ comment.line.semicolon.quendrix
  .loop:
; ^^^^^ entity.name.label.local.quendrix
;      ^ punctuation.separator.label.quendrix
1ST:
; <- invalid.illegal.label.quendrix
;^^ invalid.illegal.label.quendrix
;  ^ punctuation.separator.label.quendrix
AGAIN: nop ; nothing after a label's colon is assembled
; <- entity.name.label.quendrix
;^^^^ entity.name.label.quendrix
;    ^ punctuation.separator.label.quendrix
;      ^^^ invalid.illegal.ignored.quendrix
;          ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.line.semicolon.quendrix
        add 5, r3
;       ^^^ keyword.instruction.quendrix
;           ^ constant.numeric.decimal.quendrix
;            ^ punctuation.separator.comma.quendrix
;              ^^ variable.language.register.quendrix
        MOV -1, R07
;       ^^^ keyword.instruction.quendrix
;           ^ keyword.operator.quendrix
;            ^ constant.numeric.decimal.quendrix
;             ^ punctuation.separator.comma.quendrix
;               ^^^ variable.language.register.quendrix
        Ld.W -4[sp], $31
;       ^^^^ keyword.instruction.quendrix
;            ^ keyword.operator.quendrix
;             ^ constant.numeric.decimal.quendrix
;              ^ punctuation.section.brackets.begin.quendrix
;               ^^ variable.language.register.alias.quendrix
;                 ^ punctuation.section.brackets.end.quendrix
;                  ^ punctuation.separator.comma.quendrix
;                    ^^^ variable.language.register.quendrix
        st.h r6, 0[$SP]
;       ^^^^ keyword.instruction.quendrix
;            ^^ variable.language.register.quendrix
;              ^ punctuation.separator.comma.quendrix
;                ^ constant.numeric.decimal.quendrix
;                 ^ punctuation.section.brackets.begin.quendrix
;                  ^^^ variable.language.register.alias.quendrix
;                     ^ punctuation.section.brackets.end.quendrix
        ldsr r5, psw
;       ^^^^ keyword.instruction.quendrix
;            ^^ variable.language.register.quendrix
;              ^ punctuation.separator.comma.quendrix
;                ^^^ variable.language.register.system.quendrix
        stsr $EIPC, r5
;       ^^^^ keyword.instruction.quendrix
;            ^^^^^ variable.language.register.system.quendrix
;                 ^ punctuation.separator.comma.quendrix
;                   ^^ variable.language.register.quendrix
        jmp [lp]
;       ^^^ keyword.instruction.quendrix
;           ^ punctuation.section.brackets.begin.quendrix
;            ^^ variable.language.register.alias.quendrix
;              ^ punctuation.section.brackets.end.quendrix
        bne .loop
;       ^^^ keyword.instruction.quendrix
;           ^^^^^ variable.other.local.quendrix
        be COPY.LOOP
;       ^^ keyword.instruction.quendrix
;          ^^^^^^^^^ variable.other.quendrix
        movea LIMIT, $SRC, r32
;       ^^^^^ keyword.instruction.quendrix
;             ^^^^^ variable.other.quendrix
;                  ^ punctuation.separator.comma.quendrix
;                    ^^^^ variable.other.quendrix
;                        ^ punctuation.separator.comma.quendrix
;                          ^^^ variable.other.quendrix
        mpyhw r1, r2
;       ^^^^^ keyword.instruction.virtual-boy.quendrix
;             ^^ variable.language.register.quendrix
;               ^ punctuation.separator.comma.quendrix
;                 ^^ variable.language.register.quendrix
        ?MOV TABLE, r31
;       ^^^^ keyword.other.macro.quendrix
;            ^^^^^ variable.other.quendrix
;                 ^ punctuation.separator.comma.quendrix
;                   ^^^ variable.language.register.quendrix
        ?bne START
;       ^^^^ keyword.other.macro.quendrix
;            ^^^^^ variable.other.quendrix
        ?PUSH r1, r2, lp
;       ^^^^^ keyword.other.macro.quendrix
;             ^^ variable.language.register.quendrix
;               ^ punctuation.separator.comma.quendrix
;                 ^^ variable.language.register.quendrix
;                   ^ punctuation.separator.comma.quendrix
;                     ^^ variable.language.register.alias.quendrix
        ?DB 1, 2, "AB"
;       ^^^ storage.type.data.quendrix
;           ^ constant.numeric.decimal.quendrix
;            ^ punctuation.separator.comma.quendrix
;              ^ constant.numeric.decimal.quendrix
;               ^ punctuation.separator.comma.quendrix
;                 ^ punctuation.definition.string.begin.quendrix
;                  ^^ string.quoted.double.quendrix
;                    ^ punctuation.definition.string.end.quendrix
        ?DW START
;       ^^^ storage.type.data.quendrix
;           ^^^^^ variable.other.quendrix
        ?STRING "a;b, c"  ; the ; between the quotes is text
;       ^^^^^^^ storage.type.string.quendrix
;               ^ punctuation.definition.string.begin.quendrix
;                ^^^^^^ string.quoted.double.quendrix
;                      ^ punctuation.definition.string.end.quendrix
;                         ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.line.semicolon.quendrix
        ?CSTRING "open
;       ^^^^^^^^ storage.type.string.quendrix
;                ^^^^^ invalid.illegal.unterminated-string.quendrix
        addx r1, r2
;       ^^^^ invalid.illegal.unknown-statement.quendrix
;            ^^ variable.language.register.quendrix
;              ^ punctuation.separator.comma.quendrix
;                ^^ variable.language.register.quendrix
        ?STRING"x"
;       ^^^^^^^^^^ invalid.illegal.unknown-statement.quendrix
        nop, r1
;       ^^^^ invalid.illegal.unknown-statement.quendrix
;            ^^ variable.language.register.quendrix
        nop;no blank before the comment
;       ^^^ keyword.instruction.quendrix
;          ^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.line.semicolon.quendrix
	nop	; a tab
;^^^ keyword.instruction.quendrix
;    ^^^^^^^ comment.line.semicolon.quendrix
