# The content comes from a native build's package (the content tools run
# natively): build/release/package by default, as scripts/run --web makes it.
set(SW_WEB_PACKAGE_DIR "${PROJECT_SOURCE_DIR}/build/release/package" CACHE PATH
    "A native build's package folder, the source of the page's content")
if(NOT EXISTS "${SW_WEB_PACKAGE_DIR}/data.json")
  message(WARNING "No package at ${SW_WEB_PACKAGE_DIR}: build sw_content natively (cmake --build build/release --target sw_content)")
endif()

set(site ${PROJECT_BINARY_DIR}/site)
set_target_properties(sprigwells PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site})
# Preloaded into /package: what the first screen needs. The starter pack's
# bundles and the voices stay beside the page, fetched when a screen asks.
set(preload)
foreach(item Fonts UI Text Audio config.json data.json)
  list(APPEND preload "SHELL:--preload-file ${SW_WEB_PACKAGE_DIR}/${item}@/package/${item}")
endforeach()
target_link_options(sprigwells PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  # A driver script runs its frames inside one call: each hands the browser its turn.
  # The link optimises at -O2: -O3 took half as long again on two cores (the
  # Asyncify pass and the optimiser after it) for a wasm of the same size.
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072 -O2
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,addRunDependency,removeRunDependency,UTF8ToString]
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1
  -sEXIT_RUNTIME=0 -sINVOKE_RUN=0
  --js-library ${CMAKE_CURRENT_LIST_DIR}/library.js -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[sw_sdl2_helpers]
  ${preload})
set_property(TARGET sprigwells APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/library.js)

# The page and the folders served beside it.
add_custom_command(TARGET sprigwells POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/index.html ${site}/index.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/package ${site}/scripts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/tests/e2e ${site}/scripts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/tests/web ${site}/scripts
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${site}/package/StarterPack ${site}/package/Voices
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${SW_WEB_PACKAGE_DIR}/StarterPack ${site}/package/StarterPack
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${SW_WEB_PACKAGE_DIR}/Voices ${site}/package/Voices
  VERBATIM)
