# Web build: emscripten's own GLFW over the page's canvas.
ketch_web_interface(glfw OPTIONS -sUSE_GLFW=3)
set(glfw3_FOUND TRUE)
