# Web build: emscripten's OpenAL over WebAudio.
ketch_web_interface(OpenAL::OpenAL OPTIONS -lopenal)
set(OpenAL_FOUND TRUE)
