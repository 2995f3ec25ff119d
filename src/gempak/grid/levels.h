// GEMPAK level requests: a single level (500), a list (850;700;500), a range
// with an increment (1000-100-50), a layer (850:500), the mandatory levels
// (MAN), SFC (0) and TOP (-1), or ALL; and the level text of one grid
// request as two integers.
//
// A level list of room n holds two columns: the first levels in places 0 to
// n-1, the second levels in places n to 2n-1 (-1.0: no second level).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gempak/statuses.h"

// A level request and a vertical coordinate (or "ALL", number -2) to a list
// of at most `room` levels. Kind: 3 for ALL (one entry), 2 for two levels
// joined by "-", 1 when those are one level, else 0. Statuses: kLvNoRoom,
// room below 1; those of LV_CORD; kLvMandatoryNotPressure, MAN for a
// coordinate other than PRES; kLvBadTwoLevels; kLvRangeWithoutIncrement in a
// list; kLvNoItem, or LV_GRNG's kLvRangeThroughZero; kLvNotALevel, an item
// that is no level; kLvMoreThanRoom, more levels than room.
void GDU_GLEV(std::string_view request, int32_t room, std::string_view vcoord, int32_t& count,
              std::span<float> levels, int32_t& kind, std::string& vcoord_name,
              int32_t& vcoord_number, nimbo::GempakStatus& st);
// "850" gives 850 and -1, "1000:500" 1000 and 500; a part that is blank
// (the first) or no integer: -1 for that level and kLvBadLevelText.
void GR_LEVL(std::string_view text, int32_t& level1, int32_t& level2, nimbo::GempakStatus& st);

// The levels from the smaller to the larger end by the increment's size,
// both ends included, appended to `levels` (room = its size). kLvBadRange
// for a text that is no integer, an increment of 0 or an end of -1;
// kLvRangeThroughZero for an end of 0; kLvMoreThanRoom when the room runs
// out.
void LV_GRNG(std::string_view first, std::string_view last, std::string_view increment,
             std::span<float> levels, int32_t& added, nimbo::GempakStatus& st);
// SFC 0, TOP -1, else a number; kLvUnreadable when it does not read.
void LV_DECD(std::string_view text, float& level, nimbo::GempakStatus& st);
// The mandatory levels 0, 1000, 925, 850, 700, 500, 400, 300, 250, 200,
// 150, 100, as many as fit (kLvMoreThanRoom when not all do).
void LV_MANL(std::span<float> levels, int32_t& count, nimbo::GempakStatus& st);
// Surface levels first, TOP last, the others descending for PRES (1) and
// SGMA (4), else ascending; repeats removed.
void LV_SORT(int32_t vcoord_number, int32_t& count, std::span<float> levels,
             nimbo::GempakStatus& st);
// Drops every level equal to the one kept before it.
void LV_DUPL(int32_t& count, std::span<float> levels, nimbo::GempakStatus& st);
