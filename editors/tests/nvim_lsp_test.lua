-- quendrix-lsp through Neovim's built-in client, started by editors/neovim/plugin/quendrix_lsp.lua
-- on a copy of editors/tests/lsp_workspace (main.s includes lib.inc; its README has the
-- addresses and bytes, worked out by hand): diagnostics as a buffer is edited and clear
-- again, hover, definition in the included file, rename applied to both files,
-- completion. Lines and columns count from 0. Run by nvim_test.sh, which passes
-- QUENDRIX_EDITORS and QUENDRIX_TEST_RESULTS; ctest passes QUENDRIX_LSP and QUENDRIX_TEST_WORK.

local editors = os.getenv('QUENDRIX_EDITORS')
local WAIT_MS = 10000
local failures, checks = {}, 0

local function check(ok, what)
  checks = checks + 1
  if not ok then table.insert(failures, 'FAIL: ' .. what) end
  return ok
end

local function finish()
  local lines = vim.list_extend({}, failures)
  table.insert(lines, string.format('neovim: %d passed, %d failed', checks - #failures, #failures))
  vim.fn.writefile(lines, os.getenv('QUENDRIX_TEST_RESULTS'))
  vim.cmd(#failures == 0 and 'qall!' or 'cquit!')
end

local folder -- the workspace, made by set_up

-- Counts the diagnostics that the server publishes for each file, then hands them to
-- Neovim's own handler, whose results the checks read with vim.diagnostic.get.
local published = {}
local publish = vim.lsp.handlers['textDocument/publishDiagnostics']
vim.lsp.handlers['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
  published[result.uri] = (published[result.uri] or 0) + 1
  return publish(err, result, ctx, config)
end

local function uri(file) return vim.uri_from_fname(folder .. '/' .. file) end
local function buffer(file) return vim.uri_to_bufnr(uri(file)) end

-- Runs `action` and waits for the next diagnostics of the file; returns them.
local function diagnostics_after(file, what, action)
  local before = published[uri(file)] or 0
  action()
  local arrived = vim.wait(WAIT_MS, function() return (published[uri(file)] or 0) > before end, 10)
  check(arrived, what .. ': no diagnostics for ' .. file)
  return vim.diagnostic.get(buffer(file))
end

local function request(method, file, line, character, extra)
  local params = vim.tbl_extend('force',
    { textDocument = { uri = uri(file) }, position = { line = line, character = character } }, extra or {})
  local answers = vim.lsp.buf_request_sync(buffer(file), method, params, WAIT_MS) or {}
  for _, answer in pairs(answers) do
    check(answer.err == nil, method .. ': ' .. vim.inspect(answer.err))
    return answer.result
  end
  check(false, method .. ': no answer')
end

local function set_line(file, line, text)
  vim.api.nvim_buf_set_lines(buffer(file), line, line + 1, false, { text })
end

-- The workspace, copied into a fresh folder that becomes the current one (the server's
-- root), and the editor's files on the runtime path.
local function set_up()
  folder = os.getenv('QUENDRIX_TEST_WORK') .. '/neovim/workspace'
  vim.fn.delete(folder, 'rf')
  vim.fn.mkdir(folder, 'p')
  for _, file in ipairs({ 'main.s', 'lib.inc' }) do
    vim.fn.writefile(vim.fn.readfile(editors .. '/tests/lsp_workspace/' .. file, 'b'), folder .. '/' .. file, 'b')
  end
  vim.cmd('cd ' .. vim.fn.fnameescape(folder))

  vim.opt.runtimepath:prepend(editors .. '/neovim')
  vim.opt.runtimepath:prepend(editors .. '/vim')
  -- /V reaches the server through the plugin's settings: the Virtual Boy instructions count.
  vim.g.quendrix_lsp = { cmd = { os.getenv('QUENDRIX_LSP') }, options = '/V' }
  vim.cmd('filetype plugin on')
  vim.cmd('runtime! plugin/quendrix_lsp.lua')
end

local function run()
  set_up()
  -- Opening main.s starts the server, which assembles it with lib.inc: nothing to report.
  local main_diagnostics = diagnostics_after('main.s', 'open', function() vim.cmd('edit main.s') end)
  check(vim.bo.filetype == 'quendrix', 'main.s has the file type quendrix')
  check(vim.bo.omnifunc == 'v:lua.vim.lsp.omnifunc', 'completion with Ctrl-X Ctrl-O: ' .. vim.bo.omnifunc)
  if not check(vim.tbl_count(vim.lsp.buf_get_clients(0)) == 1, 'one client serves main.s') then
    return -- no server: nothing further can be asked
  end
  check(#main_diagnostics == 0, 'open: main.s is clean: ' .. vim.inspect(main_diagnostics))
  check(vim.wait(WAIT_MS, function() return published[uri('lib.inc')] ~= nil end, 10),
    'open: diagnostics of the included lib.inc')

  -- An edit that leaves a word undefined: the message at its line and word; undone, it clears.
  local original = vim.api.nvim_buf_get_lines(buffer('main.s'), 4, 5, false)[1]
  local found = diagnostics_after('main.s', 'edit', function() set_line('main.s', 4, '        mov LIMTI, r10') end)
  if check(#found == 1, 'edit: one message: ' .. vim.inspect(found)) then
    local d = found[1]
    check(d.message == 'Unknown identifier', 'edit: the message: ' .. d.message)
    check(d.source == 'quendrix', 'edit: the source')
    check(d.severity == vim.diagnostic.severity.ERROR, 'edit: an error')
    check(d.lnum == 4 and d.col == 12 and d.end_lnum == 4 and d.end_col == 17,
      string.format('edit: at line 4, columns 12 to 17, not %d:%d-%d:%d', d.lnum, d.col, d.end_lnum, d.end_col))
  end
  found = diagnostics_after('main.s', 'undo', function() set_line('main.s', 4, original) end)
  check(#found == 0, 'undo: the message is cleared: ' .. vim.inspect(found))

  -- Hover: the value of a label of lib.inc in hex and decimal; the address and bytes of a line.
  local function hover_text(line, character)
    local hover = request('textDocument/hover', 'main.s', line, character)
    if not check(hover ~= nil, 'hover: a result') then return '' end
    return table.concat(vim.lsp.util.convert_input_to_markdown_lines(hover.contents), '\n')
  end
  local text = hover_text(8, 14)
  check(text:find('7000000') and text:find('117440512'), 'hover: HELPER = 7000000h = 117440512: ' .. text)
  text = hover_text(8, 9):upper()
  check(text:find('700000C') and text:find('FF AF F4 FF'), 'hover: jal at 700000Ch, FF AF F4 FF: ' .. text)

  -- Definition of HELPER: its label line in lib.inc.
  local definition = request('textDocument/definition', 'main.s', 8, 14)
  if definition and definition[1] then definition = definition[1] end
  check(definition and (definition.targetUri or definition.uri) == uri('lib.inc')
    and (definition.targetSelectionRange or definition.range).start.line == 2,
    'definition: HELPER in lib.inc, line 2: ' .. vim.inspect(definition))

  -- Neovim's own command goes there: lib.inc in the window, the cursor on line 3, column 1.
  vim.api.nvim_win_set_cursor(0, { 9, 14 })
  vim.lsp.buf.definition()
  local went = vim.wait(WAIT_MS, function() return vim.api.nvim_buf_get_name(0):match('lib%.inc$') ~= nil end, 10)
  check(went and vim.api.nvim_win_get_cursor(0)[1] == 3 and vim.api.nvim_win_get_cursor(0)[2] == 0,
    'vim.lsp.buf.definition: lib.inc, line 3: ' .. vim.api.nvim_buf_get_name(0) .. ' '
    .. vim.inspect(vim.api.nvim_win_get_cursor(0)))
  vim.cmd('buffer ' .. buffer('main.s'))

  -- Rename HELPER: Neovim applies the edits to both files, which then assemble cleanly.
  local edit = request('textDocument/rename', 'main.s', 8, 14, { newName = 'ROUTINE' })
  if check(edit ~= nil, 'rename: a workspace edit') then
    vim.lsp.util.apply_workspace_edit(edit, 'utf-16')
    check(vim.api.nvim_buf_get_lines(buffer('main.s'), 8, 9, false)[1] == '        jal ROUTINE', 'rename: main.s')
    check(vim.api.nvim_buf_get_lines(buffer('lib.inc'), 2, 3, false)[1] == 'ROUTINE:', 'rename: lib.inc')
    -- The server has both changed buffers: the new name has the old value, and no message.
    local renamed = ''
    vim.wait(WAIT_MS, function()
      renamed = hover_text(8, 14)
      return renamed:find('117440512') ~= nil
    end, 100)
    check(renamed:find('ROUTINE') and renamed:find('117440512'), 'rename: ROUTINE = 117440512: ' .. renamed)
    check(#vim.diagnostic.get(buffer('main.s')) == 0 and #vim.diagnostic.get(buffer('lib.inc')) == 0,
      'rename: both files assemble')
  end

  -- Completion of a statement word, and of an operand: the registers and the names so far.
  local function labels(line, character)
    local completion = request('textDocument/completion', 'main.s', line, character)
    local found_labels = {}
    for _, item in ipairs((completion and (completion.items or completion)) or {}) do
      found_labels[item.label:upper()] = true
    end
    return found_labels
  end
  local words = labels(4, 8)
  for _, word in ipairs({ 'MOV', '!INCLUDE', '?MOV' }) do check(words[word], 'completion: ' .. word) end
  check(words['CLI'], 'completion: a Virtual Boy instruction with the /V of the settings')
  local operands = labels(4, 15)
  for _, word in ipairs({ 'R10', 'SP', 'PSW', 'LIMIT', 'START' }) do check(operands[word], 'completion: ' .. word) end
end

-- A Lua error counts as a failure, and the results are written all the same.
local ran, error = xpcall(run, debug.traceback)
check(ran, tostring(error))
finish()
