# Read by cpack for each generator: the Debian package installs under /usr,
# the .tar.gz holds lib/, bin/ and share/ at its top, as an installation
# prefix of the user's choice would.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/")
endif()
