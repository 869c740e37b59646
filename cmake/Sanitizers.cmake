# SPDX-FileCopyrightText: 2026 The intro authors
# SPDX-License-Identifier: MIT
# intro_enable_sanitizers(TARGET)
#
# Builds and links TARGET with the sanitizers listed in INTRO_SANITIZERS
# (address, undefined, ...). Every finding ends the process with a failure
# instead of being reported and passed over.

function(intro_enable_sanitizers target)
  if(MSVC)
    message(FATAL_ERROR "INTRO_SANITIZERS is for GCC and Clang")
  endif()
  list(JOIN INTRO_SANITIZERS "," sanitizers)
  target_compile_options(${target} PRIVATE -fsanitize=${sanitizers} -fno-sanitize-recover=all
                                           -fno-omit-frame-pointer -g)
  target_link_options(${target} PRIVATE -fsanitize=${sanitizers})
endfunction()
