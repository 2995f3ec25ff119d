/*
 * Obtains the ingredient fields by evaluation, by stored read or from the level builders, and
 * reports each outcome as a FieldStatus. Evaluation takes its level and hour from the shared
 * request SPCBLK, so that route rewrites the request around its call. The choice by level kind
 * sends H and S levels to the builders and other levels to the stored read.
 */
#include "sounding/library/ingredients.h"

#include "core/state/request.h"
#include "fields/getlvl.h"
#include "fields/grdget.h"
#include "fields/routes.h"

namespace nimbo::thermo {

std::size_t grid_points(int32_t nx, int32_t ny) {
    return nx > 0 && ny > 0 ? static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) : 0;
}

FieldStatus fetch_field(std::string_view name, float* block, int32_t nx, int32_t ny,
                        const C4& level, int16_t hour) {
    SpcBlk& req = SPCBLK;
    // Only the four words set below go back from this copy, so a return before the restore would
    // leave them altered for later fetches.
    const SpcBlk kept = req;
    req.LVL = level;
    req.IFHR = hour;
    req.layer_word = LEVL;
    req.time_word = TNONE;
    C10 n(name);
    int32_t wx = nx, wy = ny;
    FieldStatus status = kSilentFetch;
    GRDGET(n, block, wx, wy, status);
    req.LVL = kept.LVL;
    req.IFHR = kept.IFHR;
    req.layer_word = kept.layer_word;
    req.time_word = kept.time_word;
    return status;
}

FieldStatus fetch_stored(std::string_view name, float* grid, int32_t nx, int32_t ny,
                         const C4& level, int16_t hour, std::span<const char* const> fallbacks) {
    auto at = [&](const C4& lv) {
        C8 n(name);
        C4 l = lv;
        FieldStatus status;
        GETLVL(n, grid, nx, ny, l, hour, status);
        return status;
    };
    FieldStatus status = at(level);
    for (const char* lv : fallbacks) {
        if (status == kNoFailure) break;
        status = at(C4(lv));
    }
    return status;
}

FieldStatus fetch_by_level_kind(std::string_view name, float* block, int16_t k, int32_t nx,
                                int32_t ny, const C4& level, int16_t hour,
                                std::span<const char* const> fallbacks) {
    // The stored read gets a pointer to grid k itself: with 10 by 5 points, grid 3 starts 100
    // values in. The fallbacks serve only this branch.
    if (!built_level(level))
        return fetch_stored(name, block + static_cast<std::size_t>(k - 1) * grid_points(nx, ny), nx,
                            ny, level, hour, fallbacks);
    const auto& routes = field_routes();
    // The builders leave the status alone when they cannot read the level list.
    FieldStatus status = kFieldNotFound;
    if (level[0] == 'H') {
        routes.getconsthght(C8(name), block, k, nx, ny, level, hour, status);
    } else {
        // Carries the not-found status in, so a builder that writes nothing still yields a
        // failure.
        SigmaStatus sigma = handed_on<SigmaStatus>(status);
        routes.getconstsigma(C8(name), block, k, nx, ny, level, hour, sigma);
        status = handed_on<FieldStatus>(sigma); // the fetch's status, as the sigma level's
    }
    return status;
}

} // namespace nimbo::thermo
