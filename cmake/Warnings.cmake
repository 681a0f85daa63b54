# Project-wide warning and sanitizer flags, linked as INTERFACE targets rather than global flag edits.
add_library(lumaquill_warnings INTERFACE)
target_compile_options(lumaquill_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wpedantic)

add_library(lumaquill_sanitizers INTERFACE)
if(LUMAQUILL_SANITIZE)
  target_compile_options(lumaquill_sanitizers INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(lumaquill_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
