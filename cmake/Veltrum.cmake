# Shared helpers for the per-folder libraries, tests and benchmarks.

# veltrum_library(<folder> [USES <folders of ours>...] [LINKS <other targets>...])
# One static library per folder of src/, from every source file in it, so the
# programs and the tests link exactly the same code.
#
# Includes point inward only, and the build holds every folder to it twice:
# - an include of another folder of ours that USES does not name (directly or
#   through the folders it names) fails the build before anything compiles;
# - a shared "layering probe" links the folder's whole archive with
#   --no-undefined against nothing but what it declares, so a call into an
#   undeclared folder or Qt module fails at link time.
function(veltrum_library folder)
    cmake_parse_arguments(ARG "" "" "USES;LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(deps)
    set(allowed ${folder})
    foreach(used ${ARG_USES})
        list(APPEND deps veltrum_${used})
        get_property(reach GLOBAL PROPERTY veltrum_reach_${used})
        list(APPEND allowed ${used} ${reach})
    endforeach()
    list(REMOVE_DUPLICATES allowed)
    set_property(GLOBAL PROPERTY veltrum_reach_${folder} ${allowed})

    add_library(veltrum_${folder} STATIC ${sources})
    target_include_directories(veltrum_${folder} PUBLIC
        ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(veltrum_${folder} PUBLIC ${deps} ${ARG_LINKS})
    target_compile_options(veltrum_${folder} PRIVATE -Wall -Wextra)
    set_target_properties(veltrum_${folder} PROPERTIES POSITION_INDEPENDENT_CODE ON)

    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/includes.checked)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DALLOWED=${allowed}"
            "-DLINKS=${ARG_LINKS}" -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        COMMENT "Checking the includes of src/${folder}"
        VERBATIM)
    add_custom_target(veltrum_${folder}_includes DEPENDS ${stamp})
    add_dependencies(veltrum_${folder} veltrum_${folder}_includes)

    add_library(veltrum_${folder}_layering SHARED ${PROJECT_SOURCE_DIR}/cmake/layering_probe.cpp)
    target_link_libraries(veltrum_${folder}_layering PRIVATE
        "$<LINK_LIBRARY:WHOLE_ARCHIVE,veltrum_${folder}>")
    target_link_options(veltrum_${folder}_layering PRIVATE -Wl,--no-undefined)
    set_target_properties(veltrum_${folder}_layering PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layering)
endfunction()

# veltrum_test(<name> SOURCES <files>... [DEPENDS <targets>...] [LABELS <labels>...] [TIMEOUT <s>]
#              [PLATFORM <qpa>])
# A GoogleTest program whose cases are registered one by one with CTest; its
# main (tests/support/testmain.cpp) makes a QApplication first, on the Qt
# platform PLATFORM (QT_QPA_PLATFORM; offscreen unless given).

# veltrum_folder_tests(<folder> [DEPENDS ...] [TIMEOUT <s>] [PLATFORM <qpa>])
# Every *_test.cpp of the calling folder becomes one test program <folder>_tests.
function(veltrum_folder_tests folder)
    cmake_parse_arguments(ARG "" "TIMEOUT;PLATFORM" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    if(sources)
        if(NOT ARG_TIMEOUT)
            set(ARG_TIMEOUT 300)
        endif()
        if(NOT ARG_PLATFORM)
            set(ARG_PLATFORM offscreen)
        endif()
        veltrum_test(${folder}_tests SOURCES ${sources} DEPENDS ${ARG_DEPENDS} LABELS ${folder}
            TIMEOUT ${ARG_TIMEOUT} PLATFORM ${ARG_PLATFORM})
    endif()
endfunction()
include(GoogleTest)
function(veltrum_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT;PLATFORM" "SOURCES;DEPENDS;LABELS" ${ARGN})
    if(NOT ARG_PLATFORM)
        set(ARG_PLATFORM offscreen)
    endif()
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
    set(env "QT_QPA_PLATFORM=${ARG_PLATFORM};VELTRUM_SOURCE_DIR=${PROJECT_SOURCE_DIR};VELTRUM_BINARY_DIR=${CMAKE_BINARY_DIR};VELTRUM_FIXTURES_DIR=${VELTRUM_FIXTURES_DIR}")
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
