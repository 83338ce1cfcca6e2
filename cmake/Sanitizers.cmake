# PELQA_SANITIZE=address  -> AddressSanitizer + UndefinedBehaviorSanitizer
# PELQA_SANITIZE=thread   -> ThreadSanitizer
set(PELQA_SANITIZE "" CACHE STRING "Sanitizer build: empty, 'address' or 'thread'")
if(PELQA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(PELQA_SANITIZED=1)
elseif(PELQA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(PELQA_SANITIZED=1 PELQA_TSAN=1)
elseif(NOT PELQA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "PELQA_SANITIZE must be empty, 'address' or 'thread'")
endif()
