// The diagnostic words of the executors' chain as data: for every family,
// how it is recognised, the routine that computes it, how the stack is
// handed over, the modes of its members, the grids it needs and what it
// does to the stack count. One table, read by the command executor and the
// mask executor alike; the first row that takes a word wins, in the order
// of the rows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/format/fixed_text.h"

namespace nimbo {

// The executor that walks the chain; a few words differ between them.
enum class ExecutorKind : uint8_t { kCommand, kMask };

// What a row calls.
enum class DiagRoutine : uint8_t {
    kIpv,          // CALCIPV
    kPv,           // CALCPV
    kIsal,         // CALCISAL
    kInad,         // CALCINAD
    kJcbn,         // CALCJCBN
    kFrntAdvct,    // FRNTADVCT
    kFrntWave,     // FRNTWAVE
    kFrntSpeed,    // FRNTSPEED
    kFrntZone,     // FRNTZONE
    kCorfidi,      // CALCCORFIDI
    kFrtg,         // CALCFRTG
    kQfVector,     // QFVECTOR
    kVForce,       // CALCVFORCE
    kHelmholtz,    // CALCSTRMFUNC_VELPOT
    kVectorStream, // CALCSTRMFUNCVECTOR
    kStrm,         // CALSTRM
    kRotFrntg,     // CALCROTFRNTG
    kScalarFrntg,  // CALCESCALARFRNTG
    kTurb,         // CALCTURB
    kErpv,         // CALCERPV
    kBvf,          // CALCBVF
    kPsym,         // CALCPSYM
    kGeos,         // "HGHT" fetched, then WGEOSX
    kWgeo,         // WGEOSX of the top grid
    kDdff,         // GMGNTD, GDRCTN, F2DDFF
    kDrct,         // GDRCTN
    kShear,        // GETSHEAR
    kWind,         // WIND
    kFlux,         // SVMLDV
    kAdvect,       // ADVECT
    kKinematics,   // KNMTCS
    kDfcp,         // G2G10
    kDfrm,         // G2G9
    kVtcyTrough,   // CALCVTCYTROUGH
    kMcs,          // CALCMCSMATPROB
    kTrvc,         // TROFRIDGEVECTOR through its stack word
    kGrad,         // GRAD
    kDsdxy,        // DDX or DDY of the top grid
    kDvdxy,        // DDX or DDY of both components
    kThetae,       // THETAE
    kStab,         // "PRES" over "HGHT", and its inverse
    kVtmk,         // CALCVTEMP
    kTthe,         // THETAE and TMPTHE
    kSurface,      // GRDGET at the surface
    kThck,         // GRDGET of the layer difference of "HGHT"
    kTwnd,         // the thickness, then WGEOSX
    kFrontsAloft,  // CALCCOLDFNTSALOFT
    kSlantwise,    // CALCSLANTWISECAPE
    kCsi,          // CALCCSI
    kMaul,         // CALCMAUL
    kLids,         // CALCLIDS
    kSectionRel,   // ROTATE: "XREL", "EREL"
    kTangent,      // ROTATE: "TANG", "VTNG", "VCR..." and "OCR..."
    kNormal,       // ROTATE: "NORM", "VNRM"
    kMapField,     // MPFLTN
    kDist,         // MPFLTN and HDIST
};

// How the executor hands the stack over: S the whole stack, N a new slot,
// P the wind pair in place; O the executor fetches or combines itself.
enum class DiagForm : uint8_t { kS, kN, kP, kO };

// Which executors know a word.
enum class DiagScope : uint8_t { kBoth, kCommandOnly, kMaskOnly };

// How a row's family is first recognised.
enum class DiagMatch : uint8_t {
    kWords,   // one of the members
    kPrefix,  // the word begins with `key`; the members then give the mode
    kInfix,   // the second to fourth letters are `key`; the members give the mode
    kAnyWith, // the word begins with `key`; any such word, mode 0
};

struct DiagMember {
    std::string_view word;
    int16_t mode = 0;
    int8_t more = 0; // the count raised once more after the call (a pair)
    DiagScope scope = DiagScope::kBoth;
};

struct DiagRow {
    DiagMatch match = DiagMatch::kWords;
    std::string_view key;
    std::span<const DiagMember> members;
    DiagRoutine routine{};
    DiagForm form = DiagForm::kS;
    int8_t needs = 0;     // fewer grids stacked: the failure path before the call
    bool raise = false;   // the count raised by 1 before the call
    int8_t after = 0;     // the count changed by this after a successful call
    bool section = false; // only in a time section or with a cross-section line
    bool status = true;   // a nonzero status takes the failure path
};

// The rows in chain order.
std::span<const DiagRow> diagnostic_table();

// A word's row and member, as the executor of `kind` finds it; null when
// no row takes the word (it goes on down the chain). `section_words` says
// whether the section-relative rows are tried.
struct DiagLookup {
    const DiagRow* row = nullptr;
    const DiagMember* member = nullptr; // null for the rows without members
    int16_t mode = 0;
};
DiagLookup find_diagnostic(const C10& word, ExecutorKind kind, bool section_words);

// True for the words whose grid is a layer's, from the request's layer
// bottom (LVL1) to its top (LVL2), whatever the layer word: the layer's
// potential vorticity and its advection ("IPVO", "IPVA", "PVTA", "PVTE",
// "PVTS", "PVAA", "PVEA", "PVSA"). In a section each pass takes the layer
// from its level to the next.
bool layer_result_word(std::string_view word);
// True for the words whose plan view is of the request's layer (SLYR, 500
// to 300 hPa where none is set), whatever the level: the Brunt-Vaisala
// frequency ("BVFS", "BVFQ", "BVFP"). A section takes each level's layer.
bool plan_layer_word(std::string_view word);

} // namespace nimbo
