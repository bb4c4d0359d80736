# Web build: header-only, from Debian's headers (cmake/KetchWeb.cmake).
ketch_web_interface(spdlog::spdlog)
set(spdlog_FOUND TRUE)
