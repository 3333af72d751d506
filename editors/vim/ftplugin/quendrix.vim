" Vim filetype plugin for QUENDRIX sources.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

setlocal comments=:; commentstring=;\ %s
" Statement words and names hold "." ("LD.W", "COPY.LOOP"); "?" and "!" begin the
" assembler's own statements.
setlocal iskeyword=@,48-57,_,46,63,33,36
" :make assembles the file (compiler/quendrix.vim).
if !exists('b:current_compiler')
  compiler quendrix
endif

let b:undo_ftplugin = 'setlocal comments< commentstring< iskeyword< makeprg< errorformat<'
      \ . ' | unlet! b:current_compiler'
