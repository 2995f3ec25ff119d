// The point displays a command word starts: skew-T and Stuve diagrams,
// the tephigram, the hodograph, the profile export and the trajectory.
// Each reads its point and options from the command text and may give
// back in nx and ny the size of the window it fetched.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"
#include "sounding/statuses.h"

// "SKEW" (mode 1) and "STUV" (mode 2).
void SKEWT(float* grid, int32_t& nx, int32_t& ny, nimbo::C555& line, int32_t mode,
           nimbo::PointViewStatus& status);
// "TEPH".
void TEPHIGRAM(int32_t& nx, int32_t& ny, nimbo::C555& line, nimbo::PointViewStatus& status);
// "HODO": the first 90 characters of `line` serve as the message line.
void HODOGRAPH(float* grid, int32_t& nx, int32_t& ny, nimbo::C555& line,
               nimbo::PointViewStatus& status);
// "BUFK".
void BUFKIT(float* grid, int32_t& nx, int32_t& ny, nimbo::C90& message,
            nimbo::BufkitStatus& status);
// "TRAJ".
void PLOTTRAJECTORY(float* grid, int32_t& nx, int32_t& ny, nimbo::C90& message,
                    nimbo::PointViewStatus& status);
