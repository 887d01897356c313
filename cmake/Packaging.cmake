# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration, `cmake --install` and the Debian package (`cpack -G DEB`).
#
# Installs the two programs, the desktop entry, the application icon (SVG and PNGs
# rendered from it with rsvg-convert), the MIME type of project files, the AppStream
# metainfo, the manual and the man pages. The manual is also copied beside the
# programs in the build tree, where the window looks for it first.

include(GNUInstallDirs)

set(TESSARINE_APP_ID org.corvisk.Tessarine)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(generated_dir ${CMAKE_BINARY_DIR}/packaging)

# --- the manual beside build/tessarine (copied again whenever it changes)
configure_file(${PROJECT_SOURCE_DIR}/docs/tessarine.html ${CMAKE_BINARY_DIR}/tessarine.html COPYONLY)

# --- files with the version or the home page in them
configure_file(${packaging_dir}/${TESSARINE_APP_ID}.metainfo.xml.in
    ${generated_dir}/${TESSARINE_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging_dir}/changelog ${generated_dir}/changelog @ONLY)
foreach(page tessarine.1 tessarine-batch.1)
    configure_file(${packaging_dir}/${page} ${generated_dir}/man/${page} @ONLY)
endforeach()

# --- the KDE service menu ("Process with Corvisk Tessarine" on photos and folders):
# the desktop entry's types without the project type
file(READ ${packaging_dir}/${TESSARINE_APP_ID}.desktop desktop_text)
string(REGEX MATCH "\nMimeType=([^\n]*)" desktop_types "${desktop_text}")
string(REPLACE "application/x-corvisk-tessarine-project;" "" TESSARINE_SERVICE_MENU_TYPES
    "${CMAKE_MATCH_1}")
configure_file(${packaging_dir}/${TESSARINE_APP_ID}.servicemenu.desktop.in
    ${generated_dir}/${TESSARINE_APP_ID}.servicemenu.desktop @ONLY)

# --- the application icon in the sizes desktops look for
find_program(RSVG_CONVERT rsvg-convert)
find_program(GZIP_PROGRAM gzip)
set(TESSARINE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_svg ${PROJECT_SOURCE_DIR}/src/app/icons/tessarine.svg)
set(desktop_outputs)
if(RSVG_CONVERT)
    foreach(size IN LISTS TESSARINE_ICON_SIZES)
        set(png ${generated_dir}/icons/${size}x${size}/${TESSARINE_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${generated_dir}/icons/${size}x${size}
            COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --keep-aspect-ratio
                    --output=${png} ${icon_svg}
            DEPENDS ${icon_svg}
            COMMENT "Rendering the ${size}x${size} application icon" VERBATIM)
        list(APPEND desktop_outputs ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            COMPONENT desktop)
    endforeach()
else()
    message(WARNING "rsvg-convert not found (Debian package librsvg2-bin): "
                    "only the scalable application icon is installed")
endif()

# --- man pages and the Debian changelog, compressed as Debian wants them (no time stamp)
foreach(plain man/tessarine.1 man/tessarine-batch.1 changelog)
    set(gz ${generated_dir}/${plain}.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${GZIP_PROGRAM} -9nkf ${generated_dir}/${plain}
        DEPENDS ${generated_dir}/${plain}
        COMMENT "Compressing ${plain}" VERBATIM)
    list(APPEND desktop_outputs ${gz})
endforeach()
add_custom_target(desktop_files ALL DEPENDS ${desktop_outputs})

# --- what `cmake --install` puts where, in two components: `batch` (the command, its man
# page and completions: a server needs nothing else) and `desktop` (the window and what a
# desktop reads). Both together give the layout of one install.
set(batch_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tessarine-batch)
set(desktop_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tessarine)
install(TARGETS tessarine-batch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT batch)
install(FILES ${generated_dir}/man/tessarine-batch.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT batch)
install(FILES ${packaging_dir}/completions/tessarine-batch.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    RENAME tessarine-batch COMPONENT batch)
install(FILES ${packaging_dir}/completions/_tessarine-batch
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT batch)
install(FILES ${packaging_dir}/copyright DESTINATION ${batch_doc_dir} COMPONENT batch)
install(FILES ${generated_dir}/changelog.gz DESTINATION ${batch_doc_dir} COMPONENT batch)

install(TARGETS tessarine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT desktop)
install(FILES ${packaging_dir}/${TESSARINE_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT desktop)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${TESSARINE_APP_ID}.svg COMPONENT desktop)
install(FILES ${packaging_dir}/${TESSARINE_APP_ID}.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT desktop)
install(FILES ${generated_dir}/${TESSARINE_APP_ID}.servicemenu.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus RENAME ${TESSARINE_APP_ID}.desktop
    COMPONENT desktop)
install(FILES ${generated_dir}/${TESSARINE_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop)
install(FILES ${PROJECT_SOURCE_DIR}/docs/tessarine.html
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tessarine COMPONENT desktop)
install(FILES ${generated_dir}/man/tessarine.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT desktop)
install(FILES ${packaging_dir}/copyright DESTINATION ${desktop_doc_dir} COMPONENT desktop)
install(FILES ${generated_dir}/changelog.gz DESTINATION ${desktop_doc_dir} COMPONENT desktop)

# --- the Debian packages: tessarine-batch_<version>_<arch>.deb and tessarine_<version>_<arch>.deb
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarine)
set(CPACK_PACKAGE_VENDOR Corvisk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Corvisk <tessarine@corvisk.example>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL batch desktop)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(NOT TESSARINE_HOMEPAGE_URL STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TESSARINE_HOMEPAGE_URL})
endif()

set(CPACK_DEBIAN_BATCH_PACKAGE_NAME tessarine-batch)
set(CPACK_DEBIAN_BATCH_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_BATCH_DESCRIPTION
"batch photo processor without a window (tessarine-batch)
Corvisk Tessarine collects photos into a list and processes them in one
run: it resizes them to a preset size, converts them to JPEG, PNG, BMP, GIF
or TIFF, renames them to a base text and a running number, and lays a
watermark image over them. Every result is written into one output folder.

This package holds the command tessarine-batch, for scripts and servers:
the same batch as the window, with no desktop libraries. It can split one
list into shards that a cluster scheduler runs.")

# The newer formats' libraries are opened when first needed (not linked), so shlibdeps
# cannot see them (cmake/CodecLibraries.cmake found their packages).
string(REPLACE ";" ", " codec_packages "${TESSARINE_CODEC_PACKAGES}")
set(CPACK_DEBIAN_BATCH_PACKAGE_DEPENDS "${codec_packages}")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME tessarine)
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION
"batch photo processor: resize, convert, rename, watermark
Corvisk Tessarine collects photos into a list and processes them in one
run: it resizes them to a preset size, converts them to JPEG, PNG, BMP, GIF
or TIFF, renames them to a base text and a running number, and lays a
watermark image over them. Every result is written into one output folder.

This package holds the window (tessarine), its desktop entry, icons and
manual; the command without a window is in tessarine-batch.")
# The window's own libraries come from shlibdeps; the SVG icon engine is loaded as a
# plugin, which shlibdeps cannot see.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "tessarine-batch (= ${PROJECT_VERSION}), libqt6svg6")
# The browser for the manual and the home page is found through xdg-open; the window
# runs natively on a Wayland desktop with qt6-wayland, and Qt's own texts (standard
# buttons, file dialogs) come in the user's language from qt6-translations-l10n.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, qt6-translations-l10n")
include(CPack)
