# Our own code builds warning-free with -Wall -Wextra in both configurations.
function(quarn_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
