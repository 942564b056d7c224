# Shared helpers for the per-folder libraries, tests and benchmarks.

# veltrum_library(<folder> [DEPENDS <targets>...])
# One static library per folder of src/, from every source file in it, so the
# programs and the tests link exactly the same code.
function(veltrum_library folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER sources EXCLUDE REGEX ".*_main\\.cpp$")
    add_library(veltrum_${folder} STATIC ${sources})
    target_include_directories(veltrum_${folder} PUBLIC
        ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(veltrum_${folder} PUBLIC ${ARG_DEPENDS})
    target_compile_options(veltrum_${folder} PRIVATE -Wall -Wextra)
endfunction()

# veltrum_test(<name> SOURCES <files>... [DEPENDS <targets>...] [LABELS <labels>...] [TIMEOUT <s>])
# A GoogleTest program whose cases are registered one by one with CTest; its
# main (tests/support/testmain.cpp) makes a QApplication first.

# veltrum_folder_tests(<folder> [DEPENDS ...] [TIMEOUT <s>])
# Every *_test.cpp of the calling folder becomes one test program <folder>_tests.
function(veltrum_folder_tests folder)
    cmake_parse_arguments(ARG "" "TIMEOUT" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    if(sources)
        if(NOT ARG_TIMEOUT)
            set(ARG_TIMEOUT 300)
        endif()
        veltrum_test(${folder}_tests SOURCES ${sources} DEPENDS ${ARG_DEPENDS} LABELS ${folder} TIMEOUT ${ARG_TIMEOUT})
    endif()
endfunction()
include(GoogleTest)
function(veltrum_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPENDS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/testmain.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest Qt6::Widgets)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        PROPERTIES
            LABELS "${ARG_LABELS}"
            TIMEOUT ${ARG_TIMEOUT}
        DISCOVERY_TIMEOUT 60)
    # gtest_discover_tests flattens a list-valued property (only the first
    # variable would reach the tests), so the environment is set by a script
    # ctest runs after the discovered tests are defined.
    set(env "QT_QPA_PLATFORM=offscreen;VELTRUM_SOURCE_DIR=${PROJECT_SOURCE_DIR};VELTRUM_BINARY_DIR=${CMAKE_BINARY_DIR};VELTRUM_FIXTURES_DIR=${VELTRUM_FIXTURES_DIR}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake
        "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
endfunction()

# veltrum_bench(<name> COMMAND <command>... [DEPENDS <targets>...])
# A benchmark that `make bench` (the `bench` target) runs; it prints its own ratios.
function(veltrum_bench name)
    cmake_parse_arguments(ARG "" "" "COMMAND;DEPENDS" ${ARGN})
    add_custom_target(bench_${name}
        COMMAND ${ARG_COMMAND}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        DEPENDS ${ARG_DEPENDS}
        USES_TERMINAL
        VERBATIM)
    add_dependencies(bench bench_${name})
endfunction()
