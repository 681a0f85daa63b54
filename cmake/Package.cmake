# The Debian package, made by CPack from what cmake/Install.cmake installs:
#   cpack -G DEB   (scripts/package.sh runs it on a release build)
# gives lumaquill_<version>-<revision>_<arch>.deb. Depends comes from dpkg-shlibdeps, that is from
# the shared libraries the program really links; only what it loads without linking is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${LUMAQUILL_DEVELOPER_NAME}")
set(CPACK_PACKAGE_CONTACT "${LUMAQUILL_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUMAQUILL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMAQUILL_WEBSITE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, never linked, so dpkg-shlibdeps cannot see it: Qt's X11 platform plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# A session bus carries the tray item and the notifications; the keyring keeps the sign-in.
# Words are spoken by the desktop's speech service (over its socket, so dpkg-shlibdeps cannot see
# it) with its espeak-ng voices.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "default-dbus-session-bus | dbus-session-bus, gnome-keyring | org.freedesktop.secrets, notification-daemon | notify-osd | dunst | xfce4-notifyd, speech-dispatcher, speech-dispatcher-espeak-ng")
# "Look up" asks a DICT server for meanings; Debian's and its English dictionary serve it locally.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dictd, dict-wn")
# CPack writes the summary as the synopsis and indents the text below it, an empty line as " .".
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vocabulary reminders in the tray")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[LumaQuill keeps your personal vocabulary list: each word with its meaning
and a topic, such as the language or subject you are learning. Switch on
the topics you are working on, choose an interval, and every so often a
random word from those topics appears as a desktop notification.

It lives in the tray and can start when you log in. Everything is kept in
one SQLite file in your data folder; signing in to an account is optional.]=])

include(CPack)
