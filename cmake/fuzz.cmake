# libFuzzer build (clang): each fuzz/<name>_fuzz.cpp is one fuzzer program over
# the shared modules, all built with the fuzzer, address and undefined
# sanitizers (the compile options are set in the top file).
target_compile_definitions(quorvex_shared PUBLIC QUORVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
find_package(Threads REQUIRED)
file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(src ${FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE "$<LINK_GROUP:RESCAN,quorvex_software_backend,quorvex_shared>" Threads::Threads)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endforeach()
