# What `cmake --install` puts where (GNUInstallDirs, all relative to the prefix, so the install
# can be moved), and the Debian package CPack builds from it (`make package`).

# The release date comes from the newest entry of CHANGELOG.md, whose version must be this one:
# a version bump without its change-log entry stops the configure step.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md strandsaur_release REGEX "^## [0-9]" LIMIT_COUNT 1)
if(NOT strandsaur_release MATCHES "^## ([^ ]+) - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md: the first entry must read \"## <version> - <YYYY-MM-DD>\", got \"${strandsaur_release}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest entry is ${CMAKE_MATCH_1}, the project version is ${PROJECT_VERSION}")
endif()
set(STRANDSAUR_RELEASE_DATE "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
# The Debian change log wants an RFC 2822 date; the weekday of the release date by Zeller's rule.
math(EXPR strandsaur_y "${CMAKE_MATCH_2}")
math(EXPR strandsaur_m "${CMAKE_MATCH_3}")
math(EXPR strandsaur_d "${CMAKE_MATCH_4}")
if(strandsaur_m LESS 3)
  math(EXPR strandsaur_m "${strandsaur_m} + 12")
  math(EXPR strandsaur_y "${strandsaur_y} - 1")
endif()
math(EXPR strandsaur_wd "(${strandsaur_d} + (13 * (${strandsaur_m} + 1)) / 5 + ${strandsaur_y} + ${strandsaur_y} / 4 - ${strandsaur_y} / 100 + ${strandsaur_y} / 400) % 7")
set(strandsaur_weekdays "Sat;Sun;Mon;Tue;Wed;Thu;Fri")
list(GET strandsaur_weekdays ${strandsaur_wd} strandsaur_weekday)
set(strandsaur_months "Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec")
math(EXPR strandsaur_month_index "${CMAKE_MATCH_3} - 1")
list(GET strandsaur_months ${strandsaur_month_index} strandsaur_month)
set(STRANDSAUR_RELEASE_DATE_RFC2822
    "${strandsaur_weekday}, ${CMAKE_MATCH_4} ${strandsaur_month} ${CMAKE_MATCH_2} 12:00:00 +0000")
set(STRANDSAUR_MAINTAINER "The Strandsaur developers <developers@strandsaur.org>")

set(strandsaur_dist ${CMAKE_BINARY_DIR}/dist)
configure_file(${PROJECT_SOURCE_DIR}/dist/com.strandsaur.game.metainfo.xml.in
               ${strandsaur_dist}/${STRANDSAUR_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/dist/changelog.Debian.in ${strandsaur_dist}/changelog @ONLY)

# Debian keeps manual pages and change logs compressed, without a time stamp inside (-n), so
# that the same sources make the same package.
find_program(STRANDSAUR_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${strandsaur_dist}/strandsaur.6.gz
  COMMAND ${STRANDSAUR_GZIP} -9nc ${CMAKE_BINARY_DIR}/strandsaur.6 > ${strandsaur_dist}/strandsaur.6.gz
  DEPENDS ${CMAKE_BINARY_DIR}/strandsaur.6 strandsaur_man_page)
add_custom_command(OUTPUT ${strandsaur_dist}/changelog.gz
  COMMAND ${STRANDSAUR_GZIP} -9nc ${strandsaur_dist}/changelog > ${strandsaur_dist}/changelog.gz
  DEPENDS ${strandsaur_dist}/changelog)
add_custom_target(strandsaur_dist_files ALL DEPENDS ${strandsaur_dist}/strandsaur.6.gz ${strandsaur_dist}/changelog.gz)

install(TARGETS strandsaur RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) drops the compiler's notes too, as Debian's own strip step
# does: they are of no use to anyone running the game.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:strandsaur>\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
# The icons are made by a content tool beside the content, but they belong to the desktop's theme.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/strandsaur
        PATTERN icons EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/dist/strandsaur.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${strandsaur_dist}/${STRANDSAUR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${strandsaur_dist}/strandsaur.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${strandsaur_dist}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's package checker reads the reasons for what it would warn about from here.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  install(FILES ${PROJECT_SOURCE_DIR}/dist/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME strandsaur)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME strandsaur)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Strandsaur developers")
set(CPACK_PACKAGE_CONTACT "${STRANDSAUR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "paint a DNA strand, summon a dinosaur and race it")
# Lines of at most 80 characters, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A portrait, touch-first 3D game. A strand of DNA spins on the screen; the"
  "player picks colours from a bar, each standing for a stat (resistance, speed,"
  "health, stamina, force), and paints the strand's balls. When every ball is"
  "painted the strand bursts and summons the dinosaur whose colour profile fits"
  "it best, which then walks, swims or flies down the level's course: hoops"
  "boost it, walls break if it is strong enough, obstacles kill it, and crossing"
  "the finish line wins the level.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${STRANDSAUR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the Debian packages of the libraries the executable links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
