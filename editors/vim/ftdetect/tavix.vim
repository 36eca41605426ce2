" A TAVIX document: a file ending in .tvx, or one whose first line is a
" comment line that names the language (".. tavix").  Set over what the
" guesses from the first lines gave (".." begins other languages' comments).
autocmd BufRead,BufNewFile *.tvx setlocal filetype=tavix
autocmd BufRead,BufNewFile * if &filetype !=# 'tavix' && getline(1) =~# '^\.\.\s*tavix\>'
      \ | setlocal filetype=tavix | endif
