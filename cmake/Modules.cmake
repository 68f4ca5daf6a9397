# Helpers that keep the top-level list short. Every source file under src/ belongs to exactly
# one library or program, and every dependency named is a real target: a misspelt name or a
# forgotten folder stops the configuration instead of leaving something out.

# Stops the configuration unless each name is a target declared before this point.
function(stagestrike_require_targets owner)
    foreach(lib ${ARGN})
        if(NOT TARGET ${lib})
            message(FATAL_ERROR "${owner}: '${lib}' is not a library (misspelt, or declared "
                                "further down in CMakeLists.txt?)")
        endif()
    endforeach()
endfunction()

# Notes which target compiles these sources, for stagestrike_check_sources().
function(stagestrike_claim_sources owner)
    foreach(source ${ARGN})
        set_property(GLOBAL APPEND PROPERTY STAGESTRIKE_CLAIMED_SOURCES "${source}")
        set_property(GLOBAL APPEND PROPERTY STAGESTRIKE_CLAIMED_OWNERS "${owner}")
    endforeach()
endfunction()

# A static library of the .cpp files directly inside the given folders (not their subfolders:
# a subfolder is a library of its own or part of another's DIRS).
function(stagestrike_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
    set(sources "")
    foreach(dir ${ARG_DIRS})
        if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${dir}")
            message(FATAL_ERROR "stagestrike_library(${name}): there is no folder ${dir}")
        endif()
        file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    foreach(excluded ${ARG_EXCLUDE})
        if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${excluded}")
            message(FATAL_ERROR "stagestrike_library(${name}): there is no file ${excluded}")
        endif()
        list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/${excluded}")
    endforeach()
    if(NOT sources)
        message(FATAL_ERROR "stagestrike_library(${name}): no .cpp file in ${ARG_DIRS}")
    endif()
    stagestrike_require_targets("stagestrike_library(${name})" ${ARG_LIBS})
    stagestrike_claim_sources(${name} ${sources})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# A program of sources under src/ (paths relative to the source folder) and libraries.
function(stagestrike_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(sources "")
    foreach(source ${ARG_SOURCES})
        list(APPEND sources "${CMAKE_SOURCE_DIR}/${source}")
    endforeach()
    stagestrike_require_targets("stagestrike_program(${name})" ${ARG_LIBS})
    stagestrike_claim_sources(${name} ${sources})
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# Every .cpp under src/ must be compiled by exactly one library or program; called once, after
# all of them are declared.
function(stagestrike_check_sources)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp")
    get_property(claimed GLOBAL PROPERTY STAGESTRIKE_CLAIMED_SOURCES)
    get_property(owners GLOBAL PROPERTY STAGESTRIKE_CLAIMED_OWNERS)
    set(problems "")
    foreach(source ${all})
        set(found "")
        set(index 0)
        foreach(candidate ${claimed})
            if(candidate STREQUAL source)
                list(GET owners ${index} owner)
                list(APPEND found ${owner})
            endif()
            math(EXPR index "${index} + 1")
        endforeach()
        file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
        list(LENGTH found count)
        if(count EQUAL 0)
            string(APPEND problems "\n  ${relative} belongs to no library: add its folder to "
                                   "a stagestrike_library's DIRS in CMakeLists.txt")
        elseif(count GREATER 1)
            string(REPLACE ";" ", " found "${found}")
            string(APPEND problems "\n  ${relative} is compiled by more than one target: ${found}")
        endif()
    endforeach()
    if(problems)
        message(FATAL_ERROR "source files and libraries do not match:${problems}")
    endif()
endfunction()

# The warnings of a test program and of the target whose precompiled header it shares.
# -Winvalid-pch turns a header left unused (compile flags that no longer match) into a failed
# build instead of a slow one. With the header precompiled, GCC 12 no longer takes the standard
# library's inlined string copies for system code and reports its known false alarms about
# them (string concatenation "overflowing" a 16-byte buffer); those two warnings are off here.
function(stagestrike_test_warnings name)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
        target_compile_options(${name} PRIVATE -Winvalid-pch -Wno-array-bounds
                                               -Wno-stringop-overflow)
    endif()
endfunction()

# One test program per folder of tests/: tests/platform/scene becomes platform_scene_tests. MAIN
# names the library with the program's main (which registers the component types it needs).
function(stagestrike_test_folder dir)
    cmake_parse_arguments(ARG "" "MAIN" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    if(NOT sources)
        message(FATAL_ERROR "stagestrike_test_folder(${dir}): no .cpp file in tests/${dir}")
    endif()
    string(REPLACE "/" "_" name "${dir}")
    set(name "${name}_tests")
    stagestrike_require_targets("stagestrike_test_folder(${dir})" ${ARG_MAIN} ${ARG_LIBS})
    add_executable(${name} ${sources})
    target_precompile_headers(${name} REUSE_FROM stagestrike_engine_test_main)
    stagestrike_test_warnings(${name})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_MAIN} GTest::gmock stagestrike_test_support
                                          ${ARG_LIBS})
    # The folder's first part labels its tests, so that a run can leave out the whole-game
    # scenarios (label "scenario").
    string(REGEX REPLACE "/.*" "" label "${dir}")
    # The drivers for headless runs come from the test presets' environment.
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        PROPERTIES LABELS ${label}
        DISCOVERY_TIMEOUT 60)
endfunction()
