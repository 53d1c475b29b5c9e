// Link-time JavaScript for the browser build: the helpers SDL2's emscripten
// code calls (emscripten's own SDL2 port pulls them in; ours is linked as an
// archive, so they are named here).
mergeInto(LibraryManager.library, {
  sw_sdl2_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  sw_sdl2_helpers: function () {},
});
