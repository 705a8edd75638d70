# What `cmake --install` and the Debian package put where: the game in bin/, its content
# and baked sound bank in share/dayfall/ (found from the binary's own location), the
# desktop entry, the icon theme and the manual page.
include(GNUInstallDirs)

if(TARGET dayfall)
  install(TARGETS dayfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
endif()
# Authoring sources and notes stay in the tree; the game reads only the built content.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/dayfall COMPONENT game
        PATTERN "authoring" EXCLUDE
        PATTERN "*.md" EXCLUDE)
if(DAYFALL_SOUNDBANK)
  install(FILES ${DAYFALL_SOUNDBANK} DESTINATION ${CMAKE_INSTALL_DATADIR}/dayfall/audio COMPONENT game)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dayfall.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
if(DAYFALL_ICON_DIR)
  install(DIRECTORY ${DAYFALL_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor COMPONENT game)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dayfall.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

# cpack -G DEB (see ./package): dependencies are the runtime libraries the game links.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "dayfall")
set(CPACK_PACKAGE_VENDOR "The Dayfall developers")
set(CPACK_PACKAGE_CONTACT "The Dayfall developers <dayfall@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Third-person cover shooter: the days of 2038 against gunmen and zombies")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libsdl2-2.0-0 (>= 2.0.18), libepoxy0, libbullet3.24, librecast1, libopenal1, libstb0, libgl1-mesa-dri | libgl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Run through short streets and yards of 2038 under a virtual joystick while your character\n fires at the nearest target: armed looters take cover and rush, zombies chase and lose limbs.")
include(CPack)
