# The browser build (Emscripten): the game alone, without the server, tests, benchmarks or
# fuzz targets. Header-only libraries come from the host's include folder through a folder
# of links, so that the host's C library headers never stand in front of the toolchain's.
set(TT_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${TT_HOST_HEADERS})
foreach(dir nlohmann fmt stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "The web build needs /usr/include/${dir} (run scripts/setup)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${TT_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()

add_library(tt_host_json INTERFACE)
target_include_directories(tt_host_json SYSTEM INTERFACE ${TT_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS tt_host_json)

add_library(tt_host_fmt INTERFACE)
target_include_directories(tt_host_fmt SYSTEM INTERFACE ${TT_HOST_HEADERS})
target_compile_definitions(tt_host_fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(fmt::fmt ALIAS tt_host_fmt)

add_library(tt_host_stb INTERFACE)
target_include_directories(tt_host_stb SYSTEM INTERFACE ${TT_HOST_HEADERS}/stb)

# The game catches exceptions (tolerant reads, a task's failed step), so they must be real.
add_compile_options(-fexceptions)
# Its library has coroutines only under std::experimental (engine/coroutine.h), which this
# compiler flags as going away; it is the one this toolchain has.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# EM_ASM's JavaScript names arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)
add_compile_options(-include ${CMAKE_SOURCE_DIR}/cmake/web/std_compat.h)
add_link_options(-fexceptions)
