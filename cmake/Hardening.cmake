# SPDX-License-Identifier: GPL-3.0-or-later
# The distribution's hardening flags from dpkg-buildflags (fortified functions, stack
# protector, read-only relocations bound at start), for every target. The optimisation
# and debug flags of the list are left out: the build type keeps choosing those, so the
# results do not change. Off in Debug builds (fortification needs optimisation) and in
# sanitizer builds.
option(TESSARINE_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(TESSARINE_HARDENING AND DPKG_BUILDFLAGS AND TESSARINE_SANITIZE STREQUAL ""
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map=")
        set(hardening_${kind} ${flags})
    endforeach()
    foreach(flag IN LISTS hardening_CPPFLAGS)
        add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:${flag}>)
    endforeach()
    foreach(flag IN LISTS hardening_CFLAGS)
        add_compile_options($<$<COMPILE_LANGUAGE:C>:${flag}>)
    endforeach()
    foreach(flag IN LISTS hardening_CXXFLAGS)
        add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
    endforeach()
    add_link_options(${hardening_LDFLAGS})
    # Fortified glibc marks calls such as symlink() whose result tests may ignore: a warning
    # to see, not a reason to fail a -Werror build.
    if(TESSARINE_WERROR)
        add_compile_options(-Wno-error=unused-result)
    endif()
    message(STATUS "Hardening flags: ${hardening_CPPFLAGS} ${hardening_CXXFLAGS} ${hardening_LDFLAGS}")
endif()
