# Fails when a core file includes a header of an on-screen Qt module. Qt6::Core's include
# folder is the parent of every module's folder, so <QtGui/QImage> compiles in the core
# although the core links QtCore only; this check is what keeps the ring.
#
#   cmake -DSOURCE_DIR=<folder> -DFOLDERS="options;intake;..." -DQT_HEADERS=<qt6 include
#         folder> -DMODULES="QtGui;QtWidgets;..." -P CheckCoreIncludes.cmake
#
# An include is refused when it names a module folder ("QtGui/...", <QtGui>) or is a bare
# name that one of the modules' folders holds (<QImage>, <qwidget.h>). Project headers
# always carry their folder ("processing/log_sink.h"), so they never match.
foreach(var SOURCE_DIR FOLDERS QT_HEADERS MODULES)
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
if(refused_names STREQUAL "")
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

if(count GREATER 0)
    message("${count} refused includes")
    message(FATAL_ERROR "${count} includes of on-screen Qt headers in core files: the core "
        "(${FOLDERS}) uses QtCore only; move the code to app/ or pass plain values across")
endif()
message("No core file includes an on-screen Qt header (${FOLDERS}).")
