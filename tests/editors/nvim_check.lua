-- nvim_check.lua -- run by `nvim --headless` with the editor files on
-- 'runtimepath': opens the two-file book, whose main document and chapter
-- each hold a mistake, attaches tavix-lsp through the built-in client, and
-- checks the diagnostics of both files (lines and texts), a hover text and
-- where go to definition lands.  Environment: TAVIX_LSP, TAVIX_BOOK,
-- TAVIX_OUT (the report).
local failures = {}
local function fail(fmt, ...)
  table.insert(failures, string.format(fmt, ...))
end
local function finish()
  local lines = #failures == 0 and { "nvim: diagnostics, hover and definition are right" } or failures
  vim.fn.writefile(lines, os.getenv("TAVIX_OUT"))
  vim.cmd(#failures == 0 and "qall!" or "cquit!")
end

local ok, err = pcall(function()
  vim.cmd("filetype plugin on")
  vim.cmd("syntax on")
  require("tavix").setup({ cmd = { os.getenv("TAVIX_LSP") } })
  local book = os.getenv("TAVIX_BOOK")
  vim.cmd("edit " .. vim.fn.fnameescape(book .. "/main.tvx"))
  local main = vim.api.nvim_get_current_buf()
  if vim.bo[main].filetype ~= "tavix" then
    fail("main.tvx has file type %q", vim.bo[main].filetype)
  end
  local chap = vim.uri_to_bufnr(vim.uri_from_fname(book .. "/chap.tvx"))

  local function messages(buf)
    local out = {}
    for _, d in ipairs(vim.diagnostic.get(buf)) do
      table.insert(out, string.format("%d %d %s", d.lnum + 1, d.severity, d.message))
    end
    table.sort(out)
    return table.concat(out, " | ")
  end
  if not vim.wait(20000, function()
    return #vim.diagnostic.get(main) > 0 and #vim.diagnostic.get(chap) > 0
  end, 20) then
    fail("no diagnostics in 20 s: %q %q", messages(main), messages(chap))
    return
  end
  local want = "2 2 UNKNOWN COMMAND: <.xx> | 3 2 chap.tvx:4: UNKNOWN COMMAND: <.yy>"
  if messages(main) ~= want then
    fail("main.tvx: %q, not %q", messages(main), want)
  end
  want = "4 2 UNKNOWN COMMAND: <.yy>"
  if messages(chap) ~= want then
    fail("chap.tvx: %q, not %q", messages(chap), want)
  end

  -- Hover on the macro call .PP (line 4), through the client.
  vim.api.nvim_win_set_cursor(0, { 4, 1 })
  local params = vim.lsp.util.make_position_params()
  local answers = vim.lsp.buf_request_sync(main, "textDocument/hover", params, 10000) or {}
  local text = ""
  for _, a in pairs(answers) do
    if a.result and a.result.contents then
      text = a.result.contents.value or ""
    end
  end
  if not (text:find("macro `PP`", 1, true) and text:find("chap.tvx:1", 1, true)) then
    fail("hover on .PP: %q", text)
  end

  -- Go to definition from the call: the chapter, line 1, on the name.
  vim.lsp.buf.definition()
  if not vim.wait(10000, function()
    return vim.api.nvim_get_current_buf() ~= main
  end, 20) then
    fail("go to definition did not leave main.tvx")
    return
  end
  local name = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(0), ":t")
  local pos = vim.api.nvim_win_get_cursor(0)
  if name ~= "chap.tvx" or pos[1] ~= 1 or pos[2] ~= 4 then
    fail("go to definition landed on %s:%d:%d, not chap.tvx:1:4", name, pos[1], pos[2])
  end
end)
if not ok then
  fail("error: %s", tostring(err))
end
finish()
