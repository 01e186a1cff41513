# The three deliverables: one entry function, differing in the default backend
# name and the backend they link.
set(WINDOWS_LINK -static -static-libgcc -static-libstdc++ -mwindows)
target_link_libraries(quorvex_shared PUBLIC user32 gdi32 kernel32)

function(add_deliverable name backend_name backend_lib)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/src/core/program_entry.cpp)
  target_compile_definitions(${name} PRIVATE QUORVEX_DEFAULT_BACKEND="${backend_name}")
  target_link_libraries(${name} PRIVATE ${backend_lib} quorvex_shared ${WINDOWS_LINK})
endfunction()

add_deliverable(quorvex-software "Software" quorvex_software_backend)

if(EXISTS ${CMAKE_SOURCE_DIR}/src/graphics/unavailable_backend.cpp)
  add_library(quorvex_unavailable_backend STATIC ${CMAKE_SOURCE_DIR}/src/graphics/unavailable_backend.cpp)
  target_link_libraries(quorvex_unavailable_backend PUBLIC quorvex_shared)
  add_deliverable(quorvex-opengl "OpenGL" quorvex_unavailable_backend)
  add_deliverable(quorvex-d3d11 "D3D11" quorvex_unavailable_backend)
endif()
