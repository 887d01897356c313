# SPDX-License-Identifier: GPL-3.0-or-later
# One test executable per test folder, so that the test build compiles each file once and
# links once per folder; CTest still has one entry per case (GoogleTest) or per file (Qt
# Test), so a failure names its case and -R picks cases as before. New files in a folder
# join its executable by the glob. Files named *_slow.cpp form the folder's second
# executable, whose cases get the CTest label "slow" (./test.sh skips them unless asked:
# --all).

# GoogleTest folders: <folder>_tests (and <folder>_slow_tests) from test_*.cpp. AUTOMOC
# only with AUTOMOC given: a folder whose tests declare Qt objects of their own.
function(tessarine_gtests dir)
    cmake_parse_arguments(ARG "AUTOMOC" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/test_*.cpp")
    set(fast ${sources})
    list(FILTER fast EXCLUDE REGEX "_slow\\.cpp$")
    set(slow ${sources})
    list(FILTER slow INCLUDE REGEX "_slow\\.cpp$")
    string(REPLACE "/" "_" prefix "${dir}")
    foreach(kind fast slow)
        if(NOT ${kind})
            continue()
        endif()
        if(kind STREQUAL "fast")
            set(target "${prefix}_tests")
            # gtest_discover_tests flattens a list of labels into its property list, so
            # each test gets one label: "slow" or its folder.
            set(labels "${dir}")
        else()
            set(target "${prefix}_slow_tests")
            set(labels slow)
        endif()
        add_executable(${target} ${${kind}})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} tessarine_test_support
            GTest::gtest GTest::gtest_main GTest::gmock)
        set_target_properties(${target} PROPERTIES AUTOMOC ${ARG_AUTOMOC})
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
            PROPERTIES LABELS "${labels}" TIMEOUT 600
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()

# Qt Test folders: <folder>_tests from every tst_*.cpp (and the folder's headers, whose
# Qt objects AUTOMOC compiles once). QTEST_MAIN in each file registers its test object
# under the file's name (support/qtest_registry.h, included first into every file), and
# each file is one CTest entry, <folder>_tst_<name>, running that object alone.
function(tessarine_qtests dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tst_*.cpp")
    file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    string(REPLACE "/" "_" prefix "${dir}")
    set(target "${prefix}_tests")
    add_executable(${target} ${sources} ${headers}
        ${CMAKE_CURRENT_SOURCE_DIR}/support/qtest_main.cpp)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} tessarine_test_support Qt6::Test)
    target_compile_options(${target} PRIVATE
        -include ${CMAKE_CURRENT_SOURCE_DIR}/support/qtest_registry.h)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    foreach(src IN LISTS sources)
        get_filename_component(name "${src}" NAME_WE)
        add_test(NAME ${prefix}_${name} COMMAND ${target} ${name})
        set_tests_properties(${prefix}_${name} PROPERTIES LABELS "${dir};qt" TIMEOUT 300
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
