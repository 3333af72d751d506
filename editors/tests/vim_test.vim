" The files of editors/vim, driven headless: which files are taken for QUENDRIX sources,
" the highlighting of the syntax sample and of every word of the assembler's tables, and
" :make with the compiler plugin on the damaged runs of damaged_runs.json.
" Run by vim_test.sh, which passes QUENDRIX_EDITORS and QUENDRIX_TEST_RESULTS; ctest
" passes QUENDRIX, QUENDRIX_EDITOR_WORDS and QUENDRIX_TEST_WORK.

let s:editors = $QUENDRIX_EDITORS
let s:failures = []
let s:checks = 0

function! s:Check(ok, what) abort
  let s:checks += 1
  if !a:ok
    call add(s:failures, 'FAIL: ' . a:what)
  endif
endfunction

function! s:Finish() abort
  call writefile(s:failures + [printf('vim: %d passed, %d failed',
        \ s:checks - len(s:failures), len(s:failures))], $QUENDRIX_TEST_RESULTS)
  if empty(s:failures)
    qall!
  endif
  cquit!
endfunction

" A fresh folder under the test's work folder, made the current one.
function! s:Folder(name) abort
  let folder = $QUENDRIX_TEST_WORK . '/vim/' . substitute(a:name, '\W\+', '-', 'g')
  call delete(folder, 'rf')
  call mkdir(folder, 'p')
  execute 'cd' fnameescape(folder)
  return folder
endfunction

function! s:Group(line, column) abort
  return synIDattr(synID(a:line, a:column, 1), 'name')
endfunction

let g:quendrix_program = $QUENDRIX
execute 'set runtimepath^=' . fnameescape(s:editors . '/vim')
filetype plugin on
syntax on
set nomore shellpipe=>%s\ 2>&1

" The group that each scope of the sample stands for in Vim ('' for none).
let s:GROUP_OF_SCOPE = {
      \ 'comment.line.semicolon.quendrix': 'quendrixComment',
      \ 'entity.name.label.quendrix': 'quendrixLabel',
      \ 'entity.name.label.local.quendrix': 'quendrixLocalLabel',
      \ 'invalid.illegal.label.quendrix': 'quendrixBadLabel',
      \ 'punctuation.separator.label.quendrix': 'quendrixLabelColon',
      \ 'invalid.illegal.ignored.quendrix': 'quendrixIgnored',
      \ 'keyword.instruction.quendrix': 'quendrixInstruction',
      \ 'keyword.instruction.virtual-boy.quendrix': 'quendrixVbInstruction',
      \ 'keyword.control.directive.quendrix': 'quendrixDirective',
      \ 'keyword.other.macro.quendrix': 'quendrixMacro',
      \ 'storage.type.data.quendrix': 'quendrixData',
      \ 'storage.type.string.quendrix': 'quendrixStringStatement',
      \ 'invalid.illegal.unknown-statement.quendrix': 'quendrixUnknownStatement',
      \ 'variable.language.register.quendrix': 'quendrixRegister',
      \ 'variable.language.register.alias.quendrix': 'quendrixRegisterAlias',
      \ 'variable.language.register.system.quendrix': 'quendrixSystemRegister',
      \ 'constant.numeric.decimal.quendrix': 'quendrixDecimal',
      \ 'constant.numeric.hex.quendrix': 'quendrixHex',
      \ 'invalid.illegal.numeric.quendrix': 'quendrixBadNumber',
      \ 'string.quoted.double.quendrix': 'quendrixString',
      \ 'punctuation.definition.string.begin.quendrix': 'quendrixString',
      \ 'punctuation.definition.string.end.quendrix': 'quendrixString',
      \ 'invalid.illegal.unterminated-string.quendrix': 'quendrixUnterminatedString',
      \ 'keyword.operator.quendrix': 'quendrixOperator',
      \ 'invalid.illegal.operator.quendrix': 'quendrixBadOperator',
      \ 'variable.other.quendrix': 'quendrixIdentifier',
      \ 'variable.other.local.quendrix': 'quendrixLocalIdentifier',
      \ 'punctuation.separator.comma.quendrix': 'quendrixDelimiter',
      \ 'punctuation.section.brackets.begin.quendrix': 'quendrixDelimiter',
      \ 'punctuation.section.brackets.end.quendrix': 'quendrixDelimiter',
      \ 'punctuation.section.parens.begin.quendrix': 'quendrixDelimiter',
      \ 'punctuation.section.parens.end.quendrix': 'quendrixDelimiter',
      \ 'source.quendrix': '',
      \ }
