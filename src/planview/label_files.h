// The label files of the pictures.
//
// NIMBLBL.DAT (records of 136 bytes, little-endian) holds the label lines
// of the pictures as pages: record 1 is the file header (marker, CURHDR,
// LASTHDR, NPAGES: the open page's header, the last closed page's header,
// negated once its lines were copied into a page file, and the pages
// begun); a page is its header (marker, NEXT, NLINES, ROWTAG; NEXT -1 for
// the open page) followed by its NLINES line records (marker, LEN int16,
// 132 characters; LEN -3 for a filler that holds no text). Line k of a page
// is drawn on text row ROWTAG + k. Every record passes through LBLCOM's
// buffer (LBLMRK, LBLLEN, LBLREC).
//
// NIMBL1.TMP holds "--START" and the field label records of the picture;
// NIMBLBL.TMP (records of 136 characters) keeps LTX lines for the next
// picture: record 1 the count in I4, then one line per record as 2I4, 1X, A
// (line number, length, text).
//
// Failures note through RDERR and also write one warning to the run log.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "planview/statuses.h"

// Start-up of the label files: NIMBL1.TMP with its "--START" line, the user
// title and flight-level table of USER\NIMBLBL.USR, the compass letters, a
// fresh NIMBLBL.DAT (REWLBL) and label state (RSETLBL); FLDRSW and STGRSW
// cleared. A missing or unreadable USER\NIMBLBL.USR leaves the title and
// the table empty, logs a warning and sets STATUS kUserLabelsUnread (else
// kNoFailure); the files are created all the same.
void LBINIT(nimbo::LabelFileStatus& STATUS);
// The same, for callers that need no status.
void LBINIT();

// Resets NIMBLBL.DAT: record 1 = (2, 0, 1), record 2 = (-1, 0, 0).
void REWLBL();
// Clears LNDFSW and LTXSW, empties NIMBLBL.TMP and the label requests.
void RSETLBL();
// Starts the label collection of the next picture: FLDRSW, STGRSW and LTXSW
// cleared, no label requests, NIMBL1.TMP holding only "--START". LNDFSW
// stays.
void CLBLFLG();

// Line N of the open page: N > 0 writes TEXT into line N (fillers before it
// as needed; a filler's text starts in column 2, text already on the line is
// followed by four blanks and TEXT only with APPEND, else the line stays);
// N < 0 restores line -N from the next line record of the page file being
// shown; N = 0 only updates the page. TAG > 0 sets the page's row tag.
// With CLOSE the page is closed when it has lines (a new empty page opens)
// and CLOSE comes back false. STATUS kNoFailure, or kLabelFileFailed on a
// read or write failure.
void SAVLBL(int32_t N, int32_t TAG, std::string_view TEXT, bool APPEND, bool& CLOSE,
            nimbo::LabelFileStatus& STATUS);

// The next line of a walk over the pages, from the first up to the most
// recently closed one (the first page only while none is closed). MODE 1
// starts the walk, 2 goes on to the next page, 0 takes the next line; MODE
// comes back 0. ROWTAG and HDR are the page's, LASTPG is set on the last
// page, PAGEND after its last line; GOT tells that TEXT holds a line (its
// length in LBLCOM.LBLLEN).
void GETLBL(int32_t& MODE, int32_t& ROWTAG, bool& LASTPG, bool& PAGEND, bool& GOT, int16_t& HDR,
            nimbo::C132& TEXT);

namespace nimbo {
// The last text row the closed pages of the picture take (row tag plus
// line count of the lowest), 0 while no page is closed.
int32_t last_label_row();
} // namespace nimbo

// Copies the lines of the most recently closed page into the page file
// being recorded: a marker (pen code 10 with the page's line count and row
// tag), then one record per line (LEN int16, 132 characters). The page is
// copied only once.
void SVGLBL();
// Restores a page of NP lines from the page file being shown, after its
// marker, as the open page with row tag TAG, and closes it. NOUT = NP, ANY
// = NP > 0; LTXSW is cleared.
void RSTLBL(int32_t NP, int32_t TAG, int32_t& NOUT, bool& ANY);

// Stores one LTX line (row and text, cut to 127 characters) in NIMBLBL.TMP.
void STMPLBL(int32_t ROW, std::string_view TEXT);
// Replays the stored lines, one per call; the caller starts with STATE 1.
// STATE 0: a line, more follow; -1: the last line; -2: nothing (no file,
// no line stored, or a line that cannot be read). The replay leaves the
// file empty.
void GTMPLBL(int16_t& STATE, int32_t& ROW, nimbo::C132& TEXT);
// Empties NIMBLBL.TMP.
void CTMPLBL();

// The part of a data-file name that titles show: the whole name, directory
// included (FIRST 1, LAST its trimmed length, at most 40).
void GETFNAM(std::string_view NAME, int32_t& FIRST, int32_t& LAST);
