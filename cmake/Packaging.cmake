# Installation (`cmake --install`, `make install`) and the Debian package (`make package`).
#
# An installed copy lives under a folder its users cannot write; the programs
# then keep their settings and tools in the XDG folders (src/platform/appplaces.h).

include(GNUInstallDirs)

set(VELTRUM_APP_ID io.github.veltrum.Veltrum)

# Who ships the package and under which licence are the publisher's to say;
# the defaults are placeholders a release build sets on the cmake line.
set(VELTRUM_PACKAGE_MAINTAINER "Veltrum developers <veltrum@users.noreply.github.com>"
    CACHE STRING "The Debian package's Maintainer field")
set(VELTRUM_PROJECT_LICENSE "LicenseRef-proprietary"
    CACHE STRING "SPDX licence expression of Veltrum itself, for the AppStream metainfo")

install(TARGETS veltrum veltrum-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The programs carry third-party tools (in the embedded payload); their
# licences and the list of what went where travel with the package too.
set(VELTRUM_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/veltrum)
install(DIRECTORY ${VELTRUM_PAYLOAD_DIR}/lib/ DESTINATION ${VELTRUM_DOCDIR}/third-party
    FILES_MATCHING PATTERN "LICENSE-*.txt" PATTERN "NOTICE"
    PATTERN "enjarify" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/veltrum.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The metainfo names the release; its date follows SOURCE_DATE_EPOCH when set,
# so a rebuild of the same sources gives the same file.
string(TIMESTAMP VELTRUM_RELEASE_DATE "%Y-%m-%d" UTC)
set(VELTRUM_METAINFO ${CMAKE_BINARY_DIR}/packaging/${VELTRUM_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${VELTRUM_APP_ID}.metainfo.xml.in ${VELTRUM_METAINFO} @ONLY)
install(FILES ${VELTRUM_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon, rendered in src/app/ (the window carries the same renderings).
foreach(size ${VELTRUM_ICON_SIZES})
    install(FILES ${VELTRUM_ICON_DIR}/${size}x${size}/veltrum.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/veltrum.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The validators the desktop environments and software centres apply.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
add_test(NAME packaging_desktop_entry_is_valid
    COMMAND ${DESKTOP_FILE_VALIDATE} ${PROJECT_SOURCE_DIR}/packaging/veltrum.desktop)
add_test(NAME packaging_metainfo_is_valid
    COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${VELTRUM_METAINFO})
set_tests_properties(packaging_desktop_entry_is_valid packaging_metainfo_is_valid
    PROPERTIES LABELS install TIMEOUT 60)

# The Debian package: build/veltrum_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VELTRUM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turn an Android APK into readable Java sources and resources")
set(CPACK_PACKAGE_DESCRIPTION
    "Veltrum drives a dex-to-jar converter, apktool and a Java decompiler one after another and leaves an output folder with the APK's classes, decoded resources and Java sources. veltrum-cli runs the same steps from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The build keeps its debug information; the package need not carry it.
set(CPACK_STRIP_FILES ON)
# The tools in the embedded payload are Java and Python programs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "default-jre-headless | java-runtime-headless, python3")
# pypy3 runs the dex-to-jar step faster; xdg-utils opens the output folder.
# Building a changed app back into an APK needs aapt (apktool b), zipalign
# and apksigner; decompiling needs none of them, so they are recommended,
# and a build without one says which is missing before it starts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pypy3, xdg-utils, aapt, zipalign, apksigner")
include(CPack)

# The installed layout is tested from tests/install.
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/install ${CMAKE_BINARY_DIR}/tests/install)
