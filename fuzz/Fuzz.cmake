# libFuzzer targets (clang only): every object is built with the fuzzer's coverage and with
# AddressSanitizer + UndefinedBehaviorSanitizer, so a fault stops the run at the input that
# caused it. scripts/fuzz.sh builds and runs them.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "GIFTPIN_FUZZ needs clang (the fuzz preset sets it)")
endif()
target_compile_options(giftpin_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                       -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
target_link_options(giftpin_options INTERFACE -fsanitize=address,undefined)

function(giftpin_fuzz_target name source)
  add_executable(giftpin-fuzz-${name} ${CMAKE_CURRENT_LIST_DIR}/${source})
  target_link_libraries(giftpin-fuzz-${name} PRIVATE giftpin_app giftpin_game giftpin_engine)
  target_link_options(giftpin-fuzz-${name} PRIVATE -fsanitize=fuzzer)
endfunction()

giftpin_fuzz_target(level LevelFuzz.cpp)
giftpin_fuzz_target(prefs PrefsFuzz.cpp)
giftpin_fuzz_target(script ScriptFuzz.cpp)
