# Native Linux build: the portable modules with their unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer (set up in the top file), the
# benchmarks, and the ctest entries that run the fuzzers and the Wine tests.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
enable_testing()
include(GoogleTest)

target_compile_definitions(quorvex_shared PUBLIC QUORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# A native program with the Software backend over a memory-only window, used by
# tests that run the whole start-up.
add_executable(quorvex-native ${CMAKE_SOURCE_DIR}/src/programs/program_entry.cpp)
target_compile_definitions(quorvex-native PRIVATE QUORVEX_DEFAULT_BACKEND="Software")
target_link_libraries(quorvex-native PRIVATE "$<LINK_GROUP:RESCAN,quorvex_software_backend,quorvex_shared>" Threads::Threads)

# The reference player of the Wine tests: it plays a test's input on the
# Software backend's memory framebuffer and writes the frames that the tests
# compare the real window with (without input, the help splash).
add_executable(compose_frames ${CMAKE_SOURCE_DIR}/tools/compose_frames.cpp)
target_link_libraries(compose_frames
                      PRIVATE "$<LINK_GROUP:RESCAN,quorvex_software_backend,quorvex_shared>"
                              Threads::Threads)
target_include_directories(compose_frames PRIVATE ${CMAKE_SOURCE_DIR}/tests)

# The native test programs share a main that keeps each process's temporary
# files in one private folder and removes it at the end. Under ctest that
# folder is made below TEST_TMP, which the fixture test empties at the start of
# every run, so a crashed or killed test leaves nothing in the system's
# temporary folder, and its files stay only until the next run.
set(TEST_MAIN ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
set(TEST_TMP ${CMAKE_BINARY_DIR}/test-tmp)
add_test(NAME test-tmp.reset COMMAND sh ${CMAKE_SOURCE_DIR}/tests/reset_test_tmp.sh ${TEST_TMP})
set_tests_properties(test-tmp.reset PROPERTIES FIXTURES_SETUP test-tmp)
set(TEST_TMP_PROPERTIES FIXTURES_REQUIRED test-tmp ENVIRONMENT TMPDIR=${TEST_TMP})

file(GLOB_RECURSE UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
if(UNIT_TEST_SOURCES)
  add_executable(unit_tests ${TEST_MAIN} ${UNIT_TEST_SOURCES})
  target_include_directories(unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(unit_tests PRIVATE "$<LINK_GROUP:RESCAN,quorvex_software_backend,quorvex_shared>" GTest::gtest
                                           Threads::Threads)
  target_compile_definitions(unit_tests PRIVATE QUORVEX_NATIVE_EXE="$<TARGET_FILE:quorvex-native>")
  add_dependencies(unit_tests quorvex-native)
  # Parameter values stay out of the test names: they are raw bytes for record parameters.
  gtest_discover_tests(unit_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       NO_PRETTY_VALUES
                       PROPERTIES LABELS unit ${TEST_TMP_PROPERTIES})
endif()

# Benchmarks: bench/<name>_bench.cpp, one program each; not part of ctest.
# Figures are only meaningful from a build without sanitizers:
#   cmake -B build/bench -DCMAKE_BUILD_TYPE=Release -DQUORVEX_SANITIZE=OFF
file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
if(BENCH_SOURCES)
  find_package(benchmark REQUIRED)
  find_package(SDL2 QUIET)
  foreach(src ${BENCH_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE "$<LINK_GROUP:RESCAN,quorvex_software_backend,quorvex_shared>"
                                          benchmark::benchmark Threads::Threads)
    if(SDL2_FOUND)
      target_link_libraries(${name} PRIVATE SDL2::SDL2)
      target_compile_definitions(${name} PRIVATE QUORVEX_HAVE_SDL2=1)
    endif()
  endforeach()
endif()

# Fuzzers live in a clang build of their own (scripts/build makes it); when its
# folder is given, each fuzz/<name>_fuzz.cpp becomes a bounded ctest run.
set(QUORVEX_FUZZ_BUILD "" CACHE PATH "Folder of the clang libFuzzer build")
set(QUORVEX_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzzer runs in ctest")
if(QUORVEX_FUZZ_BUILD)
  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
  foreach(src ${FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_test(NAME fuzz.${name}
             COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/run_fuzzer.sh ${QUORVEX_FUZZ_BUILD}/${name}
                     ${CMAKE_SOURCE_DIR} ${QUORVEX_FUZZ_SECONDS})
    math(EXPR fuzz_timeout "${QUORVEX_FUZZ_SECONDS} + 120")
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${fuzz_timeout}
                         ${TEST_TMP_PROPERTIES})
  endforeach()
endif()

# Wine tests: a tests/wine/<script>.sh run against one program of one
# Windows build with one Wine loader, given those, the repository root and the
# native frame composer. A script may set its own limit with a line
# "# ctest-timeout: SECONDS"; it exits 77 when it cannot run here (skipped).
# A limit is there to catch a hang: it is three times and more the longest
# the test took on a busy machine (beside twice as many busy processes as
# cores, and beside a second Wine suite); tools/wine_limits.py shows each
# test's longest time against its limit from saved ctest output.
#   add_wine_tests(PREFIX BUILD LOADER PROGRAM TITLE LABELS SCRIPT...)
# makes one test PREFIX.SCRIPT for each script; LABELS is a list.
function(add_wine_tests prefix build loader program title labels)
  foreach(name ${ARGN})
    set(script ${CMAKE_SOURCE_DIR}/tests/wine/${name}.sh)
    if(NOT EXISTS ${script})
      message(FATAL_ERROR "no Wine test script ${script}")
    endif()
    set(timeout 300)
    file(STRINGS ${script} limit REGEX "^# ctest-timeout: [0-9]+$")
    if(limit)
      string(REGEX REPLACE "^# ctest-timeout: " "" timeout "${limit}")
    endif()
    # The x86-64 build's test tools serve the 32-bit programs too, with no emulation.
    set(tools ${build}/test-tools)
    if(QUORVEX_WIN64_BUILD)
      set(tools ${QUORVEX_WIN64_BUILD}/test-tools)
    endif()
    add_test(NAME ${prefix}.${name} COMMAND bash ${script})
    set_tests_properties(${prefix}.${name} PROPERTIES
      LABELS "${labels}" TIMEOUT ${timeout} SKIP_RETURN_CODE 77
      # The longest tests start first, so that the others run beside them.
      COST ${timeout}
      ENVIRONMENT "QUORVEX_WIN_BUILD=${build};QUORVEX_PROGRAM=${program};QUORVEX_WINDOW_TITLE=${title};QUORVEX_WINE=${loader};QUORVEX_REPO_ROOT=${CMAKE_SOURCE_DIR};QUORVEX_FRAME_COMPOSER=$<TARGET_FILE:compose_frames>;QUORVEX_TEST_TOOLS=${tools};QUORVEX_SLOW_EXIT_LIBRARY=${SLOW_EXIT_LIBRARY};QUORVEX_SERVER_KILL_LOG=${SERVER_KILL_LOG};QUORVEX_LINK_REFUSAL=${LINK_REFUSAL}")
  endforeach()
endfunction()

# The library that makes a program's Wine loader slow to leave, for
# slow_loader_exit_test, in the 64-bit and 32-bit kinds of the Wine loaders.
# It needs no C library, so clang builds both kinds with no 32-bit libraries
# installed; ld.so finds the right one through $LIB. The 32-bit kind asks for
# an address of its own: where ld.so put it under qemu's emulation, it took
# the page that Wine keeps for its shared user data, and no process started.
set(SLOW_EXIT_LIBRARY "${CMAKE_BINARY_DIR}/test-tools/$LIB/slow_loader_exit.so")
find_program(QUORVEX_CLANG clang)
if(QUORVEX_CLANG)
  set(slow_exit_outputs "")
  foreach(arch x86_64 i386)
    set(out ${CMAKE_BINARY_DIR}/test-tools/lib/${arch}-linux-gnu/slow_loader_exit.so)
    set(placed "")
    if(arch STREQUAL i386)
      set(placed -Wl,-Ttext-segment=0x60000000)
    endif()
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/test-tools/lib/${arch}-linux-gnu
      COMMAND ${QUORVEX_CLANG} --target=${arch}-linux-gnu -nostdlib -shared -fPIC -O2 -ffreestanding
              -fno-stack-protector -Wall -Wextra ${placed} -o ${out}
              ${CMAKE_SOURCE_DIR}/tests/wine/slow_loader_exit.c
      DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/slow_loader_exit.c VERBATIM)
    list(APPEND slow_exit_outputs ${out})
  endforeach()
  add_custom_target(slow_loader_exit ALL DEPENDS ${slow_exit_outputs})
endif()

# The libraries preloaded into each Wine test session's server: one notes the
# processes the server kills (tests/wine/server_kill_log.c), one fails its hard
# links while a test asks so (link_refusal.c). The server is a plain 64-bit
# program, so they are built without the sanitizers, which would have to come
# first in it.
# Their paths go into SERVER_KILL_LOG and LINK_REFUSAL.
foreach(preload server_kill_log link_refusal)
  set(out ${CMAKE_BINARY_DIR}/test-tools/${preload}.so)
  string(TOUPPER ${preload} variable)
  set(${variable} ${out})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/test-tools
    COMMAND ${CMAKE_C_COMPILER} -shared -fPIC -O2 -Wall -Wextra -o ${out}
            ${CMAKE_SOURCE_DIR}/tests/wine/${preload}.c -ldl
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/${preload}.c VERBATIM)
  add_custom_target(${preload} ALL DEPENDS ${out})
endforeach()

# The scripts written for one kind of program alone: the shipped i686 ones,
# and the SDL programs (a bad SDL2-32.dll, and the SDL_RENDER_BATCHING that
# the D3D11 program hands SDL; the start-ups that fail after the window opened;
# the opcodes only OpenGL draws).
set(WINE32_SCRIPTS shipped_program_test)
# Run with both loaders, against the Software program only.
set(LOADER_SCRIPTS slow_loader_exit_test)
set(SDL_SCRIPTS sdl_library_test sdl_startup_test opengl_opcodes_test)
# What the three x86-64 programs share: their window and first frames, play
# with the keyboard (its keypad and a French layout too), mouse and clipboard,
# the wheel, the pointer and the middle button, the whole winning game, and
# play and saves in folders of any name.
set(PLAY_SCRIPTS window_test play_test keypad_test layout_test wheel_test pointer_test walkthrough_test
                 folder_name_test)

# Every other script runs against the x86-64 quorvex-software.exe; the SDL
# programs run the play scripts and their own.
set(QUORVEX_WIN64_BUILD "" CACHE PATH "Folder of the x86-64 Windows build")
if(QUORVEX_WIN64_BUILD)
  file(GLOB WINE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*.sh)
  list(FILTER WINE_TESTS EXCLUDE REGEX "/lib[^/]*\\.sh$")
  set(names "")
  foreach(script ${WINE_TESTS})
    get_filename_component(name ${script} NAME_WE)
    if(NOT name IN_LIST WINE32_SCRIPTS AND NOT name IN_LIST SDL_SCRIPTS)
      list(APPEND names ${name})
    endif()
  endforeach()
  set(wine64 /usr/lib/wine/wine64)
  add_wine_tests(wine ${QUORVEX_WIN64_BUILD} ${wine64} quorvex-software.exe
                 "Quorvex / Software" wine ${names})
  add_wine_tests(wine.opengl ${QUORVEX_WIN64_BUILD} ${wine64} quorvex-opengl.exe
                 "Quorvex / OpenGL" wine ${PLAY_SCRIPTS} ${SDL_SCRIPTS})
  add_wine_tests(wine.d3d11 ${QUORVEX_WIN64_BUILD} ${wine64} quorvex-d3d11.exe
                 "Quorvex / D3D11" wine ${PLAY_SCRIPTS} sdl_library_test sdl_startup_test)
endif()

# The shipped i686 programs, each from a folder laid out as a Windows user
# copies it. Their Wine runs under qemu's emulation of 32-bit x86, which
# scripts/setup registers; where it cannot, the tests are skipped with the reason.
set(QUORVEX_WIN32_BUILD "" CACHE PATH "Folder of the i686 Windows build")
if(QUORVEX_WIN32_BUILD)
  set(wine32 /usr/lib/wine/wine)
  add_wine_tests(wine32.software ${QUORVEX_WIN32_BUILD} ${wine32} quorvex-software.exe
                 "Quorvex / Software" "wine;wine32" shipped_program_test ${LOADER_SCRIPTS}
                 folder_name_test)
  add_wine_tests(wine32.opengl ${QUORVEX_WIN32_BUILD} ${wine32} quorvex-opengl.exe
                 "Quorvex / OpenGL" "wine;wine32" shipped_program_test)
  add_wine_tests(wine32.d3d11 ${QUORVEX_WIN32_BUILD} ${wine32} quorvex-d3d11.exe
                 "Quorvex / D3D11" "wine;wine32" shipped_program_test)
endif()

# The two SDL backends each have a test program of their own (every program
# links exactly one backend). SDL is faked by small shared libraries, built in
# variants that leave chosen functions out; a test links the variant it needs
# beside its program as SDL2-32.dll, the name the binding loads first, and the
# fakes answer from and log into the test program's state. Each program runs
# as one ctest entry, since its tests take turns with that one file name.
if(TARGET quorvex_sdl_layer)
  target_link_libraries(quorvex_shared PUBLIC ${CMAKE_DL_LIBS})
  set(FAKE_SDL_DIR ${CMAKE_BINARY_DIR}/fake-sdl)
  set(FAKE_SDL_VARIANTS full no_clipboard no_free no_draw_line no_gl no_gl_swap)
  foreach(variant ${FAKE_SDL_VARIANTS})
    add_library(fake_sdl_${variant} SHARED ${CMAKE_SOURCE_DIR}/tests/sdl/fake_sdl_library.c)
    target_include_directories(fake_sdl_${variant} SYSTEM PRIVATE ${QUORVEX_SDL_INCLUDE})
    target_include_directories(fake_sdl_${variant} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdl)
    target_compile_definitions(fake_sdl_${variant} PRIVATE FAKE_SDL_VARIANT="${variant}")
    set_target_properties(fake_sdl_${variant} PROPERTIES PREFIX "" OUTPUT_NAME SDL2-32 SUFFIX .dll
                          LIBRARY_OUTPUT_DIRECTORY ${FAKE_SDL_DIR}/${variant})
  endforeach()
  target_compile_definitions(fake_sdl_no_clipboard PRIVATE FAKE_SDL_OMIT_CLIPBOARD)
  target_compile_definitions(fake_sdl_no_free PRIVATE FAKE_SDL_OMIT_FREE)
  target_compile_definitions(fake_sdl_no_draw_line PRIVATE FAKE_SDL_OMIT_DRAW_LINE)
  target_compile_definitions(fake_sdl_no_gl PRIVATE FAKE_SDL_OMIT_GL)
  target_compile_definitions(fake_sdl_no_gl_swap PRIVATE FAKE_SDL_OMIT_GL_SWAP)

  function(add_sdl_backend_tests name backend_name backend_lib)
    set(dir ${CMAKE_BINARY_DIR}/sdl-tests/${name})
    set(search_dir ${dir}/search-path)
    # The folder must exist before the first load: the loader skips missing ones for good.
    file(MAKE_DIRECTORY ${search_dir})
    add_executable(${name} ${TEST_MAIN} ${CMAKE_SOURCE_DIR}/tests/sdl/fake_sdl_support.cpp ${ARGN})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/sdl)
    target_link_libraries(${name} PRIVATE
                          "$<LINK_GROUP:RESCAN,${backend_lib},quorvex_sdl_layer,quorvex_shared>"
                          GTest::gtest Threads::Threads)
    target_compile_definitions(${name} PRIVATE QUORVEX_TEST_BACKEND="${backend_name}"
                               FAKE_SDL_DIR="${FAKE_SDL_DIR}" FAKE_SDL_SEARCH_DIR="${search_dir}")
    # The fake libraries find fakeSdl and fakeSdlRecord in the program itself.
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON RUNTIME_OUTPUT_DIRECTORY ${dir})
    foreach(variant ${FAKE_SDL_VARIANTS})
      add_dependencies(${name} fake_sdl_${variant})
    endforeach()
    add_test(NAME sdl.${name} COMMAND ${name})
    set_tests_properties(sdl.${name} PROPERTIES LABELS unit FIXTURES_REQUIRED test-tmp
                         ENVIRONMENT "LD_LIBRARY_PATH=${search_dir};TMPDIR=${TEST_TMP}")
  endfunction()

  file(GLOB SDL_LAYER_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/sdl/*_test.cpp)
  file(GLOB OPENGL_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/sdl/opengl/*.cpp)
  file(GLOB D3D11_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/sdl/d3d11/*.cpp)
  add_sdl_backend_tests(opengl_backend_tests "OpenGL" quorvex_opengl_backend ${SDL_LAYER_TESTS}
                        ${OPENGL_TESTS})
  add_sdl_backend_tests(d3d11_backend_tests "D3D11" quorvex_d3d11_backend ${D3D11_TESTS})
endif()
