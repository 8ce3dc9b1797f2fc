# The Debian package: `cpack -G DEB` in the build folder makes it from the install rules, for
# the prefix /usr. It depends on the run-time packages of the libraries the programs link
# (found by dpkg-shlibdeps, so the names fit the distribution it is built on) and on what they
# use without linking it: the sqlite3 program that makes databases and Qt's ODBC driver.
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane")
set(CPACK_PACKAGE_CONTACT "Quorvane maintainers <maintainers@quorvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Planning and building-control back office: submission listener, record defaults, common functions")
set(CPACK_PACKAGE_DESCRIPTION
  "The listener QuorvanePortvigil registers received planning and building-control submissions as new application records; the component libraries TNCommon362 and qdlDefaults362, the document server stand-in zuduzuru-server, comcall, the disc launcher discstart2 and quorvane-run, which runs the sample job.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs and libraries without their debugging information, as Debian ships them.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "sqlite3, libqt6sql6-odbc")
set(CPACK_GENERATOR DEB)
include(CPack)
