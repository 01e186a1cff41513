# The three deliverables: one entry function, differing in the default backend
# name and the backend they link.
set(WINDOWS_LINK -static -static-libgcc -static-libstdc++ -mwindows)
target_link_libraries(quorvex_shared PUBLIC user32 gdi32 kernel32)

function(add_deliverable name backend_name backend_lib)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/src/programs/program_entry.cpp)
  target_compile_definitions(${name} PRIVATE QUORVEX_DEFAULT_BACKEND="${backend_name}")
  target_link_libraries(${name} PRIVATE "$<LINK_GROUP:RESCAN,${backend_lib},quorvex_shared>" ${WINDOWS_LINK})
endfunction()

add_deliverable(quorvex-software "Software" quorvex_software_backend)

if(EXISTS ${CMAKE_SOURCE_DIR}/src/graphics/unavailable_backend.cpp)
  add_library(quorvex_unavailable_backend STATIC ${CMAKE_SOURCE_DIR}/src/graphics/unavailable_backend.cpp)
  target_link_libraries(quorvex_unavailable_backend PUBLIC quorvex_shared)
  add_deliverable(quorvex-opengl "OpenGL" quorvex_unavailable_backend)
  add_deliverable(quorvex-d3d11 "D3D11" quorvex_unavailable_backend)
endif()

# SDL2 is loaded at run time as SDL2-32.dll from beside the executables; the
# set-up script builds it per target into a cache outside the repository.
set(QUORVEX_SDL_CACHE "/var/cache/quorvex-sdl2" CACHE PATH "Folder of the SDL2-32.dll builds")
set(sdl_dll "${QUORVEX_SDL_CACHE}/${CMAKE_SYSTEM_PROCESSOR}/SDL2-32.dll")
if(EXISTS "${sdl_dll}")
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/SDL2-32.dll
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${sdl_dll} ${CMAKE_BINARY_DIR}/SDL2-32.dll
                     DEPENDS ${sdl_dll} COMMENT "Copying SDL2-32.dll beside the executables")
  add_custom_target(sdl2_dll ALL DEPENDS ${CMAKE_BINARY_DIR}/SDL2-32.dll)
else()
  message(WARNING "${sdl_dll} is missing (run scripts/setup): the SDL2 deliverables will not start")
endif()
