# Helpers that keep the top-level list short: a library per group of folders, created only when
# those folders hold sources, and linked whole so that self-registering components survive.

function(stagestrike_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
    set(sources "")
    foreach(dir ${ARG_DIRS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            "${CMAKE_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/${dir}/*.c")
        list(APPEND sources ${found})
    endforeach()
    foreach(excluded ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/${excluded}")
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    set(libs "")
    foreach(lib ${ARG_LIBS})
        if(TARGET ${lib})
            list(APPEND libs ${lib})
        endif()
    endforeach()
    target_link_libraries(${name} PUBLIC ${libs})
endfunction()

# Sets out_var to the libraries of the list that exist as targets.
function(stagestrike_existing out_var)
    set(result "")
    foreach(lib ${ARGN})
        if(TARGET ${lib})
            list(APPEND result ${lib})
        endif()
    endforeach()
    set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# Links libraries whole into an executable: components register themselves from static
# initialisers that nothing else references. Each archive appears once inside the whole-archive
# group; the ordinary link that follows brings in their own dependencies.
function(stagestrike_whole_archive target)
    set(files "")
    foreach(lib ${ARGN})
        if(TARGET ${lib})
            list(APPEND files "$<TARGET_FILE:${lib}>")
            add_dependencies(${target} ${lib})
        endif()
    endforeach()
    if(files)
        target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${files} -Wl,--no-whole-archive)
        foreach(lib ${ARGN})
            if(TARGET ${lib})
                target_link_libraries(${target} PRIVATE ${lib})
            endif()
        endforeach()
    endif()
endfunction()

# One test program per folder of tests/: tests/platform/scene becomes platform_scene_tests.
function(stagestrike_test_folder dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    string(REPLACE "/" "_" name "${dir}")
    set(name "${name}_tests")
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock stagestrike_test_support)
    stagestrike_existing(libs ${ARG_LIBS})
    stagestrike_whole_archive(${name} ${libs})
    # The folder's first part labels its tests, so that a run can leave out the whole-game
    # scenarios (label "scenario").
    string(REGEX REPLACE "/.*" "" label "${dir}")
    # The drivers for headless runs come from the test presets' environment.
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        PROPERTIES LABELS ${label}
        DISCOVERY_TIMEOUT 60)
endfunction()
