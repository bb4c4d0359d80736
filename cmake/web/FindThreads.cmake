# Web build: one thread; nothing to link.
ketch_web_interface(Threads::Threads)
set(Threads_FOUND TRUE)
