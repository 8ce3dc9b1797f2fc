# Each target sees only the headers of what it links.
#
# Headers are included by their path from the top of the tree ("platform/vb/Variant.h"), but
# there is no include root for the whole tree: every product target gets an include folder of
# its own in the build, holding links to its own headers under their paths from the top (the
# headers among its sources, and the header beside each of its .cpp files). That folder is a
# public include directory, so a target reaches the headers of the libraries it links and no
# others: an include that goes up the layer table, or across to a deliverable the target does
# not link, fails to compile.
#
# The tests and benchmarks include their own support by its path from the top as well
# ("tests/fixtures/TempDir.h", "bench/BenchSupport.h"): they get links to the tests' and the
# benchmarks' folders, never to a product folder.

set(QUORVANE_HEADER_ROOT ${CMAKE_BINARY_DIR}/include)

# Links `header` (absolute, inside the source tree) into `folder` under its path from the top.
function(_quorvane_link_header folder header)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
  set(link ${folder}/${relative})
  if(NOT IS_SYMLINK ${link})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${header} ${link} SYMBOLIC)
  endif()
endfunction()

# Gives `target` its include folder with the headers it owns.
function(quorvane_expose_headers target)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(folder ${QUORVANE_HEADER_ROOT}/${target})
  file(REMOVE_RECURSE ${folder})
  set(headers "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    if(NOT path MATCHES "^${PROJECT_SOURCE_DIR}/")
      continue()  # generated files
    endif()
    if(path MATCHES "\\.h$")
      list(APPEND headers ${path})
    elseif(path MATCHES "\\.(cpp|c)$")
      string(REGEX REPLACE "\\.(cpp|c)$" ".h" beside ${path})
      if(EXISTS ${beside})
        list(APPEND headers ${beside})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  foreach(header IN LISTS headers)
    _quorvane_link_header(${folder} ${header})
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${folder})
  else()
    target_include_directories(${target} PUBLIC ${folder})
  endif()
endfunction()

# One folder of links to every header below `subtree` (tests/ or bench/), for the targets there.
function(_quorvane_support_headers subtree out)
  set(folder ${QUORVANE_HEADER_ROOT}/_${subtree})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${subtree}/*.h)
  foreach(header IN LISTS headers)
    _quorvane_link_header(${folder} ${header})
  endforeach()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Every target below `folder`: product targets expose their headers; test and benchmark
# targets see their own trees' headers.
function(quorvane_expose_headers_below folder)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
  set(support "")
  if(relative MATCHES "^(tests|bench)(/|$)")
    _quorvane_support_headers(${CMAKE_MATCH_1} support)
  endif()
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|INTERFACE_LIBRARY)$")
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    if(imported)
      continue()
    endif()
    if(support)
      if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${support})
      else()
        target_include_directories(${target} PRIVATE ${support})
      endif()
    else()
      quorvane_expose_headers(${target})
    endif()
  endforeach()
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    quorvane_expose_headers_below(${child})
  endforeach()
endfunction()