let s:GROUP_OF_KIND = {
      \ 'instruction': 'quendrixInstruction',
      \ 'vb-instruction': 'quendrixVbInstruction',
      \ 'directive': 'quendrixDirective',
      \ 'macro': 'quendrixMacro',
      \ 'data': 'quendrixData',
      \ 'string': 'quendrixStringStatement',
      \ 'register-alias': 'quendrixRegisterAlias',
      \ 'system-register': 'quendrixSystemRegister',
      \ }

" --- Which files are QUENDRIX sources.
for s:example in ['hello.s', 'memcopy.s', 'rom.s', 'patch.s', 'memmap.inc']
  execute 'edit' fnameescape(s:editors . '/../examples/' . s:example)
  call s:Check(&filetype ==# 'quendrix', s:example . ' has the filetype ' . &filetype)
  call s:Check(get(b:, 'current_compiler', '') ==# 'quendrix' && &l:commentstring ==# '; %s',
        \ s:example . ': the filetype plugin did not run')
  bwipeout!
endfor
call s:Folder('detection')
let s:DETECTION = [
      \ ['other.s', ["\t.text", "\tmovl $1, %eax"], 'asm'],
      \ ['lower.s', ['start:', '    ?mov 1, r1'], 'quendrix'],
      \ ['plain.s', ['; asmsyntax=quendrix', "\tnop"], 'quendrix'],
      \ ['page.inc', ['<?php echo 1; ?>'], 'php'],
      \ ['words.inc', ["\t!CONST\tA, 1"], 'quendrix'],
      \ ]
" The .s files of a chosen folder, whatever they hold.
call mkdir('chosen', 'p')
call mkdir('chosen2', 'p')
let g:quendrix_folders = [getcwd() . '/chosen']
call add(s:DETECTION, ['chosen/any.s', ["\t.text"], 'quendrix'])
call add(s:DETECTION, ['chosen2/any.s', ["\t.text"], 'asm'])
for [s:name, s:lines, s:type] in s:DETECTION
  call writefile(s:lines, s:name)
  execute 'edit' s:name
  call s:Check(&filetype ==# s:type, s:name . ' has the filetype ' . &filetype . ', not ' . s:type)
  call s:Check(&filetype !=# 'quendrix' || get(b:, 'current_compiler', '') ==# 'quendrix',
        \ s:name . ': the filetype plugin did not run')
  bwipeout!
endfor
unlet g:quendrix_folders

" --- The syntax sample: every column with the group of its scope.
execute 'edit' fnameescape(s:editors . '/tests/syntax_sample.s')
call s:Check(&filetype ==# 'quendrix', 'the sample has the filetype ' . &filetype)
let s:code = 0
for s:number in range(1, line('$'))
  let s:text = getline(s:number)
  let s:match = matchlist(s:text, '^;\( *\)\(\^\+\|<-\) \(\S\+\)$')
  if empty(s:match)
    let s:code = s:number
    continue
  endif
  let s:first = s:match[2] ==# '<-' ? 0 : 1 + len(s:match[1])
  let s:count = s:match[2] ==# '<-' ? 1 : len(s:match[2])
  call s:Check(has_key(s:GROUP_OF_SCOPE, s:match[3]), 'the scope ' . s:match[3] . ' has no group')
  for s:column in range(s:first, s:first + s:count - 1)
    let s:group = s:Group(s:code, s:column + 1)
    call s:Check(s:group ==# get(s:GROUP_OF_SCOPE, s:match[3], '?'),
          \ printf('sample line %d column %d: %s, not %s', s:code, s:column, s:group, s:match[3]))
  endfor
endfor
bwipeout!

" --- Every word of the tables, as a statement word or as a register operand.
let s:words = map(systemlist(shellescape($QUENDRIX_EDITOR_WORDS) . ' --list'), 'split(v:val)')
call s:Check(v:shell_error == 0 && len(s:words) > 150, 'the word list: ' . string(s:words[:3]))
enew
setlocal filetype=quendrix
let s:lines = []
let s:wanted = []
for [s:kind, s:word] in s:words
  if s:kind =~# 'register'
    for s:operand in [s:word, '$' . tolower(s:word)]
      call add(s:lines, "\tldsr r1," . s:operand)
      call add(s:wanted, [len(s:lines), 10, len(s:operand), s:GROUP_OF_KIND[s:kind]])
    endfor
  else
    for [s:line, s:column] in [["\t" . s:word . "\tr1", 2], [tolower(s:word) . ' r1 ; note', 1]]
      call add(s:lines, s:line)
      call add(s:wanted, [len(s:lines), s:column, len(s:word), s:GROUP_OF_KIND[s:kind]])
    endfor
  endif
endfor
for s:word in ['ADDX', 'LD', 'B', '!ELSE', '!INCRAWX', '?MOVX', 'SETF', 'R1']
  call add(s:lines, "\t" . s:word . ' r1')
  call add(s:wanted, [len(s:lines), 2, len(s:word), 'quendrixUnknownStatement'])
endfor
call setline(1, s:lines)
for [s:number, s:column, s:length, s:group] in s:wanted
  for s:c in range(s:column, s:column + s:length - 1)
    call s:Check(s:Group(s:number, s:c) ==# s:group, printf('%s: column %d is %s, not %s',
          \ string(getline(s:number)), s:c, s:Group(s:number, s:c), s:group))
  endfor
endfor
bwipeout!

" --- :make on each damaged run: every message in the quickfix list, in order, with its
" file and line, or with its text alone; and a jump to each line.
let s:isfname = &isfname
let s:runs = json_decode(join(readfile(s:editors . '/tests/damaged_runs.json'), "\n")).runs
for s:run in s:runs
  call s:Folder('make ' . s:run.name)
  for [s:name, s:content] in items(s:run.files)
    if s:name =~# '/'
      call mkdir(fnamemodify(s:name, ':h'), 'p')
    endif
    call writefile(s:content, s:name)
  endfor
  for s:name in get(s:run, 'folders', [])
    call mkdir(s:name, 'p')
  endfor
  " Vim reads a file name with a blank in it only when 'isfname' takes the blank.
  let &isfname = s:isfname . (json_encode(s:run.expect) =~# '"file":"[^"]* ' ? ',32' : '')
  execute 'edit' fnameescape(s:run.source)
  if get(b:, 'current_compiler', '') !=# 'quendrix'
    compiler quendrix
  endif
  execute 'silent make' join(map(copy(s:run.options), 'shellescape(v:val)'))
  let s:list = getqflist()
  let s:where = s:run.name . ': '
  call s:Check(len(s:list) == len(s:run.expect), s:where . 'the quickfix list is '
        \ . string(map(copy(s:list), 'v:val.text')))
  " :make goes to the first message, at its line when it has one.
  let s:first = get(s:run.expect, 0, {})
  if has_key(s:first, 'file')
    call s:Check(bufname('%') ==# s:first.file && line('.') == s:first.line,
          \ s:where . ':make stopped at ' . bufname('%') . ' line ' . line('.'))
  endif
  for s:i in range(min([len(s:list), len(s:run.expect)]))
    let s:entry = s:list[s:i]
    let s:expected = s:run.expect[s:i]
    let s:got = [s:entry.bufnr ? bufname(s:entry.bufnr) : '', s:entry.lnum, s:entry.text, s:entry.valid]
    let s:want = [get(s:expected, 'file', ''), get(s:expected, 'line', 0), s:expected.text, 1]
    call s:Check(s:got ==# s:want, s:where . string(s:got) . ', not ' . string(s:want))
    if has_key(s:expected, 'file')
      execute 'cc' (s:i + 1)
      call s:Check(bufname('%') ==# s:expected.file && line('.') == s:expected.line,
            \ s:where . ':cc ' . (s:i + 1) . ' went to ' . bufname('%') . ' line ' . line('.'))
    endif
  endfor
  silent! %bwipeout!
endfor

call s:Finish()
