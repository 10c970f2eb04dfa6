# The game as a page: tiletrio.js and tiletrio.wasm, the content packed beside them
# (tiletrio.data, mounted at /assets) and the page that hosts them, in build/web/page/.
set(page_dir ${CMAKE_BINARY_DIR}/page)
# The desktop's rounded face (fonts-comfortaa) goes with the page, as /fonts.
set(TT_ROUNDED_FONTS /usr/share/fonts/truetype/comfortaa)
add_executable(tiletrio ${web_sources})
target_link_libraries(tiletrio PRIVATE tt_app tt_backend_web)
set_target_properties(tiletrio PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${page_dir})
target_link_options(tiletrio PRIVATE
  -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${TT_ROUNDED_FONTS}/Comfortaa-Regular.ttf@/fonts/Comfortaa-Regular.ttf"
  "SHELL:--preload-file ${TT_ROUNDED_FONTS}/Comfortaa-Bold.ttf@/fonts/Comfortaa-Bold.ttf"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/backend/web/page_library.js")
set_property(TARGET tiletrio APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/backend/web/page_library.js)
set_property(TARGET tiletrio APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/web/index.html)
add_custom_command(TARGET tiletrio POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/src/app/web/index.html ${page_dir}/index.html)
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET tiletrio APPEND PROPERTY LINK_DEPENDS ${asset_files})
