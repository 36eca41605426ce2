" vim_check.vim -- run by `vim -es` with the editor files on 'runtimepath':
" the file type of the classes fixture, the class of each probed character
" (classes.expected), and the quickfix list of a --where run of the
" two-file book through compiler/tavix.vim.  Writes what it found to
" g:out and ends with :cquit when anything was wrong.
let s:fail = []
let s:names = {'tavixCommand': 'command', 'tavixComment': 'comment', 'tavixEscape': 'escape',
      \ 'tavixCode': 'code', 'tavixTitle': 'title', '': 'text'}

execute 'edit ' . fnameescape(g:fixture)
if &filetype !=# 'tavix'
  call add(s:fail, 'the fixture (first line ".. tavix") has file type "' . &filetype . '"')
endif
for s:row in readfile(g:expected)
  if s:row =~# '^\s*\(#\|$\)'
    continue
  endif
  let [s:l, s:c, s:want] = split(s:row)
  let s:name = synIDattr(synID(str2nr(s:l), str2nr(s:c), 1), 'name')
  let s:got = get(s:names, s:name, s:name)
  if s:got !=# s:want
    call add(s:fail, printf('line %s column %s: %s expected, the syntax gives %s', s:l, s:c, s:want, s:got))
  endif
endfor

" The quickfix list of :make on the book's main document.
execute 'cd ' . fnameescape(g:book)
execute 'edit main.tvx'
if &filetype !=# 'tavix'
  call add(s:fail, 'main.tvx (first line ".. tavix") has file type "' . &filetype . '"')
endif
if get(b:, 'current_compiler', get(g:, 'current_compiler', '')) !=# 'tavix'
  call add(s:fail, 'the file type plugin did not set the compiler')
endif
let &l:makeprg = substitute(&l:makeprg, '^tavix', escape(g:tavix, '\ '), '')
silent make!
let s:got = map(filter(getqflist(), 'v:val.valid'),
      \ 'fnamemodify(bufname(v:val.bufnr), ":t") . ":" . v:val.lnum . ": " . v:val.text')
let s:want = ['main.tvx:2: UNKNOWN COMMAND: <.xx>', 'chap.tvx:4: UNKNOWN COMMAND: <.yy>']
if s:got !=# s:want
  call add(s:fail, 'the quickfix list: ' . string(s:got) . ', not ' . string(s:want))
endif

call writefile(empty(s:fail) ? ['vim: the syntax, the file type and the quickfix list are right'] : s:fail, g:out)
if !empty(s:fail)
  cquit
endif
qall!
