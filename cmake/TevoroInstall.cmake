# What `cmake --install` puts where (GNUInstallDirs), and the Debian package that CPack makes of
# it. The player finds its language folder beside the executable (the build folder) or, once
# installed, in DATADIR/tevoroplayer, found relative to the executable so any prefix works.
include(GNUInstallDirs)

set(TEVORO_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/tevoroplayer)
file(RELATIVE_PATH TEVORO_RELATIVE_DATA_DIR ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TEVORO_DATA_SUBDIR})
target_compile_definitions(TevoroPlayer PRIVATE TEVORO_RELATIVE_DATA_DIR="${TEVORO_RELATIVE_DATA_DIR}")

set(TEVORO_APP_ID example.veltrane.TevoroPlayer)
set(TEVORO_DESKTOP_DATA ${CMAKE_SOURCE_DIR}/src/desktop/data)

install(TARGETS TevoroPlayer closeplayer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/TevoroPlayer.lng DESTINATION ${TEVORO_DATA_SUBDIR})
install(FILES ${TEVORO_DESKTOP_DATA}/${TEVORO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TEVORO_DESKTOP_DATA}/${TEVORO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TEVORO_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The Debian package. Its dependencies are what dpkg-shlibdeps finds in the binaries, plus what
# is loaded at run time and so invisible to it: libmpv2 (dlopen) and Qt's platform plugins.
# Qt's own translations, the subtitle face and Wayland are recommended.
set(CPACK_PACKAGE_NAME tevoroplayer)
set(CPACK_PACKAGE_VENDOR Veltrane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video player for watching films with subtitles")
set(CPACK_PACKAGE_DESCRIPTION
    "TevoroPlayer plays a film with the subtitle file of the same name beside it, lists every\nsubtitle in a window glued under the player and steps from subtitle to subtitle.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://veltrane.example)
set(CPACK_PACKAGE_CONTACT "Veltrane <info@veltrane.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libmpv2, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-comic-neue, qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
