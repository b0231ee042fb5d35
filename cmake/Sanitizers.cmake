if(ZANTO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZANTO_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  if(NOT ZANTO_SANITIZE STREQUAL "")
    message(FATAL_ERROR "ZANTO_FUZZ brings its own sanitizers; leave ZANTO_SANITIZE empty")
  endif()
  # Every library is instrumented for coverage; only the fuzz programs link
  # libFuzzer's main (fuzz/CMakeLists.txt).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZANTO_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(ZANTO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT ZANTO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZANTO_SANITIZE must be empty, address or thread")
endif()
if(NOT ZANTO_SANITIZE STREQUAL "" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++'s flow-based warnings misfire on sanitizer instrumentation (a
  # std::string assignment "overlapping" 2^63 bytes, say). They stay
  # warnings here; the normal build keeps them as errors.
  add_compile_options(-Wno-error=restrict -Wno-error=stringop-overflow
    -Wno-error=stringop-overread -Wno-error=array-bounds -Wno-error=maybe-uninitialized)
endif()
