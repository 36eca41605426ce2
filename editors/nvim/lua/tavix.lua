-- tavix.lua -- Neovim's built-in client for tavix-lsp, the TAVIX language
-- server: diagnostics as you type, hover, go to definition, references, the
-- outline, folding ranges and completion in TAVIX documents.
--
--   require("tavix").setup()                        -- in init.lua
--   require("tavix").setup({ cmd = { "/opt/tavix/bin/tavix-lsp" },
--                            settings = { options = { "--utf8" } } })
--
-- settings: options (--utf8 or --cp437), path (folders for .so, as
-- TAVIX_PATH), main (the main document); a tavix.project file beside the
-- documents says the same for one folder.  Works with Neovim 0.7 and later.
local M = {}

local defaults = { cmd = { "tavix-lsp" }, settings = {} }
local options = defaults
local client_id = nil -- one client for every document (Neovim 0.7)

local function root_of(path)
  local dir = vim.fn.fnamemodify(path, ":p:h")
  local project = vim.fn.findfile("tavix.project", dir .. ";")
  if project ~= "" then
    return vim.fn.fnamemodify(project, ":p:h")
  end
  return dir
end

-- Starts the server for the buffer (or attaches the running one).
function M.start(bufnr)
  bufnr = bufnr or vim.api.nvim_get_current_buf()
  local config = {
    name = "tavix-lsp",
    cmd = options.cmd,
    root_dir = root_of(vim.api.nvim_buf_get_name(bufnr)),
    init_options = options.settings,
    settings = { tavix = options.settings },
    on_attach = function(_, buf)
      -- Completion with <C-x><C-o>, and K for the description under the
      -- cursor where nothing else has taken it.
      vim.bo[buf].omnifunc = "v:lua.vim.lsp.omnifunc"
      if vim.fn.maparg("K", "n") == "" then
        vim.keymap.set("n", "K", vim.lsp.buf.hover, { buffer = buf })
      end
    end,
  }
  if vim.lsp.start then
    return vim.lsp.start(config, { bufnr = bufnr })
  end
  -- A client still starting is not yet active, but it is there: one
  -- server, however many buffers ask while it starts.
  if not client_id or not vim.lsp.get_client_by_id(client_id) then
    client_id = vim.lsp.start_client(config)
  end
  if client_id then
    vim.lsp.buf_attach_client(bufnr, client_id)
  end
  return client_id
end

function M.setup(opts)
  options = vim.tbl_deep_extend("force", defaults, opts or {})
  local group = vim.api.nvim_create_augroup("tavix_lsp", { clear = true })
  vim.api.nvim_create_autocmd("FileType", {
    group = group,
    pattern = "tavix",
    callback = function(args)
      M.start(args.buf)
    end,
  })
end

return M
