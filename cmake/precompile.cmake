# ncts_precompile(target): with NCTS_PRECOMPILE=ON the target's sources are compiled with
# cmake/precompiled.h precompiled. Every library and every test binary of several sources calls
# it after it is made; a test binary also gets GoogleTest's and Qt Test's headers. With ccache the
# launcher cmake/ccache-pch keeps such builds cached. NCTS_PRECOMPILE=OFF compiles every source
# with its own headers only.
option(NCTS_PRECOMPILE "Precompile the common standard and Qt headers of each target" ON)

function(ncts_precompile target)
  if(NOT NCTS_PRECOMPILE)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND target MATCHES "_tests$")
    target_compile_definitions(${target} PRIVATE NCTS_PRECOMPILE_TESTS)
  endif()
  target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/precompiled.h")
endfunction()
