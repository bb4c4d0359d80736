# The web build (emcmake cmake): the libraries the desktop finds through Debian's packages come from
# the emscripten sysroot, the third-party cache that scripts/web-deps.sh fills (KETCH_WEB_SYSROOT),
# and, for header-only libraries, Debian's headers. The find modules in cmake/web stand in for the
# desktop's package files, so the modules' own CMakeLists stay the same on both.
set(KETCH_WEB_SYSROOT "$ENV{HOME}/.cache/ketch-web/sysroot" CACHE PATH "Third-party libraries built with emcc")
if(NOT EXISTS ${KETCH_WEB_SYSROOT}/.stamp)
  message(FATAL_ERROR "No web third-party libraries in ${KETCH_WEB_SYSROOT}; run scripts/web-deps.sh")
endif()
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/cmake/web)
list(APPEND CMAKE_FIND_ROOT_PATH ${KETCH_WEB_SYSROOT})
set(KETCH_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(KETCH_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# Header-only libraries from /usr/include, each folder on its own (the whole of /usr/include would
# bring the host's C library in).
set(KETCH_WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${KETCH_WEB_HOST_HEADERS})
foreach(dir glm nlohmann fmt spdlog stb)
  file(CREATE_LINK /usr/include/${dir} ${KETCH_WEB_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()

set(KETCH_WEB_EXCEPTION_FLAGS "-fexceptions" CACHE STRING "How the web build handles C++ exceptions")
# Exceptions are caught (content errors are reported, not fatal); coroutines come through the shim in
# platform/tasks/Coroutine.h. Shipped optimised for size and speed alike.
add_compile_options(${KETCH_WEB_EXCEPTION_FLAGS} -mtail-call -O2 -Wno-deprecated-experimental-coroutine -DFMT_HEADER_ONLY -DIMGUI_IMPL_OPENGL_ES3)
add_link_options(${KETCH_WEB_EXCEPTION_FLAGS} -mtail-call -O2)
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/compat ${KETCH_WEB_HOST_HEADERS} ${KETCH_WEB_HOST_HEADERS}/stb)

function(ketch_web_interface name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
      INTERFACE_LINK_LIBRARIES "${ARG_LIBS}" INTERFACE_LINK_OPTIONS "${ARG_OPTIONS}")
  endif()
endfunction()

# pkg-config names the desktop looks up, answered from the cache instead.
macro(pkg_check_modules prefix)
  set(_lib ${KETCH_WEB_SYSROOT}/lib)
  if("${ARGN}" MATCHES "bullet")
    ketch_web_interface(PkgConfig::${prefix} INCLUDES ${KETCH_WEB_SYSROOT}/include/bullet
      LIBS "${_lib}/libBulletDynamics.a;${_lib}/libBulletCollision.a;${_lib}/libLinearMath.a")
  elseif("${ARGN}" MATCHES "imgui")
    ketch_web_interface(PkgConfig::${prefix} INCLUDES ${KETCH_WEB_SYSROOT}/include/imgui LIBS ${_lib}/libimgui.a)
  elseif("${ARGN}" MATCHES "glfw3")
    ketch_web_interface(PkgConfig::${prefix} OPTIONS -sUSE_GLFW=3)
  elseif("${ARGN}" MATCHES "epoxy|stb")
    ketch_web_interface(PkgConfig::${prefix} OPTIONS -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)
  else()
    message(FATAL_ERROR "The web build has no stand-in for pkg-config module(s) ${ARGN}")
  endif()
  set(${prefix}_FOUND TRUE)
endmacro()
