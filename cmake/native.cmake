# Native Linux build: the portable modules with their unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzers and benchmarks.
option(QUORVEX_SANITIZE "Build with ASan and UBSan" ON)
if(QUORVEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
enable_testing()
include(GoogleTest)

target_compile_definitions(quorvex_shared PUBLIC QUORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# A native program with the Software backend over a memory-only window, used by
# tests that run the whole start-up.
add_executable(quorvex-native ${CMAKE_SOURCE_DIR}/src/core/program_entry.cpp)
target_compile_definitions(quorvex-native PRIVATE QUORVEX_DEFAULT_BACKEND="Software")
target_link_libraries(quorvex-native PRIVATE quorvex_software_backend quorvex_shared Threads::Threads)

file(GLOB_RECURSE UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(unit_tests ${UNIT_TEST_SOURCES})
target_include_directories(unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(unit_tests PRIVATE quorvex_software_backend quorvex_shared GTest::gtest_main Threads::Threads)
target_compile_definitions(unit_tests PRIVATE QUORVEX_NATIVE_EXE="$<TARGET_FILE:quorvex-native>")
add_dependencies(unit_tests quorvex-native)
gtest_discover_tests(unit_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
