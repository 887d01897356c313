# One GoogleTest executable per test file, so that a broken test file only
# breaks itself. Files named *_slow.cpp get the CTest label "slow", which
# ./test.sh skips unless asked (--all).
function(tessarine_gtests dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/test_*.cpp")
    foreach(src IN LISTS sources)
        get_filename_component(name "${src}" NAME_WE)
        string(REPLACE "/" "_" prefix "${dir}")
        set(target "${prefix}_${name}")
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
        target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
        target_compile_definitions(${target} PRIVATE
            TESSARINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
            TESSARINE_BINARY_DIR="${CMAKE_BINARY_DIR}")
        # gtest_discover_tests flattens a list of labels into its property list, so
        # each test gets one label: "slow" or its folder.
        set(labels "${dir}")
        if(name MATCHES "_slow$")
            set(labels slow)
        endif()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
            PROPERTIES LABELS "${labels}" TIMEOUT 600
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()

# Qt Test executables, one per file, for the forms.
function(tessarine_qtests dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tst_*.cpp")
    foreach(src IN LISTS sources)
        get_filename_component(name "${src}" NAME_WE)
        string(REPLACE "/" "_" prefix "${dir}")
        set(target "${prefix}_${name}")
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} Qt6::Test)
        target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES LABELS "${dir};qt" TIMEOUT 300
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
