" Vim compiler file
" Compiler:	tavix --lint --where: every message with its FILE:LINE: place
" :make checks the current file; the messages fill the quickfix list.  The
" lines that follow a message (an expression echoed with its caret) are left
" out.  Options for the run, such as --utf8, go in b:tavix_options or
" g:tavix_options.

if exists("current_compiler")
  finish
endif
let current_compiler = "tavix"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:options = get(b:, 'tavix_options', get(g:, 'tavix_options', ''))
execute 'CompilerSet makeprg=tavix\ --lint\ --where' . escape(empty(s:options) ? '' : ' ' . s:options, ' \|"') . '\ %:S'
CompilerSet errorformat=%f:%l:\ %m,%-G%.%#
