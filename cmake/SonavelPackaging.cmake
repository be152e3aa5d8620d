# The Debian package, made by CPack from the install rules (scripts/package), and the files that
# only a distribution package carries: the AppStream metadata, the copyright and the changelog.
include(GNUInstallDirs)

# One version for the program, the package and the metadata: a release bumps all three together.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/app/version.h SONAVEL_VERSION_LINE REGEX "ProductVersion = ")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" SONAVEL_PRODUCT_VERSION "${SONAVEL_VERSION_LINE}")
if(NOT SONAVEL_PRODUCT_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "ProductVersion ${SONAVEL_PRODUCT_VERSION} (src/app/version.h) differs from the "
                      "project's version ${PROJECT_VERSION}")
endif()
set(SONAVEL_APP_ID org.sonavel.Sonavel)
set(SONAVEL_METAINFO ${CMAKE_SOURCE_DIR}/data/${SONAVEL_APP_ID}.metainfo.xml)
file(READ ${SONAVEL_METAINFO} SONAVEL_METAINFO_TEXT)
string(REGEX MATCH "<release version=\"([^\"]*)\"" SONAVEL_METAINFO_RELEASE "${SONAVEL_METAINFO_TEXT}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest release in ${SONAVEL_METAINFO} is '${CMAKE_MATCH_1}', the project's "
                      "version ${PROJECT_VERSION}")
endif()

install(FILES ${SONAVEL_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the changelog compressed without a name or time stamp, so the package is the same
# from one build to the next.
find_program(SONAVEL_GZIP gzip REQUIRED)
set(SONAVEL_DEB_DOC_DIR ${CMAKE_BINARY_DIR}/debian-doc)
add_custom_command(
  OUTPUT ${SONAVEL_DEB_DOC_DIR}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SONAVEL_DEB_DOC_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/debian/changelog
          ${SONAVEL_DEB_DOC_DIR}/changelog.Debian
  COMMAND ${SONAVEL_GZIP} -9nf ${SONAVEL_DEB_DOC_DIR}/changelog.Debian
  DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(sonavel_debian_doc ALL DEPENDS ${SONAVEL_DEB_DOC_DIR}/changelog.Debian.gz)
set(SONAVEL_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sonavel)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${SONAVEL_DEB_DOC_DIR}/changelog.Debian.gz
        DESTINATION ${SONAVEL_DOC_DESTINATION})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonavel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Brantel)
set(CPACK_PACKAGE_CONTACT "Brantel <feedback@sonavel.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# Lintian refuses binaries that still carry their symbols; the build keeps its own copies.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its platform plugins at run time, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own dialogs in German; a sound server for the output (the program falls back to ALSA).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, pulseaudio | pipewire-pulse")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pure-tone hearing test (audiometer) with sound card and headphones")
# CPack puts the summary in front as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Sonavel plays short sine-tone pulses to one ear at a time over a sound
card and headphones. The listener presses a response button (a
game-controller button or the CTRL key) whenever a tone is heard, and an
adaptive up/down staircase finds the hearing threshold at up to eleven
frequencies from 125 Hz to 8 kHz per ear.

The results are drawn as an audiogram and rated (hearing category, PTA4,
WHO grade), compared with an earlier audiogram, saved, printed and
written as a clinical report in PDF. The output level rests on a
calibration made by ear in a wizard.

The package also holds sonavel-cli, the command-line companion: hearing
tests against a simulated listener, calibration files from JSON, charts
and reports from audiogram files.")
include(CPack)
