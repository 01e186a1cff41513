// The Direct3D 11 program's presentation backend: an SDL window and an SDL
// renderer that must run on SDL's accelerated "direct3d11" driver.
#pragma once

#include "graphics/presentation_backend.h"

constexpr const char* D3d11BackendName = "D3D11";
constexpr const char* D3d11WindowTitle = "Quorvex / D3D11";
// SDL's name of the one render driver this backend accepts.
constexpr const char* D3d11RenderDriverName = "direct3d11";
