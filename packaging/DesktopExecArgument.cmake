# desktop_exec_argument(TEXT OUT): TEXT as one argument of a desktop entry's Exec line. A text
# with a reserved character goes in double quotes, its quote, backquote, dollar and backslash
# escaped; a percent sign is doubled; then every backslash is doubled once more, since the line is
# itself a string value.
function(desktop_exec_argument text out)
  set(result "${text}")
  if(result MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" result "${result}")
    string(REPLACE "\"" "\\\"" result "${result}")
    string(REPLACE "`" "\\`" result "${result}")
    string(REPLACE "$" "\\$" result "${result}")
    set(result "\"${result}\"")
  endif()
  string(REPLACE "%" "%%" result "${result}")
  string(REPLACE "\\" "\\\\" result "${result}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
