# tt_library(NAME DEPS ...): a static library from every .cpp in the calling folder.
# Globbing keeps new source files from touching build files shared by others.
# A `web/` folder holds the browser's own versions of what the desktop does otherwise: it is
# built only for the web, which leaves out the files named after DESKTOP_ONLY instead.
# COLD marks code no frame runs (start-up, saves, the network, the services behind menus):
# the lean builds compile it for size, since the kernel pages a program's code in by the
# neighbourhood of what runs, so nearly all of it is resident whether it runs or not.
function(tt_library name)
  cmake_parse_arguments(ARG "COLD" "" "DEPS;DESKTOP_ONLY" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(EMSCRIPTEN)
    foreach(file ${ARG_DESKTOP_ONLY})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/web/")
  endif()
  # A nested folder with its own CMakeLists.txt builds its own target from its sources.
  file(GLOB_RECURSE nested LIST_DIRECTORIES false RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file ${nested})
    get_filename_component(dir ${file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  if(ARG_COLD AND TT_LEAN_LINK)
    target_compile_options(${name} PRIVATE -Os)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # The app links every library of src/ it finds here, so a new subsystem needs no list
  # edited; the server's libraries are its own.
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/src/" under_src)
  if(under_src EQUAL 0)
    set_property(GLOBAL APPEND PROPERTY TT_LIBRARIES ${name})
  endif()
endfunction()

# tt_test(NAME DEPS ...): one GoogleTest binary from every .cpp in the calling folder.
function(tt_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tt_test_support GTest::gtest GTest::gmock
                        GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# tt_program_per_source(PREFIX TAG): one executable PREFIX_<name> per .cpp in the calling
# folder, linked to the libraries its first line names as `// TAG: lib lib ...`.
# Sets TT_PROGRAMS in the caller to the targets made, for extra options.
function(tt_program_per_source prefix tag)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(made)
  foreach(src ${sources})
    get_filename_component(name ${src} NAME_WE)
    file(STRINGS ${src} deps_line REGEX "^// ${tag}:" LIMIT_COUNT 1)
    string(REPLACE "// ${tag}:" "" deps "${deps_line}")
    separate_arguments(deps)
    # A program that needs a library this build leaves out (the window's, without SDL) is
    # left out too.
    set(missing FALSE)
    foreach(dep ${deps})
      if(dep MATCHES "^tt_" AND NOT TARGET ${dep})
        set(missing TRUE)
      endif()
    endforeach()
    if(missing)
      continue()
    endif()
    add_executable(${prefix}_${name} ${src})
    target_include_directories(${prefix}_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_compile_definitions(${prefix}_${name} PRIVATE TT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(${prefix}_${name} PRIVATE ${deps})
    list(APPEND made ${prefix}_${name})
  endforeach()
  set(TT_PROGRAMS ${made} PARENT_SCOPE)
endfunction()

# tt_window_test(NAME ...): tests that drive the game end to end (a window on a virtual display
# of its own, the page in a browser, the agent on a session bus) spend most of their time
# waiting on it, so two of them run at once, beside the other tests: each takes the next of two
# locks in turn.
function(tt_window_test)
  foreach(name ${ARGN})
    get_property(count GLOBAL PROPERTY TT_WINDOW_TESTS)
    if(NOT count)
      set(count 0)
    endif()
    math(EXPR lane "${count} % 2")
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY TT_WINDOW_TESTS ${count})
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK window_lane_${lane})
  endforeach()
endfunction()
