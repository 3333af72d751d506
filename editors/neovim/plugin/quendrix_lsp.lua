-- Starts the language server quendrix-lsp with Neovim's built-in client for every buffer
-- of the file type quendrix (which the Vim files of editors/vim detect). One server per
-- root folder serves all of its buffers. Settings, read when a QUENDRIX buffer opens (all
-- are optional):
--
--   vim.g.quendrix_lsp = {
--     cmd = { 'quendrix-lsp' },  -- the program and its arguments
--     root = nil,                -- the workspace folder; Neovim's current folder if nil
--     mainFile = '',             -- the main source; '' = each open file that nothing includes
--     options = '',              -- the command line's options, e.g. '/V /E DEBUG'
--     includeFolder = '',        -- where !INCLUDE names are found; '' = the workspace folder
--   }
--
-- With Neovim 0.8 and later the client is started by vim.lsp.start; Neovim 0.7 has only
-- vim.lsp.start_client and vim.lsp.buf_attach_client, which this file uses there.

local clients = {} -- Neovim 0.7: the client of each root folder

local function config()
  local user = vim.g.quendrix_lsp or {}
  local settings = {
    mainFile = user.mainFile or '',
    options = user.options or '',
    includeFolder = user.includeFolder or '',
  }
  return {
    name = 'quendrix',
    cmd = user.cmd or { 'quendrix-lsp' },
    root_dir = vim.fn.fnamemodify(user.root or vim.fn.getcwd(), ':p'):gsub('[/\\]$', ''),
    init_options = settings,
    settings = { quendrix = settings },
  }
end

local function start(buffer)
  local wanted = config()
  -- Completion with Ctrl-X Ctrl-O, unless the buffer has its own.
  if vim.bo[buffer].omnifunc == '' then vim.bo[buffer].omnifunc = 'v:lua.vim.lsp.omnifunc' end
  if vim.lsp.start then
    vim.lsp.start(wanted, { bufnr = buffer })
    return
  end
  local id = clients[wanted.root_dir]
  if not id or vim.lsp.client_is_stopped(id) then
    id = vim.lsp.start_client(wanted)
    clients[wanted.root_dir] = id
  end
  if id then vim.lsp.buf_attach_client(buffer, id) end
end

vim.api.nvim_create_autocmd('FileType', {
  pattern = 'quendrix',
  group = vim.api.nvim_create_augroup('quendrix_lsp', { clear = true }),
  callback = function(event) start(event.buf) end,
})
