# The fuzzing build: with QUENDRIX_FUZZ=ON and clang, every object is instrumented for
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, and fuzz/ builds the fuzz
# targets. Other builds get replay tools that run the saved inputs as tests.
option(QUENDRIX_FUZZ "Build the libFuzzer targets (clang only)" OFF)
set(QUENDRIX_FUZZ_ENABLED OFF)
if(QUENDRIX_FUZZ)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(QUENDRIX_FUZZ_ENABLED ON)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
  else()
    message(WARNING "QUENDRIX_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++); fuzz targets are not built")
  endif()
endif()
