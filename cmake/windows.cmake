# The three deliverables: one entry function, differing in the default backend
# name and the backend they link.
set(WINDOWS_LINK -static -static-libgcc -static-libstdc++ -mwindows)
target_link_libraries(quorvex_shared PUBLIC user32 gdi32 kernel32 shell32)

# The backend libraries (the backend first) call into the shared modules and
# back, so they are linked as one group.
function(add_deliverable name backend_name)
  list(JOIN ARGN "," backend_libs)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/src/programs/program_entry.cpp)
  target_compile_definitions(${name} PRIVATE QUORVEX_DEFAULT_BACKEND="${backend_name}")
  target_link_libraries(${name} PRIVATE "$<LINK_GROUP:RESCAN,${backend_libs},quorvex_shared>" ${WINDOWS_LINK})
endfunction()

add_deliverable(quorvex-software "Software" quorvex_software_backend)

if(TARGET quorvex_sdl_layer)
  target_link_libraries(quorvex_opengl_backend PUBLIC opengl32)
  add_deliverable(quorvex-opengl "OpenGL" quorvex_opengl_backend quorvex_sdl_layer)
  add_deliverable(quorvex-d3d11 "D3D11" quorvex_d3d11_backend quorvex_sdl_layer)
endif()

# SDL2 is loaded at run time as SDL2-32.dll from beside the executables; the
# set-up script builds it per target into a cache outside the repository
# (QUORVEX_SDL_CACHE, set in the top file).
set(sdl_dll "${QUORVEX_SDL_CACHE}/${CMAKE_SYSTEM_PROCESSOR}/SDL2-32.dll")
if(EXISTS "${sdl_dll}")
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/SDL2-32.dll
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${sdl_dll} ${CMAKE_BINARY_DIR}/SDL2-32.dll
                     DEPENDS ${sdl_dll} COMMENT "Copying SDL2-32.dll beside the executables")
  add_custom_target(sdl2_dll ALL DEPENDS ${CMAKE_BINARY_DIR}/SDL2-32.dll)
else()
  message(WARNING "${sdl_dll} is missing (run scripts/setup): the SDL2 deliverables will not start")
endif()

# SDL2-32.dll stand-ins for the Wine tests of the binding: fake-sdl/all_rows/
# exports every name of tests/sdl/stub_sdl_library.c, and fake-sdl/no_<name>/
# all but that one, for each name (each STUB line) of that file.
set(stub_sdl_source ${CMAKE_SOURCE_DIR}/tests/sdl/stub_sdl_library.c)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stub_sdl_source})
function(add_stub_sdl variant) # compile definitions...
  add_library(stub_sdl_${variant} MODULE ${stub_sdl_source})
  target_compile_definitions(stub_sdl_${variant} PRIVATE ${ARGN})
  target_link_options(stub_sdl_${variant} PRIVATE -static-libgcc)
  set_target_properties(stub_sdl_${variant} PROPERTIES PREFIX "" OUTPUT_NAME SDL2-32 SUFFIX .dll
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fake-sdl/${variant})
endfunction()
add_stub_sdl(all_rows)
file(STRINGS ${stub_sdl_source} stub_sdl_rows REGEX "^STUB\\(SDL_[A-Za-z_]+\\)$")
list(TRANSFORM stub_sdl_rows REPLACE "^STUB\\((.*)\\)$" "\\1")
foreach(row ${stub_sdl_rows})
  add_stub_sdl(no_${row} ${row}=omitted_${row})
endforeach()

# A frame of the opcodes the game never queues, drawn through the OpenGL
# backend, for the Wine tests to check by its pixels.
if(TARGET quorvex_opengl_backend)
  add_executable(draw_opcode_frame ${CMAKE_SOURCE_DIR}/tools/draw_opcode_frame.cpp)
  target_link_libraries(draw_opcode_frame PRIVATE
                        "$<LINK_GROUP:RESCAN,quorvex_opengl_backend,quorvex_sdl_layer,quorvex_shared>"
                        ${WINDOWS_LINK})
  # Kept out of the folder of the programs, which the README says to ship whole.
  set_target_properties(draw_opcode_frame PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/test-tools)
endif()

# The Wine tests' own Windows tools, kept beside the opcode frame: the one they
# start every program through, to read the code its Windows process ended with
# (tools/report_exit_code.cpp says why), the one that waits until the Windows
# clipboard has taken up a text, the one that puts exact formats on the
# clipboard and reads them back, a program that crashes, and the one that
# posts wheel turns and shows a window with the system arrow cursor.
foreach(tool report_exit_code wait_clipboard_text clipboard_probe crash_on_purpose mouse_probe)
  add_executable(${tool} ${CMAKE_SOURCE_DIR}/tools/${tool}.cpp)
  target_link_libraries(${tool} PRIVATE ${WINDOWS_LINK})
  set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-tools)
endforeach()
