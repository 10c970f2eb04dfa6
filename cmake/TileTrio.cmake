# tt_library(NAME DEPS ...): a static library from every .cpp in the calling folder.
# Globbing keeps new source files from touching build files shared by others.
function(tt_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A nested folder with its own CMakeLists.txt builds its own target from its sources.
  file(GLOB_RECURSE nested LIST_DIRECTORIES false RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file ${nested})
    get_filename_component(dir ${file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  add_library(${name} STATIC ${sources})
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
