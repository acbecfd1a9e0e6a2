# Warnings and sanitizers applied to every target of our own code. The same flags hold for
# GCC and Clang; scripts/build-clang.sh keeps the tree building with both.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  message(WARNING "Kestrova is built with GCC or Clang; ${CMAKE_CXX_COMPILER_ID} may reject its flags")
endif()
set(KESTROVA_WARNING_FLAGS -Wall -Wextra -Wpedantic)

function(kestrova_target_defaults target)
  target_compile_options(${target} PRIVATE ${KESTROVA_WARNING_FLAGS})
  if(KESTROVA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(KESTROVA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(KESTROVA_FUZZ)
    # Coverage for libFuzzer in every library the targets link; undefined behaviour stays
    # recoverable so fuzz/known-issues.supp can name the faults already being fixed, and
    # UBSAN_OPTIONS=halt_on_error=1 makes every other report fatal.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
