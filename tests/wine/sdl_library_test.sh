#!/usr/bin/env bash
# An SDL program (quorvex-opengl.exe or quorvex-d3d11.exe) under Wine with a
# bad SDL2-32.dll, or none: each start ends at the backend with exit code 2 and
# the reason in both fault lines of the log. The incomplete libraries are the
# stand-ins that the Windows build makes in fake-sdl/.
# ctest-timeout: 360
source "$(dirname "$0")/lib.sh"
wine_setup

sdl_cache=${QUORVEX_SDL_CACHE:-/var/cache/quorvex-sdl2}
# The library of the other architecture: a program loads it no better than none.
other_arch=i686
[ "$SLOW" = 1 ] && other_arch=x86_64
other_dll="$sdl_cache/$other_arch/SDL2-32.dll"
[ -f "$other_dll" ] || fail "no $other_arch SDL2-32.dll at $other_dll (run scripts/setup)"

# Each case: a name, the library to put beside the program ("" for none) and
# the backend message expected in both fault lines.
bad_library() { # name, dll, message
    local dir
    dir=$(stage_run_dir "$1" assets)
    rm -f "$dir/SDL2-32.dll"
    [ -z "$2" ] || cp "$2" "$dir/SDL2-32.dll"
    run_program "$dir" "$PROGRAM" "$(time_left)"
    expect_eq "$1: exit code" "$APP_RC" 2
    local msgs
    msgs=$(log_messages "$dir")
    expect_eq "$1: start fault line" "$(line_of -2 "$msgs")" "ERROR: ostra start fault=14 $3"
    expect_eq "$1: initialization line" "$(line_of -1 "$msgs")" \
        "ERROR: ostra graphics initialization: $BACKEND_NAME fault=14 $3"
}

missing="Missing SDL2-32.dll (matching architecture required)"
bad_library no_library "" "$missing"
bad_library other_architecture "$other_dll" "$missing"
bad_library no_draw_line "$QUORVEX_WIN_BUILD/fake-sdl/no_draw_line/SDL2-32.dll" \
    "Incomplete SDL2 API; required D3D11 bridge symbols missing"
# Only the OpenGL program needs the SDL_GL functions; the D3D11 program takes
# the stand-in, whose window creation fails without an error text.
case $PROGRAM in
quorvex-opengl.exe) gl_message="SDL2 OpenGL context API is missing" ;;
*) gl_message="Unknown SDL2 error" ;;
esac
bad_library no_gl_swap "$QUORVEX_WIN_BUILD/fake-sdl/no_gl_swap/SDL2-32.dll" "$gl_message"
echo "sdl_library_test: $PROGRAM passed"
