# Where `cmake --install` (and the package made from it) puts the system, in the usual places
# of GNUInstallDirs:
#   bin/                      the programs: comcall, zuduzuru-server, QuorvanePortvigil,
#                             discstart2, and quorvane-run (a link to run.sh below)
#   lib/quorvane/             the platform's shared libraries and the component libraries, with
#                             the document server's program, which its client component starts
#                             from its own folder (bin/zuduzuru-server links to it)
#   share/quorvane/           run.sh and installed-layout (where the two folders above lie),
#                             db/ (database scripts and schemas), templates/, rules/ and samples/
#                             (the sample templates, the transform's rules, sample documents)
#   share/applications/, share/icons/hicolor/
#                             the listener's desktop entry and icon
# Installed programs and libraries find the libraries through run paths relative to where they
# lie ($ORIGIN), so an installed tree works wherever it is put, a DESTDIR included.
include(GNUInstallDirs)

set(QUORVANE_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/quorvane)
set(QUORVANE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quorvane)

# The path from one installed folder to another, both given as GNUInstallDirs gives them.
function(quorvane_installed_path out from to)
  foreach(folder from to)
    if(IS_ABSOLUTE "${${folder}}")
      set(${folder} "${${folder}}")
    else()
      set(${folder} "${CMAKE_INSTALL_PREFIX}/${${folder}}")
    endif()
  endforeach()
  file(RELATIVE_PATH path "${from}" "${to}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The shared libraries of this build that `target` needs at run time, with those they need.
function(quorvane_shared_libraries_of target out)
  set(found ${${out}})
  get_target_property(direct ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(item IN LISTS direct interface)
    # $<LINK_LIBRARY:FEATURE,a,b> and $<LINK_ONLY:a> name the libraries after their first comma
    # or colon.
    string(REGEX REPLACE "^\\$<LINK_LIBRARY:[^,]*,(.*)>$" "\\1" item "${item}")
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    string(REPLACE "," ";" names "${item}")
    foreach(name IN LISTS names)
      if(NOT TARGET ${name} OR name IN_LIST found)
        continue()
      endif()
      get_target_property(imported ${name} IMPORTED)
      if(imported)
        continue()
      endif()
      get_target_property(type ${name} TYPE)
      if(type STREQUAL "SHARED_LIBRARY")
        list(APPEND found ${name})
      endif()
      if(type MATCHES "^(SHARED|STATIC)_LIBRARY$|^INTERFACE_LIBRARY$")
        quorvane_shared_libraries_of(${name} found)
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A symbolic link `link` in installed folder `folder` to `target` in installed folder
# `target_folder`, made at install time (under DESTDIR when set) and relative, so the tree can
# be moved.
function(quorvane_install_link folder link target_folder target)
  quorvane_installed_path(path "${folder}" "${target_folder}/${target}")
  install(CODE "
    set(folder \"${folder}\")
    if(NOT IS_ABSOLUTE \"\${folder}\")
      set(folder \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
    endif()
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${folder}\")
    message(STATUS \"Installing: \$ENV{DESTDIR}\${folder}/${link} -> ${path}\")
    file(CREATE_LINK \"${path}\" \"\$ENV{DESTDIR}\${folder}/${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\$ENV{DESTDIR}\${folder}/${link}\")
  ")
endfunction()

set(quorvane_programs comcall QuorvanePortvigil discstart2)
set(quorvane_components TNCommon362 qdlDefaults362 QuorvaneAdo PlanningPortalTransform ZuduZuruClient)
set(quorvane_libraries)
foreach(target IN LISTS quorvane_programs quorvane_components ITEMS zuduzuru-server)
  quorvane_shared_libraries_of(${target} quorvane_libraries)
endforeach()
list(REMOVE_ITEM quorvane_libraries ${quorvane_components})

quorvane_installed_path(quorvane_bin_to_lib ${CMAKE_INSTALL_BINDIR} ${QUORVANE_INSTALL_LIBDIR})
set_target_properties(${quorvane_programs} PROPERTIES INSTALL_RPATH "$ORIGIN/${quorvane_bin_to_lib}")
set_target_properties(${quorvane_components} ${quorvane_libraries} zuduzuru-server PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS ${quorvane_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zuduzuru-server RUNTIME DESTINATION ${QUORVANE_INSTALL_LIBDIR})
install(TARGETS ${quorvane_components} ${quorvane_libraries}
  LIBRARY DESTINATION ${QUORVANE_INSTALL_LIBDIR})
quorvane_install_link(${CMAKE_INSTALL_BINDIR} zuduzuru-server ${QUORVANE_INSTALL_LIBDIR} zuduzuru-server)

# The job's script and the files it starts from.
quorvane_installed_path(quorvane_data_to_bin ${QUORVANE_INSTALL_DATADIR} ${CMAKE_INSTALL_BINDIR})
quorvane_installed_path(quorvane_data_to_lib ${QUORVANE_INSTALL_DATADIR} ${QUORVANE_INSTALL_LIBDIR})
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/installed-layout CONTENT
"# Where the programs and the component libraries were installed, from this folder.
programs=${quorvane_data_to_bin}
components=${quorvane_data_to_lib}
")
install(PROGRAMS run.sh DESTINATION ${QUORVANE_INSTALL_DATADIR})
install(FILES ${PROJECT_BINARY_DIR}/installed-layout DESTINATION ${QUORVANE_INSTALL_DATADIR})
quorvane_install_link(${CMAKE_INSTALL_BINDIR} quorvane-run ${QUORVANE_INSTALL_DATADIR} run.sh)
install(DIRECTORY db/ DESTINATION ${QUORVANE_INSTALL_DATADIR}/db USE_SOURCE_PERMISSIONS)
install(DIRECTORY listener/samples/templates/ DESTINATION ${QUORVANE_INSTALL_DATADIR}/templates FILES_MATCHING PATTERN "*.csv")
install(DIRECTORY standins/transform/rules/ DESTINATION ${QUORVANE_INSTALL_DATADIR}/rules)
install(DIRECTORY standins/zuduzuru/samples/ DESTINATION ${QUORVANE_INSTALL_DATADIR}/samples FILES_MATCHING PATTERN "*.xml")
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The listener's desktop entry names the program by its installed path, known only when
# installing (the package installs under another prefix than the build's).
install(CODE "
  set(bindir \"${CMAKE_INSTALL_BINDIR}\")
  if(NOT IS_ABSOLUTE \"\${bindir}\")
    set(bindir \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\")
  endif()
  string(MD5 staging \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(BINDIR \"\${bindir}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/listener/desktop/quorvane-portvigil.desktop.in\"
    \"${PROJECT_BINARY_DIR}/desktop-entry/\${staging}/quorvane-portvigil.desktop\" @ONLY)
  set(datadir \"${CMAKE_INSTALL_DATADIR}\")
  if(NOT IS_ABSOLUTE \"\${datadir}\")
    set(datadir \"\${CMAKE_INSTALL_PREFIX}/\${datadir}\")
  endif()
  file(INSTALL \"${PROJECT_BINARY_DIR}/desktop-entry/\${staging}/quorvane-portvigil.desktop\"
    DESTINATION \"\${datadir}/applications\")
")
install(FILES listener/desktop/quorvane-portvigil.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES listener/desktop/quorvane-portvigil.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
