" QUENDRIX sources among the *.s and *.inc files: those with a line that begins with one
" of QUENDRIX's own statement words ("!ORG", "?MOV", ...), as every example has, and all
" of them in the folders of g:quendrix_folders. Files of other assemblers keep the type
" Vim gives them. A single file is also opted in with "asmsyntax=quendrix" in a comment
" within its first five lines (Vim's own rule for assembler files).
"
" Vim has set another type by then (asm, pov, ...), and the plugin of that type may have
" left no way to undo it: its mark is cleared so that the QUENDRIX plugin loads.
autocmd BufNewFile,BufRead *.s,*.inc
      \ if &filetype !=# 'quendrix'
      \     && (quendrix#in_chosen_folder(expand('<afile>')) || quendrix#looks_like_source())
      \ |   unlet! b:did_ftplugin
      \ |   set filetype=quendrix
      \ | endif
