# The content comes from a native build's package (the content tools run
# natively): build/release/package by default, as scripts/run --web makes it.
set(SW_WEB_PACKAGE_DIR "${PROJECT_SOURCE_DIR}/build/release/package" CACHE PATH
    "A native build's package folder, the source of the page's content")
if(NOT EXISTS "${SW_WEB_PACKAGE_DIR}/data.json")
  message(WARNING "No package at ${SW_WEB_PACKAGE_DIR}: build sw_content natively (cmake --build build/release --target sw_content)")
endif()

# The link writes into link/; make-site.mjs lays out site/ (what is served to
# families) and test-site/ (what only a server started for tests adds).
set(link ${PROJECT_BINARY_DIR}/link)
set(site ${PROJECT_BINARY_DIR}/site)
set(test_site ${PROJECT_BINARY_DIR}/test-site)
set_target_properties(sprigwells PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${link})

# Preloaded into /package: what the first screen needs. The starter pack's
# bundles and the voices stay beside the page, fetched when a screen asks.
# The music goes as Ogg Vorbis (a tenth of the WAV; the audio system takes
# .ogg first); the short effects stay WAV, whose lengths the game reads.
find_program(SW_OGGENC oggenc REQUIRED)
set(preload_audio ${PROJECT_BINARY_DIR}/preload/Audio)
file(GLOB package_sounds LIST_DIRECTORIES false "${SW_WEB_PACKAGE_DIR}/Audio/*.wav")
set(audio_files)
foreach(wav ${package_sounds})
  get_filename_component(name ${wav} NAME_WE)
  if(name MATCHES "Music$")
    set(out "${preload_audio}/${name}.ogg")
    add_custom_command(OUTPUT "${out}" DEPENDS "${wav}"
      COMMAND ${CMAKE_COMMAND} -E make_directory ${preload_audio}
      COMMAND ${SW_OGGENC} -Q -q 3 -o "${out}" "${wav}" VERBATIM)
  else()
    set(out "${preload_audio}/${name}.wav")
    add_custom_command(OUTPUT "${out}" DEPENDS "${wav}"
      COMMAND ${CMAKE_COMMAND} -E copy "${wav}" "${out}" VERBATIM)
  endif()
  list(APPEND audio_files "${out}")
endforeach()
add_custom_target(sw_web_audio DEPENDS ${audio_files})
add_dependencies(sprigwells sw_web_audio)

set(preload "SHELL:--preload-file ${preload_audio}@/package/Audio")
# The starter pack's manifests too: the menu learns from them which puzzles the
# pack holds without fetching any.
foreach(item Fonts UI Text config.json data.json StarterPack/iOS StarterPack/Android)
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
set_property(TARGET sprigwells APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/library.js ${audio_files})

# The site, laid out again after each link and whenever the page, the worker
# or the manifest change.
find_program(SW_NODE node REQUIRED)
set(page_files index.html sw.js manifest.webmanifest make-site.mjs)
list(TRANSFORM page_files PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
file(GLOB test_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/e2e/* ${PROJECT_SOURCE_DIR}/tests/web/*)
add_custom_command(OUTPUT ${site}/index.html ${test_site}/index.html
  COMMAND ${SW_NODE} ${CMAKE_CURRENT_LIST_DIR}/make-site.mjs --link ${link} --package ${SW_WEB_PACKAGE_DIR}
          --page ${CMAKE_CURRENT_LIST_DIR} --site ${site} --test-site ${test_site}
          --scripts ${PROJECT_SOURCE_DIR}/tests/e2e,${PROJECT_SOURCE_DIR}/tests/web
  DEPENDS sprigwells ${page_files} ${test_scripts} ${SW_WEB_PACKAGE_DIR}/data.json
  VERBATIM)
add_custom_target(sw_web_site ALL DEPENDS ${site}/index.html ${test_site}/index.html)
