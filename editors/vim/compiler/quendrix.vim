" Vim compiler file for QUENDRIX: ":make" assembles the current file into a .bin file of
" the same name ("main.s" into "main.bin"), in Vim's current folder, which is where
" "!INCLUDE" and "!INCRAW" names are looked up. Options go after it: ":make /V /E DEBUG".
" g:quendrix_program names the assembler when it is not "quendrix" on the PATH.
if exists('current_compiler')
  finish
endif
let current_compiler = 'quendrix'

if exists(':CompilerSet') != 2
  command -nargs=* CompilerSet setlocal <args>
endif
let s:cpo_save = &cpo
set cpo&vim

execute 'CompilerSet makeprg=' . escape(get(g:, 'quendrix_program', 'quendrix'), ' \|"')
      \ . '\ %:S\ %:r:S.bin'

" The messages:
"   FILE, line N: TEXT           about a line of a source file (jumps there)
"   At PC = 7000010h: TEXT       at the end of the run, about a forward reference
"   TEXT                         about the run: options, files, inclusions
" The last two name no line; they are listed with their text. Vim reads a file name with
" a blank in it only when 'isfname' takes the blank: set isfname+=32. The lines of the /L listing
" ("NAME = 1A2Bh") are left out.
CompilerSet errorformat=%f\\,\ line\ %l:\ %m,%-G%[A-Z0-9_.]%#\ =\ %[0-9A-F]%#h,%+G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
