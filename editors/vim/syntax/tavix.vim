" Vim syntax file
" Language:	TAVIX documents
" Classes, the same as the other editors' grammars and the playground's:
"   tavixCommand  a command line's period and command word   (Statement)
"   tavixComment  a line beginning "..", and \" to the end   (Comment)
"   tavixEscape   \name\, \name at the end of a line, \\      (Identifier)
"   tavixCode     ^ or ~ and the character after it          (Constant)
"   tavixTitle    the title of .tl, .he, .fo, .eh, .oh, .ef, .of (String)
" The default characters are highlighted; .ic, .cf and .tf are not followed.

if exists("b:current_syntax")
  finish
endif

syn case match

syn match tavixCode	/[\^~]./
syn match tavixEscape	/\\\\/
syn match tavixEscape	/\\[^\\"][^\\]*\(\\\|$\)/
syn match tavixEscape	/\\\\[^\\]\+\\\\/
syn match tavixTitle	/\(^\.\(tl\|he\|fo\|eh\|oh\|ef\|of\)[^ \t\\]*[ \t]\+\)\@<=.*/ contains=tavixEscape,tavixCode,tavixComment
syn match tavixCommand	/^\.[^ \t\\]*/
syn match tavixComment	/^\.\..*/
syn match tavixComment	/\\".*/

hi def link tavixCommand	Statement
hi def link tavixComment	Comment
hi def link tavixEscape	Identifier
hi def link tavixCode	Constant
hi def link tavixTitle	String

let b:current_syntax = "tavix"
