# Project-wide warning and sanitizer flags, linked as INTERFACE targets rather than global flag edits.
add_library(lumaquill_warnings INTERFACE)
target_compile_options(lumaquill_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wpedantic)

add_library(lumaquill_sanitizers INTERFACE)
if(LUMAQUILL_SANITIZE)
  target_compile_options(lumaquill_sanitizers INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(lumaquill_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
if(LUMAQUILL_SANITIZE_THREAD)
  if(LUMAQUILL_SANITIZE)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: use a build folder each")
  endif()
  target_compile_options(lumaquill_sanitizers INTERFACE -fsanitize=thread -fno-omit-frame-pointer
    -include ${PROJECT_SOURCE_DIR}/cmake/tsan_prelude.h)
  target_link_options(lumaquill_sanitizers INTERFACE -fsanitize=thread)
endif()
if(LUMAQUILL_FUZZ)
  # Coverage feedback for libFuzzer in everything the targets link; only the targets link its main.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LUMAQUILL_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  target_compile_options(lumaquill_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()
