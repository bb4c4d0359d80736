# Web build: header-only, from Debian's headers (cmake/KetchWeb.cmake).
ketch_web_interface(fmt::fmt)
set(fmt_FOUND TRUE)
