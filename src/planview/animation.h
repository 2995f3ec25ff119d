// Animations: a macro (or one line) run once a frame under a changing
// forecast hour, every finished picture kept as a frame, then the frames
// played back.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

// words, delims: the processor's word list of the line; macro: 1 while the
// lines come from the open macro file; kind: 1 "ANIM", 2 "ANMA", 3 "ANFA";
// lines: the lines one frame may take (1 for a typed line, 9999 for a
// macro).
void ANIMATION(nimbo::GrdStk& grid, std::span<nimbo::C10> words, std::span<char> delims,
               int32_t& nx, int32_t& ny, int16_t& macro, int16_t& kind, int32_t lines);
