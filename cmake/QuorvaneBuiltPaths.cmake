# quorvane_built_paths(<target> NAME="value" ...)
#
# Gives <target> a generated header, "BuiltPaths.h", that defines each NAME as its value
# (generator expressions allowed, such as "$<TARGET_FILE:comcall>"). The tests and benchmarks
# find the programs and components of the build through it.
#
# A compile definition holding a path of the build would differ in every checkout, and since
# it is on the command line of every file of the target, a clean clone would miss the compiler
# cache for all of them; in a header it costs a compilation only to the files that include it.
# Call it once per target.
function(quorvane_built_paths target)
  set(content "// Paths of what this build makes; written by CMake for ${target}.\n#pragma once\n")
  foreach(definition IN LISTS ARGN)
    if(NOT definition MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.+)$")
      message(FATAL_ERROR "quorvane_built_paths: \"${definition}\" is not NAME=value")
    endif()
    string(APPEND content "#define ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}\n")
  endforeach()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_paths")
  file(GENERATE OUTPUT "${folder}/BuiltPaths.h" CONTENT "${content}")
  target_include_directories(${target} PRIVATE "${folder}")
endfunction()

# Qt's test library adds its users' source and build folders as definitions, for test data
# that the tests here never look up that way; they would only keep every test file out of the
# compiler cache of another checkout.
function(quorvane_drop_qt_test_folders)
  get_target_property(definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  if(definitions)
    list(FILTER definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${definitions}")
  endif()
endfunction()
