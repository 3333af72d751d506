" quendrix-lsp in Vim through the plugin vim-lsp: copy this into your vimrc, beside the
" QUENDRIX package (editors/vim), which gives QUENDRIX sources the file type quendrix.
" The server's workspace folder is Vim's current folder, as for :make.
let g:quendrix_lsp_settings = {'mainFile': '', 'options': '', 'includeFolder': ''}
augroup quendrix_lsp
  autocmd!
  autocmd User lsp_setup call lsp#register_server({
        \ 'name': 'quendrix-lsp',
        \ 'cmd': {server_info -> ['quendrix-lsp']},
        \ 'root_uri': {server_info -> lsp#utils#path_to_uri(getcwd())},
        \ 'allowlist': ['quendrix'],
        \ 'initialization_options': g:quendrix_lsp_settings,
        \ 'workspace_config': {'quendrix': g:quendrix_lsp_settings},
        \ })
augroup END
