# The warnings a reviewer would want to see, as errors, for the project's own targets.
function(tessella_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Werror
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
    -Wformat=2 -Wimplicit-fallthrough -Wmissing-declarations -Wundef
    $<$<COMPILE_LANGUAGE:CXX>:-Wsuggest-override>)
endfunction()
