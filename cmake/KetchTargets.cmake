# Helpers that give every Ketch target the same flags.

function(ketch_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # libstdc++ 12's stable_sort still calls get_temporary_buffer, which clang 19 reports as deprecated.
  target_compile_options(${target} PRIVATE -Wno-deprecated-declarations)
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

# ketch_test(name [GL] [TIMEOUT s] SOURCES ... DEPS ...): a GoogleTest executable registered with
# CTest; TIMEOUT overrides the preset's per-test limit for long played runs.
# GL tests draw through Mesa, whose drivers leak small blocks and are unloaded before the leak
# check can name them; leak detection is off for those executables only.
function(ketch_test name)
  cmake_parse_arguments(ARG "GL" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(ARG_GL)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/support/NoLeakCheck.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KETCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KETCH_BINARY_DIR="${CMAKE_BINARY_DIR}")
  ketch_target_options(${name})
  include(GoogleTest)
  set(properties)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_TIMEOUT)
    list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(properties)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# ketch_bench(name SOURCES ... DEPS ...): a Google Benchmark program.
function(ketch_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  # All benchmark programs side by side, where the README's loop finds them.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  ketch_target_options(${name})
endfunction()
