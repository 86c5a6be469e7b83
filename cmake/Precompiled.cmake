# Precompiled headers: the Qt and standard headers nearly every source includes are parsed once
# per target instead of once per source, which is most of a cold build's time.
# fedmir_precompile(<target> core|widgets|tests): core for the rule libraries (no widgets),
# widgets for the window libraries, tests for the test programs.
# -DFEDMIR_PCH=OFF builds without them (a missing #include then shows at once).
option(FEDMIR_PCH "Precompiled Qt and standard headers" ON)
# A header the compiler cannot use (its macros differ from the target's) is said so in the build
# log instead of being parsed again in silence. Targets differ in their Qt macros (QT_NETWORK_LIB
# …), which is why each target precompiles its own.
if(FEDMIR_PCH)
    add_compile_options(-Winvalid-pch)
endif()

function(fedmir_precompile target kind)
    if(NOT FEDMIR_PCH)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
endfunction()
