# Installation: `cmake --install <build> [--prefix <dir>]` puts the program,
# its manual page and the sample logs in the usual places.
include(GNUInstallDirs)

install(TARGETS orben RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/orben.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET orben-archive)
  install(TARGETS orben-archive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/orben-archive.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# The examples are picked up when installing, so samples added later need no
# new configure run.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orben/examples
        FILES_MATCHING PATTERN "*.log" PATTERN "orben.cfg")
