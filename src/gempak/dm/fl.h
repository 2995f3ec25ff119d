// File units of the data-management layer: a table of ten entries, each a
// direct-access connection of its own. FL_GLUN hands out units 11 to 20
// (entry = unit - 10); an entry is given back when its file is closed or its
// open fails, so any number of files can be opened one after another.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gempak/statuses.h"

// Opens an existing file for direct access with records of reclen words
// (4-byte words); kFlNotOpened and unit 0 when it cannot be opened.
void FL_DOPN(std::string_view filnam, int32_t reclen, bool wrtflg, int32_t& lun,
             nimbo::GempakStatus& iret);
// Opens an existing file for sequential reading the same way.
// Nothing calls it yet: kept with the routines of its family.
void FL_SOPN(std::string_view filnam, int32_t& lun, nimbo::GempakStatus& iret);
// Looks a name up (a leading "^" dropped); the full name is the resolved
// path when the file exists, else the name as given.
void FL_INQR(std::string_view filnam, bool& exist, std::string& newfil, nimbo::GempakStatus& iret);
// Takes the first free entry: unit 11 to 20; unit -1 and kFlNoFreeUnit
// when all are taken.
void FL_GLUN(int32_t& lun, nimbo::GempakStatus& iret);
// Gives back the entry of units 11 to 20 (closing a file still open on
// it); other units change nothing.
void FL_FLUN(int32_t lun, nimbo::GempakStatus& iret);
// Record `irec` (from 1) of the unit as `nword` words, in file byte order.
// A record that starts past the end of the file, or a unit without a file:
// kFlReadFailed. The part of a last record beyond the end reads as zeros.
void FL_READ(int32_t lun, int32_t irec, int32_t nword, std::span<int32_t> words,
             nimbo::GempakStatus& iret);
// Writes record `irec`; kFlWriteFailed when that fails.
void FL_WRIT(int32_t lun, int32_t irec, int32_t nword, std::span<const int32_t> words,
             nimbo::GempakStatus& iret);
// Closes the unit and frees its entry; kFlNotOpen when it was not open.
void FL_CLOS(int32_t lun, nimbo::GempakStatus& iret);

// Data sets of one file per time. FL_SCND lists the files of a folder (in
// the program folder) whose names fit a template ("YYYY" four digits; "YY",
// "MM", "DD", "HH", "NN" and "FF" two; "FFF" three; "MMM" and "DWK" three
// letters), in name order, at most 5,000; kFlFolderUnreadable when the
// folder cannot be read. FL_MDAT reads the date and hour of a file name (its
// folder dropped) by the places of YYYY or YY, MMM (JAN ... DEC) or MM, DD
// and HH in the template, the rest from the given time (YYMMDD/HHMM);
// kFlBadDateField for a field that is no number or month.
// The program does not call it: its tests do.
void FL_SCND(std::string_view path, std::string_view templ, std::vector<std::string>& files,
             int32_t& nfile, nimbo::GempakStatus& iret);
// The program does not call it: its tests do.
void FL_MDAT(std::string_view filnam, std::string_view templ, std::string_view dftime,
             std::string& gdattm, nimbo::GempakStatus& iret);

namespace nimbo::dm {

// Reads nword whole words from word `first` (from 1) of the unit's file to
// out, in file byte order, in one read; false when any of them lies outside
// the file.
bool fl_read_words(int32_t lun, int64_t first, void* out, int64_t nword);
// Size of the unit's file in whole words (0 without a file).
int64_t fl_words(int32_t lun);

} // namespace nimbo::dm
