# The Debian package, made by `cpack` in the build folder from the install
# rules: quorvel_<version>_<arch>.deb, installing under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "the Quorvel developers")
set(CPACK_PACKAGE_CONTACT "Quorvel developers <quorvel@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://quorvel.example.org/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "snake game for small screens")
set(CPACK_PACKAGE_DESCRIPTION
  "Quorvel is a snake game for small screens. The snake crawls over a board of
25 by 50 cells laid on a stone wall and wraps around at every edge. Each piece
of food makes it one cell longer, scores 10 points and changes its pace; the
game ends when its head runs into its body. The arrow keys steer.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build keeps its debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CPACK_PACKAGE_HOMEPAGE_URL}")
# Dependencies come from the shared libraries the game links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
