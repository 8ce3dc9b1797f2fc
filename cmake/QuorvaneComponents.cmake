# quorvane_register_component(<target> [REGISTRY <file>])
#
# Registers a component library's classes once it is built, by running
# `comcall --register` on it, into the build's registry store
# ${PROJECT_BINARY_DIR}/registry.sqlite3 (or the store given), which the tests and the run
# command use. Installed libraries are registered into a user's store with
# `comcall --register <library>`.
#
# The library's copies of the static platform layers are kept local to it, so that it never
# binds to another module's copy of their state.
set(QUORVANE_BUILD_REGISTRY ${PROJECT_BINARY_DIR}/registry.sqlite3)

function(quorvane_register_component target)
  cmake_parse_arguments(ARG "" "REGISTRY" "" ${ARGN})
  if(NOT ARG_REGISTRY)
    set(ARG_REGISTRY ${QUORVANE_BUILD_REGISTRY})
  endif()
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  add_dependencies(${target} comcall)
  # Leak checking belongs to the tests, not to a build step.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:comcall> --registry ${ARG_REGISTRY} --register $<TARGET_FILE:${target}>
    COMMENT "Registering ${target} in ${ARG_REGISTRY}"
    VERBATIM)
endfunction()
