# A Debian package from the install rules (scripts/package runs it): CPack
# packs exactly what `cmake --install` puts down, which the install test
# checks, and needs no debian/ folder or git.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorbel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray break reminder that tells you to get up and move")
# The extended description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Vorbel sits in the system tray and counts down your work time (45 minutes by
default). When it runs out, it reminds you with a popup and a desktop
notification, counts down a short rest and starts the next work period by
itself. Intervals, a floating countdown card, do-not-disturb periods and
pairing with a companion phone mini program are set from its tray menu.
All of its texts are in Chinese.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vorbel developers <developers@vorbel.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vorbel.example.org/")
# Shared libraries from dpkg-shlibdeps, plus what the program loads by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
file(STRINGS ${PROJECT_SOURCE_DIR}/data/run-depends vorbel_run_depends REGEX "^[a-z0-9]")
list(JOIN vorbel_run_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Without it a Wayland session runs the program through XWayland, where the
# floating card can stay on top; with it the program is a native client.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland, gnome-keyring")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
