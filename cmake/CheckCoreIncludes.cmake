# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a core file includes a header of an on-screen Qt module, or (with
# PROJECT_FOLDER) when a front-end file includes a header of that project folder. Qt6::Core's include
# folder is the parent of every module's folder, so <QtGui/QImage> compiles in the core
# although the core links QtCore only; this check is what keeps the ring.
#
#   cmake -DSOURCE_DIR=<folder> -DFOLDERS="options;intake;..." -DQT_HEADERS=<qt6 include
#         folder> -DMODULES="QtGui;QtWidgets;..." -P CheckCoreIncludes.cmake
#   cmake -DSOURCE_DIR=<folder> -DFOLDERS="app;cli" -DPROJECT_FOLDER=engine
#         -P CheckCoreIncludes.cmake
#
# The front ends (the window under app/, the batch command under cli/) reach photos
# through the core (processing/run.h, processing/photo_info.h ...); the engine's folder is
# on their include path only because the core's headers need it, so again this check,
# not the compiler, keeps the ring.
#
# An include is refused when it names a module folder ("QtGui/...", <QtGui>) or is a bare
# name that one of the modules' folders holds (<QImage>, <qwidget.h>). Project headers
# always carry their folder ("processing/log_sink.h"), so they never match.
set(required SOURCE_DIR FOLDERS QT_HEADERS MODULES)
if(DEFINED PROJECT_FOLDER)
    set(required SOURCE_DIR FOLDERS)
    set(MODULES "")
endif()
foreach(var IN LISTS required)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckCoreIncludes: ${var} not given")
    endif()
endforeach()

set(refused_names "")
foreach(module IN LISTS MODULES)
    if(NOT IS_DIRECTORY "${QT_HEADERS}/${module}")
        continue()
    endif()
    list(APPEND refused_names "${module}")
    file(GLOB headers LIST_DIRECTORIES false RELATIVE "${QT_HEADERS}/${module}"
        "${QT_HEADERS}/${module}/*")
    list(APPEND refused_names ${headers})
endforeach()
list(REMOVE_DUPLICATES refused_names)
if(refused_names STREQUAL "" AND NOT DEFINED PROJECT_FOLDER)
    message(FATAL_ERROR "CheckCoreIncludes: no module headers under ${QT_HEADERS}")
endif()

set(count 0)
foreach(folder IN LISTS FOLDERS)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp"
        "${SOURCE_DIR}/${folder}/*.inc")
    list(SORT sources)
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        foreach(line IN LISTS lines)
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
                continue()
            endif()
            set(included "${CMAKE_MATCH_1}")
            set(refused FALSE)
            if(DEFINED PROJECT_FOLDER)
                if(included MATCHES "^${PROJECT_FOLDER}/")
                    message("${shown}: includes ${included}, an ${PROJECT_FOLDER} header")
                    math(EXPR count "${count} + 1")
                endif()
                continue()
            endif()
            foreach(module IN LISTS MODULES)
                if(included MATCHES "^${module}(/|$)")
                    set(refused TRUE)
                endif()
            endforeach()
            if(NOT included MATCHES "/")
                list(FIND refused_names "${included}" found)
                if(NOT found EQUAL -1)
                    set(refused TRUE)
                endif()
            endif()
            if(refused)
                message("${shown}: includes ${included}, a header of an on-screen Qt module")
                math(EXPR count "${count} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(count GREATER 0 AND DEFINED PROJECT_FOLDER)
    message("${count} refused includes")
    message(FATAL_ERROR "${count} includes of ${PROJECT_FOLDER} headers in ${FOLDERS}: go "
        "through the core (processing/) instead")
elseif(DEFINED PROJECT_FOLDER)
    message("No file of ${FOLDERS} includes an ${PROJECT_FOLDER} header.")
    return()
endif()
if(count GREATER 0)
    message("${count} refused includes")
    message(FATAL_ERROR "${count} includes of on-screen Qt headers in core files: the core "
        "(${FOLDERS}) uses QtCore only; move the code to app/ or pass plain values across")
endif()
message("No core file includes an on-screen Qt header (${FOLDERS}).")
