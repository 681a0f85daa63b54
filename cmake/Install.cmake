# What `cmake --install` puts on a system (--prefix and DESTDIR honoured): the program, its menu
# entry, its icons in the hicolor theme, its AppStream metadata, a manual page and the package
# documents. The packaging sources are in packaging/; the names follow the application identifier.
include(GNUInstallDirs)

set(LUMAQUILL_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "SPDX licence expression of LumaQuill, for the AppStream metadata and the package copyright")
set(LUMAQUILL_DEVELOPER_NAME "The LumaQuill developers" CACHE STRING
    "Who makes LumaQuill, as software centres show it")
set(LUMAQUILL_MAINTAINER "LumaQuill developers <packages@lumaquill.io>" CACHE STRING
    "Who answers for the package: the Debian Maintainer field and the copyright's contact")
set(LUMAQUILL_SCREENSHOT_URL "${LUMAQUILL_WEBSITE_URL}/screenshots" CACHE STRING
    "Where the web site serves the pictures of docs/screenshots, for the AppStream metadata")
# The date of the release of PROJECT_VERSION; change the two together.
set(LUMAQUILL_RELEASE_DATE "2026-12-13")

set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_build ${PROJECT_BINARY_DIR}/packaging)

configure_file(${packaging_source}/io.lumaquill.app.desktop
               ${packaging_build}/${LUMAQUILL_APP_ID}.desktop @ONLY)
configure_file(${packaging_source}/io.lumaquill.app.metainfo.xml.in
               ${packaging_build}/${LUMAQUILL_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging_source}/copyright.in ${packaging_build}/copyright @ONLY)

# Debian wants the manual page and the package change log compressed, without a time stamp.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(document lumaquill.1 changelog.Debian)
  execute_process(COMMAND ${GZIP_EXECUTABLE} -9nc ${packaging_source}/${document}
                  OUTPUT_FILE ${packaging_build}/${document}.gz
                  RESULT_VARIABLE gzip_status)
  if(NOT gzip_status EQUAL 0)
    message(FATAL_ERROR "could not compress packaging/${document}")
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${packaging_source}/lumaquill.1 ${packaging_source}/changelog.Debian)

install(TARGETS lumaquill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging_build}/${LUMAQUILL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_build}/${LUMAQUILL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(icon_theme ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/icons/32x32.png DESTINATION ${icon_theme}/32x32/apps
        RENAME ${LUMAQUILL_APP_ID}.png)
install(FILES ${PROJECT_SOURCE_DIR}/icons/128x128.png DESTINATION ${icon_theme}/128x128/apps
        RENAME ${LUMAQUILL_APP_ID}.png)
# The double-density 128 px image is the 256 px icon.
install(FILES ${PROJECT_SOURCE_DIR}/icons/128x128@2x.png DESTINATION ${icon_theme}/256x256/apps
        RENAME ${LUMAQUILL_APP_ID}.png)
install(FILES ${PROJECT_SOURCE_DIR}/icons/lumaquill.svg DESTINATION ${icon_theme}/scalable/apps
        RENAME ${LUMAQUILL_APP_ID}.svg)

install(FILES ${packaging_build}/lumaquill.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(package_docs ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
install(FILES ${packaging_build}/copyright ${packaging_build}/changelog.Debian.gz
        DESTINATION ${package_docs})
