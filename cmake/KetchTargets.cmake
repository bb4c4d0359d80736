# Helpers that give every Ketch target the same flags.

function(ketch_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(KETCH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(KETCH_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# ketch_library(name SOURCES ... DEPS ...): a static library whose headers are included by path
# from the repository root ("platform/core/Engine.h").
function(ketch_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  ketch_target_options(${name})
endfunction()

# ketch_test(name SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
function(ketch_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  ketch_target_options(${name})
  include(GoogleTest)
  set(props ENVIRONMENT "KETCH_SOURCE_DIR=${CMAKE_SOURCE_DIR};ALSOFT_DRIVERS=null")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# ketch_bench(name SOURCES ... DEPS ...): a Google Benchmark program.
function(ketch_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  ketch_target_options(${name})
endfunction()
