# The Debian packages, made by CPack from this build (`cpack` in the build
# folder; scripts/check-package.sh makes and checks them):
#   zanto            Zanto, Brisel, Wexlar, the device bridge, zanto-reg, zanto-dial, the
#                    database, logo, udev rule, user service, desktop entry
#   zanto-simulator  the simulated modem, its control client, zanto-console
# The paths are those of a system install under /usr: the udev rule and the
# user service name them.
set(ZANTO_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ZANTO_PACKAGING_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging)
set(ZANTO_INSTALLED_FOLDER lib/zanto)

# Zanto reads its delivered files from its program folder, the folder of the
# executable: the programs live together in /usr/lib/zanto (marked, so that
# each user works in a folder of their own) and /usr/bin links to them.
install(TARGETS Zanto Brisel Wexlar RUNTIME DESTINATION ${ZANTO_INSTALLED_FOLDER} COMPONENT zanto)
install(FILES ${ZANTO_PROGRAM_DIR}/HSDPA.mdb ${ZANTO_PROGRAM_DIR}/Zantologo.bmp
              ${ZANTO_PACKAGING_DIR}/zanto-installed
        DESTINATION ${ZANTO_INSTALLED_FOLDER} COMPONENT zanto)
install(PROGRAMS ${ZANTO_PACKAGING_DIR}/udev/zanto-serial-bind
        DESTINATION ${ZANTO_INSTALLED_FOLDER} COMPONENT zanto)
file(MAKE_DIRECTORY ${ZANTO_PACKAGING_BUILD_DIR}/bin)
set(zanto_program_links "")
foreach(program Zanto Brisel Wexlar)
  file(CREATE_LINK ../${ZANTO_INSTALLED_FOLDER}/${program}
       ${ZANTO_PACKAGING_BUILD_DIR}/bin/${program} SYMBOLIC)
  list(APPEND zanto_program_links ${ZANTO_PACKAGING_BUILD_DIR}/bin/${program})
endforeach()
install(FILES ${zanto_program_links} DESTINATION bin COMPONENT zanto)
install(TARGETS zanto-devbridge zanto-reg zanto-dial RUNTIME DESTINATION bin COMPONENT zanto)

install(FILES ${ZANTO_PACKAGING_DIR}/udev/60-zanto-modem.rules
        DESTINATION lib/udev/rules.d COMPONENT zanto)
install(FILES ${ZANTO_PACKAGING_DIR}/systemd/zanto-devbridge.service
        DESTINATION lib/systemd/user COMPONENT zanto)
install(FILES ${ZANTO_PACKAGING_DIR}/desktop/zanto.desktop
        DESTINATION share/applications COMPONENT zanto)
foreach(icon "128-16.png;16x16" "128.png;32x32" "128-48.png;48x48")
  list(GET icon 0 file)
  list(GET icon 1 size)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/${file}
          DESTINATION share/icons/hicolor/${size}/apps RENAME zanto.png COMPONENT zanto)
endforeach()

# The Debian changelog, compressed as Debian wants it.
set(zanto_changelog ${ZANTO_PACKAGING_BUILD_DIR}/changelog.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${ZANTO_PACKAGING_DIR}/debian/changelog)
execute_process(COMMAND gzip -9 -n -c ${ZANTO_PACKAGING_DIR}/debian/changelog
                OUTPUT_FILE ${zanto_changelog})
install(FILES ${ZANTO_PACKAGING_DIR}/debian/copyright ${zanto_changelog}
        DESTINATION share/doc/zanto COMPONENT zanto)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/zanto COMPONENT zanto)

install(TARGETS zanto-modemsim zanto-modemsim-ctl zanto-console
        RUNTIME DESTINATION bin COMPONENT simulator)
install(FILES ${ZANTO_PACKAGING_DIR}/debian/copyright ${zanto_changelog}
              ${CMAKE_SOURCE_DIR}/sim/README.md
        DESTINATION share/doc/zanto-simulator COMPONENT simulator)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zanto)
set(CPACK_PACKAGE_VENDOR "Zanto developers")
set(ZANTO_PACKAGE_MAINTAINER "Zanto developers <zanto@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZANTO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zanto simulator)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries (Qt 6, SQLite, libudev, the C++ runtime) as dpkg-shlibdeps finds
# them; what is loaded at run time or read is named here: the Qt platform
# plugins, fonts with Hangul for the Korean texts. ppp is for dial-up.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ZANTO_PACKAGE_NAME zanto)
set(CPACK_DEBIAN_ZANTO_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-nanum | fonts-noto-cjk | fonts-unfonts-core")
set(CPACK_DEBIAN_ZANTO_PACKAGE_RECOMMENDS "udev, systemd, ppp")
set(CPACK_COMPONENT_ZANTO_DESCRIPTION
    "companion of the USB HSDPA/WCDMA data-card modem
Zanto connects the computer to the Internet through the USB HSDPA/WCDMA
modem and shows signal, network, roaming and USIM state; it answers PIN
requests and edits the account, APN and clock. Brisel, an AT-command
terminal, and Wexlar, a driver-removal tool, come with it. The device bridge
zanto-devbridge, started for the logged-in user when the modem is plugged
in, registers the modem's serial ports for them.")
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_NAME zanto-simulator)
set(CPACK_DEBIAN_SIMULATOR_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_SIMULATOR_DESCRIPTION
    "simulated USB HSDPA modem for Zanto
zanto-modemsim plays the USB HSDPA/WCDMA modem and its driver on
pseudo-terminals, so Zanto, Brisel and Wexlar can be tried and tested
without the modem; zanto-modemsim-ctl steers it, and zanto-console runs
Zanto's engine with a text front end.")
include(CPack)
