# Precompiled headers: with NCTS_PRECOMPILE=ON (the default) sources are compiled with
# cmake/precompiled.h precompiled. The header is compiled four times in all rather than once per
# target: ncts_pch for the libraries and the program, ncts_pch_tests for the test binaries (with
# GoogleTest and at the tests' optimisation), and once each for the engine and its tests, which see
# Qt's core and SQL modules only; the benchmarks reuse the engine's or ncts_pch. GCC takes a
# precompiled header only where the macros it depends on and the code generation flags match,
# and CMake compiles with -Winvalid-pch, so a target whose flags drift from its shared header's
# fails to build under warnings as errors instead of silently compiling every header again. With
# ccache the launcher cmake/ccache-pch keeps such builds cached. NCTS_PRECOMPILE=OFF compiles
# every source with its own headers only.
option(NCTS_PRECOMPILE "Precompile the common standard and Qt headers" ON)

# ncts_add_precompiled(name [TESTS]): the target that compiles only the shared header, with the
# include paths and module macros of Qt's core, GUI, widgets and SQL modules (and GoogleTest's for
# TESTS). It links nothing into anything; the targets that reuse its header wait only for it.
function(ncts_add_precompiled name)
  if(NOT NCTS_PRECOMPILE)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "TESTS" "" "")
  add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp")
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
  if(ARG_TESTS)
    target_link_libraries(${name} PRIVATE GTest::gtest)
    target_compile_definitions(${name} PRIVATE NCTS_PRECOMPILE_TESTS)
  endif()
  target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/precompiled.h")
endfunction()

# ncts_precompile(target [CORE | FROM other]): every library, every test binary of several sources
# and every benchmark calls it after it is made. A library, the program or a benchmark reuses
# ncts_pch, a test binary (named *_tests) ncts_pch_tests; with CORE (a target of Qt's core and SQL
# modules only, which must not see the widgets) the target compiles the header for itself, and
# with FROM it reuses the header of that target (the same flags and Qt modules).
function(ncts_precompile target)
  if(NOT NCTS_PRECOMPILE)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "CORE" "FROM" "")
  get_target_property(type ${target} TYPE)
  set(shared ncts_pch)
  if(type STREQUAL "EXECUTABLE" AND target MATCHES "_tests$")
    target_compile_definitions(${target} PRIVATE NCTS_PRECOMPILE_TESTS)
    set(shared ncts_pch_tests)
  endif()
  if(ARG_CORE)
    target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/precompiled.h")
  elseif(ARG_FROM)
    target_precompile_headers(${target} REUSE_FROM ${ARG_FROM})
  else()
    target_precompile_headers(${target} REUSE_FROM ${shared})
  endif()
endfunction()
