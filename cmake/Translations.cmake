# SPDX-License-Identifier: GPL-3.0-or-later
# The window's translations: translations/tessarine_<lang>.ts, compiled to .qm with
# lrelease at build time into build/translations/ (where the window in the build tree
# looks) and installed into share/tessarine/translations/. Qt's own translations come
# from Debian's qt6-translations-l10n. scripts/update-translations.sh brings the .ts
# files up to date with the sources (lupdate).

set(TESSARINE_LANGUAGES de fr es it pt_BR pl ru zh_CN ja)

if(TARGET Qt6::lrelease)
    set(TESSARINE_LRELEASE $<TARGET_FILE:Qt6::lrelease>)
else()
    # Debian's qt6-l10n-tools (without the LinguistTools CMake package of qt6-tools-dev).
    find_program(TESSARINE_LRELEASE NAMES lrelease-qt6 lrelease
        HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin REQUIRED)
endif()

set(qm_dir ${CMAKE_BINARY_DIR}/translations)
set(qm_files)
foreach(lang IN LISTS TESSARINE_LANGUAGES)
    set(ts ${PROJECT_SOURCE_DIR}/translations/tessarine_${lang}.ts)
    set(qm ${qm_dir}/tessarine_${lang}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${qm_dir}
        COMMAND ${TESSARINE_LRELEASE} -silent ${ts} -qm ${qm}
        DEPENDS ${ts}
        COMMENT "Compiling the ${lang} translation" VERBATIM)
    list(APPEND qm_files ${qm})
endforeach()
add_custom_target(tessarine_translations ALL DEPENDS ${qm_files})
add_dependencies(tessarine tessarine_translations)

include(GNUInstallDirs)
install(FILES ${qm_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tessarine/translations
    COMPONENT desktop)

# lupdate, for scripts/update-translations.sh and the test that every text is translated.
find_program(TESSARINE_LUPDATE NAMES lupdate-qt6 lupdate
    HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin)
