# Install layout, the build tree's matching layout, and the Debian package (make package).
#
# Every program finds its content in ../share/magicschool/content from its own folder (see
# engine/Services/ContentLocation.h). An install puts the programs in <prefix>/bin and the content
# in <prefix>/share/magicschool/content, so any prefix works and can be moved. The build tree's
# programs sit one folder down too (sim/, app/, tests/, bench/, ...), so the build lays out
# <build>/share/magicschool/content as a link to the source tree's content/: edits to content show
# at once, and no path of the build machine is compiled into a program. The folder names are fixed
# (not GNUInstallDirs' variables) because the programs look for exactly this layout.

set(MAGICSCHOOL_APP_ID org.magicschool.MagicSchool)  # the desktop entry's, icon's and metainfo's name

if(MAGICSCHOOL_APP)
  add_subdirectory(packaging)  # the icon's drawing tool
endif()

file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/share/magicschool")
file(CREATE_LINK "${PROJECT_SOURCE_DIR}/content" "${PROJECT_BINARY_DIR}/share/magicschool/content" SYMBOLIC)

foreach(program magicschool magicschool-sim magicschool-sweep)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
install(DIRECTORY "${PROJECT_SOURCE_DIR}/content/" DESTINATION share/magicschool/content)

# The desktop's pieces go with the window's program.
if(TARGET magicschool)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/${MAGICSCHOOL_APP_ID}.desktop" DESTINATION share/applications)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/${MAGICSCHOOL_APP_ID}.metainfo.xml" DESTINATION share/metainfo)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/packaging/icons/" DESTINATION share/icons)
endif()

# A Debian package of the install: `make package` (or `cpack -G DEB` in a build folder). Its
# library dependencies come from dpkg-shlibdeps over the programs; the ones it cannot see are
# named here: the GL library and driver epoxy and SDL open at run time, and the HUD's face.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME magicschool)
set(CPACK_PACKAGE_VENDOR "Magic School developers")
set(CPACK_PACKAGE_CONTACT "Magic School developers <magicschool@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tycoon game about running a school of magic")
set(CPACK_PACKAGE_DESCRIPTION
    "Students arrive by train, are sorted into faculties and are led to classrooms and activity rooms; "
    "their tips buy upgrades that unlock the campus step by step. Also holds magicschool-sim, the "
    "same game headless with a bot.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
if(TARGET magicschool)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-quicksand")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
endif()
include(CPack)
