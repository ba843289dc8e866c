# The Debian package: `cpack -G DEB` in a build folder, or scripts/package.sh,
# which configures a release build for /usr first. The package installs where
# the build was configured to install, since the program finds its modules and
# its README by the paths compiled into it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelo)
set(CPACK_PACKAGE_VENDOR Tavelo)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour toolbox: palettes, picking, contrast and mixing")
# Lines of at most 79 characters, for an 80-column terminal.
set(CPACK_PACKAGE_DESCRIPTION
    "Tavelo builds palettes (bands between two seed colours, colour harmonies
or a hand-built palette), picks colours from the screen or a picture, copies
them as code in many formats, keeps a library of palette files, checks
contrast by WCAG 2 and APCA, previews colour-vision deficiencies and mixes
colours like paints.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
if(NOT CPACK_PACKAGE_CONTACT)
    set(CPACK_PACKAGE_CONTACT "Tavelo maintainers <maintainers@tavelo.invalid>")
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TAVELO_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program and its modules link, by their package names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program opens by itself, which no link shows: the picture formats
# its desktop entry offers to open (WebP, TIFF) and the folder of its icon.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, hicolor-icon-theme")
# HEIF pictures (the library is opened at the first one), Wayland sessions and
# the CMYK profiles that Ghostscript's files add to the profile lists.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libheif1, qt6-wayland, libgs-common")
# Picking and the hot key in a Wayland session go through the desktop portal.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-desktop-portal")

include(CPack)
