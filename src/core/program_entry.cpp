// Entry function shared by the three deliverables; they differ only in the
// default backend name compiled into this file.
#include "core/game_state.h"

#ifndef QUORVEX_DEFAULT_BACKEND
#error "QUORVEX_DEFAULT_BACKEND must name the deliverable's backend"
#endif

const char* const defaultBackendName = QUORVEX_DEFAULT_BACKEND;

int main(int, char**) { return ExitOk; }
