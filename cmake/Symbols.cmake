# What ships carries no symbol table and no debugging sections: the linker's
# output is copied with them into symbols/ of the build tree, for gdb and
# addr2line, and then stripped where it lies. A long section name (.eh_frame
# of a 32-bit image) needs the string table that goes with the symbols, so it
# is cut to the eight characters that the loader reads.
function(ship_without_symbols target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/symbols
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/symbols/$<TARGET_FILE_NAME:${target}>
        COMMAND ${CMAKE_OBJCOPY} --strip-all --long-section-names disable $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()
