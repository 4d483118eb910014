# The program installed as a Debian desktop program: the executable with
# what it finds beside itself (the browser plugin, the SIP documents, the
# deployment file) and the SIP core and video plugin in the lib/ beside
# that folder, all under lib/corvala; bin/corvala links to the executable,
# and the desktop entry and brand icon go where the desktop's menu looks.
# `cmake --install <tree> --prefix <folder>` installs it, `cpack` (in the
# tree) makes the .deb.
# Installing takes what is built: a tree that built only the program (as
# scripts/package does) installs without building its tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(program_dir lib/corvala/bin)
set(library_dir lib/corvala/lib)

set_target_properties(corvala PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
install(TARGETS corvala RUNTIME DESTINATION ${program_dir})
install(TARGETS corvala_webpane_host LIBRARY DESTINATION ${program_dir})
install(TARGETS telvox_core telvox_plugin LIBRARY DESTINATION ${library_dir})
install(FILES ${PROJECT_SOURCE_DIR}/assets/pjsip/config.json ${PROJECT_SOURCE_DIR}/assets/pjsip/account.json
        DESTINATION ${program_dir}/pjsip)
install(FILES ${PROJECT_SOURCE_DIR}/assets/deployment.json DESTINATION ${program_dir})

# The program finds its folder through /proc/self/exe, which names the
# link's target.
set(launcher ${PROJECT_BINARY_DIR}/install/corvala)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install)
file(CREATE_LINK ../${program_dir}/corvala ${launcher} SYMBOLIC)
install(FILES ${launcher} DESTINATION bin)

install(FILES ${PROJECT_SOURCE_DIR}/assets/desktop/corvala.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/ovt/logos/master_logo.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME corvala.svg)

# The package depends on the run-time packages only: dpkg-shlibdeps reads
# them off the installed binaries; what is loaded by name or read as data
# is listed by hand (liblinphone's sound and grammar files, Qt's X11
# platform plugin and Russian texts, the record player's media back end).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvala)
set(CPACK_PACKAGE_VENDOR "Corvala")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Softphone and call-centre operator client for the Orvanta Nimbo PBX")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Corvala developers <corvala@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/telvox_plugin ${PROJECT_BINARY_DIR}/telvox_core)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "linphone-common, qt6-translations-l10n, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-noto-color-emoji")
include(CPack)
