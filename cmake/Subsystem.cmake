# fedmir_add_subsystem(<name> "<rule sources>" "<window sources>" LIBS <libs...>)
# Makes fedmir_<name> (rules, no widgets) and fedmir_<name>_ui (its windows, when it has any).
# A library without sources yet is an INTERFACE library, so dependants link it all the same.
function(fedmir_add_subsystem name rules windows)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    set(lib fedmir_${name})
    if(rules)
        add_library(${lib} STATIC ${rules})
        target_link_libraries(${lib} PUBLIC ${ARG_LIBS})
        fedmir_precompile(${lib} core)
    else()
        add_library(${lib} INTERFACE)
        target_link_libraries(${lib} INTERFACE ${ARG_LIBS})
    endif()
    if(windows)
        add_library(${lib}_ui STATIC ${windows})
        target_link_libraries(${lib}_ui PUBLIC ${lib} fedmir_ui Qt6::Widgets)
        fedmir_precompile(${lib}_ui widgets)
    else()
        add_library(${lib}_ui INTERFACE)
        target_link_libraries(${lib}_ui INTERFACE ${lib} fedmir_ui)
    endif()
endfunction()

# fedmir_subsystem_sources(<rules-var> <windows-var>)
# The sources of the subsystem in the current folder: the rules (every .cpp/.h outside ui/) and
# the windows (those under ui/).
function(fedmir_subsystem_sources rules_var windows_var)
    file(GLOB_RECURSE rules CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER rules EXCLUDE REGEX "/ui/")
    file(GLOB_RECURSE windows CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
    set(${rules_var} ${rules} PARENT_SCOPE)
    set(${windows_var} ${windows} PARENT_SCOPE)
endfunction()
