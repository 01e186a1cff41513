#!/usr/bin/env bash
# An SDL program (quorvex-opengl.exe or quorvex-d3d11.exe) under Wine with a
# bad SDL2-32.dll, or none: each start ends at the backend with exit code 2 and
# the reason in both fault lines of the log. The incomplete libraries are the
# stand-ins that the Windows build makes in fake-sdl/, one without each name of
# the binding list; the program refuses every one without a name it needs, and
# calls none of its functions. The D3D11 program also hands SDL its default
# for SDL_RENDER_BATCHING, or the value the user chose.
# ctest-timeout: 360
source "$(dirname "$0")/lib.sh"
wine_setup

sdl_cache=${QUORVEX_SDL_CACHE:-/var/cache/quorvex-sdl2}
# The library of the other architecture: a program loads it no better than none.
other_arch=i686
[ "$SLOW" = 1 ] && other_arch=x86_64
other_dll="$sdl_cache/$other_arch/SDL2-32.dll"
[ -f "$other_dll" ] || fail "no $other_arch SDL2-32.dll at $other_dll (run scripts/setup)"
stubs=$QUORVEX_WIN_BUILD/fake-sdl
# What a stand-in writes beside itself at the first call into it.
report=stub-sdl-environment.txt

# Each case: a name, the library to put beside the program ("" for none) and
# the backend message expected in both fault lines. Sets run to its folder.
bad_library() { # name, dll, message
    run=$(stage_run_dir "$1" assets)
    rm -f "$run/SDL2-32.dll"
    if [ -n "$2" ]; then
        [ -f "$2" ] || fail "$1: no stand-in library $2 (run scripts/build)"
        cp "$2" "$run/SDL2-32.dll"
    fi
    start_program "$run" "$PROGRAM"
    wait_end "$(time_left)" "$1: the program did not end"
    [ "$APP_RC_FROM" = program ] || fail "$1: $APP_END"
    expect_eq "$1: exit code" "$APP_RC" 2
    local start="ERROR: ostra start fault=14 $3" msgs
    local init="ERROR: ostra graphics initialization: $BACKEND_NAME fault=14 $3"
    msgs=$(log_messages "$run")
    expect_eq "$1: start fault line" "$(line_of -2 "$msgs")" "$start"
    expect_eq "$1: initialization line" "$(line_of -1 "$msgs")" "$init"
    # Before them, the usual start-up up to the backend's name and nothing else.
    expect_startup_to_backend "$run"
    EXPECTED+=("$start" "$init")
    expect_log_lines "$run"
}

missing="Missing SDL2-32.dll (matching architecture required)"
bad_library no_library "" "$missing"
bad_library other_architecture "$other_dll" "$missing"

# The binding list in its order: the rows both programs need, the clipboard
# rows that neither needs, and the SDL_GL rows that only the OpenGL program
# needs (the D3D11 program never looks them up).
shared_rows=(SDL_InitSubSystem SDL_QuitSubSystem SDL_CreateWindow SDL_DestroyWindow
    SDL_GetNumRenderDrivers SDL_GetRenderDriverInfo SDL_CreateRenderer SDL_DestroyRenderer
    SDL_GetRendererInfo SDL_SetRenderDrawColor SDL_RenderClear SDL_RenderFillRect
    SDL_RenderDrawLine SDL_RenderPresent SDL_PollEvent SDL_GetError SDL_StartTextInput)
clipboard_rows=(SDL_SetClipboardText SDL_GetClipboardText SDL_free)
gl_rows=(SDL_GL_SetAttribute SDL_GL_CreateContext SDL_GL_DeleteContext SDL_GL_SwapWindow)

# A library without a needed row is refused before any of its functions is called.
refused() { # row, message
    bad_library "no_$1" "$stubs/no_$1/SDL2-32.dll" "$2"
    [ ! -f "$run/$report" ] || fail "no_$1: the program called into the library it refused"
}
# One it takes gets as far as the window, which the stand-in does not make,
# and gives no error text for.
case $PROGRAM in
quorvex-opengl.exe) window_failure="SDL2 OpenGL window creation: Unknown SDL2 error" ;;
*) window_failure="Unknown SDL2 error" ;;
esac
taken() { # row
    bad_library "no_$1" "$stubs/no_$1/SDL2-32.dll" "$window_failure"
}

for row in "${shared_rows[@]}"; do
    refused "$row" "Incomplete SDL2 API; required D3D11 bridge symbols missing"
done
for row in "${clipboard_rows[@]}"; do taken "$row"; done
for row in "${gl_rows[@]}"; do
    if [ "$PROGRAM" = quorvex-opengl.exe ]; then
        refused "$row" "SDL2 OpenGL context API is missing"
    else
        taken "$row"
    fi
done

# SDL does not batch the draws of a renderer chosen by index, as the D3D11
# program's is, unless SDL_RENDER_BATCHING asks for it; so the program sets it
# to 1 where the user left it unset, and leaves the user's own value alone.
# Both the process block and the C runtime's copy hold what SDL is to see by
# its first call.
expect_batching() { # case, value the library saw
    expect_eq "$1: SDL_RENDER_BATCHING at the first call into SDL" \
        "$(cat "$run/$report" 2>/dev/null)" $'GetEnvironmentVariableA '"$2"$'\ngetenv '"$2"
}
if [ "$PROGRAM" = quorvex-d3d11.exe ]; then
    unset SDL_RENDER_BATCHING
    bad_library batching_default "$stubs/all_rows/SDL2-32.dll" "$window_failure"
    expect_batching batching_default 1
    export SDL_RENDER_BATCHING=0
    bad_library batching_chosen "$stubs/all_rows/SDL2-32.dll" "$window_failure"
    expect_batching batching_chosen 0
    unset SDL_RENDER_BATCHING
fi
echo "sdl_library_test: $PROGRAM passed"
