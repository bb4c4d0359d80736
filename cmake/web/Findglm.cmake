# Web build: header-only, from Debian's headers (cmake/KetchWeb.cmake).
ketch_web_interface(glm::glm)
set(glm_FOUND TRUE)
