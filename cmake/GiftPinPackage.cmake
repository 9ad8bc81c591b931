# Installing and packaging: the programs, the content they find beside them (share/giftpin, see
# src/app/GameContent.cpp), the desktop entry, the icon and the AppStream metainfo; CPack makes a
# Debian package of it. The package preset installs the programs to games/, as Debian wants.

set(GIFTPIN_APP_ID org.giftpin.game)

install(TARGETS giftpin ${GIFTPIN_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/giftpin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${GIFTPIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${GIFTPIN_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${GIFTPIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME giftpin)
set(CPACK_PACKAGE_VENDOR "GiftPin developers")
set(CPACK_PACKAGE_CONTACT "GiftPin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "physics puzzle game: pull the pins so Santa brings the gift")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Santa stands on one side of each level and a kid waits on the other, with lava, water, "
       "rock, bombs, germs and spikes held by pins between them. Tap the pins in the right order "
       "and Santa walks over with his gift. 74 hand-built levels, then endless random ones.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the libraries' packages; the font is read at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
include(CPack)
