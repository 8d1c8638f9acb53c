# Desktop integration on freedesktop platforms: the menu entry and its icon.
if(UNIX AND NOT APPLE)
  include(GNUInstallDirs)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/uc3909-design.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/uc3909-design.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
