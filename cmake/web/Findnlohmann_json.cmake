# Web build: header-only, from Debian's headers (cmake/KetchWeb.cmake).
ketch_web_interface(nlohmann_json::nlohmann_json)
set(nlohmann_json_FOUND TRUE)
