#include "planview/contour_levels.h"

#include <cmath>
#include <sstream>
#include <string>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "kit/runlog.h"
#include "maps/records.h"

namespace nimbo {

namespace {

// The interval for a range when none was asked for (below 20001 only).
float table_interval(float R) {
    if (R > 5000 && R < 10000) return 500;
    if (R >= 10000 && R < 15000) return 1000;
    if (R >= 15000 && R < 20000) return 1500;
    if (R >= 20000) return 2000;
    return 0;
}

// The requested interval, enlarged tenfold while it gives more than 300
// levels; false (messages out) when it gives more than 1000.
bool settle_request(float R, float& Q, float& interval) {
    for (;;) {
        runlog::line(ListLine("***** REQUESTED CONTOUR INTERVAL = ") << Q);
        const float N = R / Q;
        runlog::line(ListLine("***** NUMBER OF CONTOUR LOOP RESULTING = ") << N);
        if (N > 1000) {
            WTVLMLN(5, "CONTOUR LOOP TOO LARGE TO PLOT ");
            runlog::line("***** CONTOUR LOOP TOO LARGE TO PLOT ");
            // Nothing is contoured: the line did not do its work.
            outcome::failure("CONTOUR INTERVAL " + number_text(Q) + " GIVES " +
                             number_text(std::round(N)) +
                             " LINES, TOO MANY TO PLOT - NOTHING CONTOURED; ASK FOR A LARGER "
                             "INTERVAL");
            MSCBLK.single_contour = false;
            return false;
        }
        if (N > 300) {
            Q *= 10;
            interval = Q;
            runlog::line(ListLine("REQUESTED CONTOUR INTERVAL ADJUSTED DOWN = ") << Q);
            continue;
        }
        if (N < 5) runlog::line("REQUESTED CONTOUR INTERVAL SHOULD BE ADJUSTED UP ");
        return true;
    }
}

int32_t digits_of(double v) {
    double n = std::trunc(std::fabs(v) + 0.5);
    int32_t d = 1;
    while (n >= 10 && d < 40) {
        n = std::trunc(n / 10);
        ++d;
    }
    return d;
}

double with_sign_mod(double v, double modulus) {
    return std::copysign(std::fmod(std::fabs(v), modulus), v);
}

} // namespace

LevelStart level_start(double F, double step, float R) {
    LevelStart s;
    double X = static_cast<float>(step * 1.0000358);
    double V0 = 0;
    if (R < 10) {
        V0 = F + step / 1000 - X;
    } else {
        // A whole-number step stays itself: nudged, one of 13967 or more
        // would round to the next number (CINT 20000 stepping by 20001).
        X = step == std::round(step) ? step : std::round(X);
        V0 = std::round(F + step / 1000 - X);
        // Down to a whole ten or hundred (below, for negative starts too).
        if (R > 1000 && R <= 10000) V0 = std::floor(V0 / 10) * 10;
        if (R > 10000) V0 = std::floor(V0 / 100) * 100;
    }
    double Y = 1;
    if (MSCBLK.whole_labels != 1) {
        double first = V0 + X;
        while (first < 1 && X < 1 && R < 1 && first > 0) {
            first *= 10 * Y;
            Y *= 10;
        }
    } else if (X < 1) {
        Y = 10;
    }
    if (X == 0) X = step;
    s.X = X;
    s.V0 = V0;
    s.Y = Y;
    return s;
}

ContourPlan plan_contour_levels(float AM, float AX, float& interval, int32_t call) {
    WinBlk& w = WINBLK;
    const float asked = interval;
    w.interval_drawn_instead = 0;
    ContourPlan p;
    p.AM = AM;
    p.AX = AX;
    const float R = AX - AM;
    p.R = R;
    double D = 0.13 * R;
    w.working_interval = static_cast<float>(D);
    runlog::line(ListLine("CTOUR: AM,AX,AMEN,SDEV = ") << AM << AX << w.AMEAN << w.ASTD);
    if (!(D <= 1.0E10)) {
        WTVLMLN(5, "CONTOUR INTERVAL TOO LARGE TO PLOT ");
        outcome::failure("THE FIELD'S RANGE IS TOO LARGE TO CONTOUR - NOTHING CONTOURED");
        runlog::line(ListLine("***** CINT = ") << w.working_interval);
        return p;
    }

    float Q = interval;
    if (Q > 0.001f) {
        if (!settle_request(R, Q, interval)) return p;
    } else if (Q == 0 && R < 20001) {
        Q = table_interval(R);
        interval = Q;
    }

    // The one-digit interval k S.
    const bool requested = Q >= 1.0E-20f;
    if (requested) {
        if (R / Q > w.NMAX) {
            Q = 0;
            interval = 0;
        } else {
            D = std::fabs(Q);
        }
    }
    // The interval asked for (or from the table), unless it was dropped for
    // giving more levels than the most allowed.
    const float Qr = Q > 0 ? Q : 0;
    if (!(D > 0)) return p;
    const int32_t e = static_cast<int32_t>(std::floor(std::log10(D * 1.000001)));
    const double S = e == 0 ? 1.0 : std::pow(10.0, e);
    int32_t k = static_cast<int32_t>(D / S + 0.001);
    if (!(Q >= 1.0E-20f)) {
        if (k == 3) k = 4;
        if (k > 5) k = 5;
    }
    const double Q1 = k * S;
    p.S = S;
    p.k = k;

    // First and last level, counted in units of S so that they stay exact.
    int64_t units = static_cast<int64_t>(std::floor(AM / Q1)) * k;
    while (units * S <= AM)
        units += k;
    while ((units - k) * S > AM)
        units -= k;
    p.F = units * S;
    double step = (R / 10.0 > 2 * Q1) ? R / 10.0 : Q1;
    w.working_interval = static_cast<float>(step);
    double T = Q1 * std::trunc(AX / Q1);
    if (T >= AX) T -= step;
    const double count = std::trunc((T - p.F) / (step + 0.5)) + 1;
    // The log names the interval the levels are drawn at.
    runlog::line(ListLine(" CTOUR PLOT")
                 << call << " MN/MX/CINT=" << AM << AX << (Qr > 0 ? Qr : static_cast<float>(step)));
    if (count > w.NMAX || count < 0) {
        WTVLMLN(0, " CONTOUR: PLOT NOT DONE DUE TO SPEC ERROR");
        outcome::failure("CONTOUR: PLOT NOT DONE DUE TO SPEC ERROR - NOTHING CONTOURED");
        if (MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1) TWAIT(-1);
        return p;
    }
    p.count = static_cast<int32_t>(count);

    // Step and start.
    if (Qr > 0) {
        step = Qr;
        w.working_interval = Qr;
    }
    p.interval = static_cast<float>(step);
    const LevelStart start = level_start(p.F, step, R);
    const double X = start.X, V0 = start.V0, Y = start.Y;
    p.X = X;
    p.V0 = V0;
    p.Y = Y;
    p.ok = true;
    // An interval asked for and not drawn is said, on screen and in the
    // title: the picture must not claim what it does not show. A field that
    // spans 10 or more steps from line to line by a whole number.
    const auto drawn = static_cast<float>(drawn_interval(p));
    if (asked >= 1.0E-20f && std::fabs(drawn - asked) > 1.0e-6f * asked) {
        w.interval_drawn_instead = drawn;
        const std::string told =
            "CONTOUR INTERVAL " + number_text(asked) +
            (std::fabs(p.interval - asked) > 1.0e-6f * asked
                 ? " GIVES TOO MANY LINES - EVERY "
                 : " IS NO WHOLE NUMBER, AND A FIELD SPANNING 10 OR MORE IS CONTOURED AT WHOLE "
                   "NUMBERS - EVERY ") +
            number_text(drawn) + " DRAWN";
        runlog::line(told);
        outcome::notice(told);
    }
    return p;
}

double drawn_interval(const ContourPlan& plan) {
    return plan.R < 10 ? plan.interval : plan.X;
}

std::string number_text(float v) {
    // A whole number as written; any other in the program's capitals
    // ("1E-06", not "1e-06").
    if (std::isfinite(v) && std::fabs(v) < 1.0e10f && v == std::trunc(v))
        return std::to_string(static_cast<long long>(v));
    std::ostringstream s;
    s << std::uppercase << v;
    return s.str();
}

std::vector<ContourLevel> contour_levels(const ContourPlan& p) {
    std::vector<ContourLevel> out;
    if (!p.ok) return out;
    const float lo = PNLBLK.contour_low, hi = PNLBLK.contour_high;
    const int32_t word = WINBLK.label_scaling;
    const int32_t tens = (std::abs(word) / 10) % 10;
    const double modulus = tens >= 1 ? std::pow(10.0, tens) : 0;
    const bool single = MSCBLK.single_contour;
    double V = p.V0;
    // Whole-number labels of a step that is no whole number of them (0.5
    // on a field spanning 5) would read alike on neighbouring lines (0, 1,
    // 1): they count in tenths, hundredths ... of the value instead, as
    // many as the step the lines are drawn at needs (a field spanning 10
    // or more steps by whole numbers, whatever was asked), and the title
    // says the power they leave out. A field spanning less than 1 counts
    // in units of its interval's power of ten (5 for 0.05), or of a tenth
    // of it where the step asked for needs one (0.025).
    const bool whole = p.R >= 5 || MSCBLK.whole_labels == 1;
    double unit = p.R < 1 ? 1 / p.S : whole ? p.Y : 10 * p.Y;
    const double drawn = drawn_interval(p);
    if (MSCBLK.whole_labels != 1 || p.R < 1)
        for (int32_t more = 0; more < 3; ++more) {
            const double n = drawn * unit;
            if (std::fabs(n - std::round(n)) <= 1.0e-3 * std::max(1.0, n)) break;
            unit *= 10;
        }
    // Far more passes than any level count that passes the checks.
    for (int32_t pass = 0; pass < 100000; ++pass) {
        V += p.X;
        // The level's value in label units, rounded: the levels stand a
        // thousandth of a step above their values, which a cut would take
        // a unit off every value below zero.
        double L = std::round(V * unit);
        if (single) V = L = MSCBLK.single_value;
        if (V >= p.AX) break;
        if (L + 1 < lo) {
            if (single) break;
            continue;
        }
        if (L - 1 > hi) break;
        while (L > 40000)
            L = std::trunc(L / 10);

        double shown = L;
        if (word >= 10 && word <= 99 && modulus > 0.001) {
            shown = with_sign_mod(L, modulus);
        } else if ((word >= 100 && shown < 0) || (word <= -100 && word != -9900 && shown > 0)) {
            const int32_t e = word / 100;
            shown = V * (std::abs(e) >= 21 ? p.S : std::pow(10.0, e));
            if (modulus > 0) shown = with_sign_mod(shown, modulus);
        } else if (word >= 1 && word <= 9) {
            for (int32_t i = 0; i < 10 && digits_of(shown) > word; ++i)
                shown = std::trunc(shown / 10);
        }
        if (shown < lo) {
            if (single) break;
            continue;
        }
        if (shown > hi) break;
        ContourLevel lv;
        lv.V = V;
        lv.L = L;
        lv.shown = shown;
        lv.signs = digits_of(shown) - 1 + (shown < 0 ? 1 : 0);
        out.push_back(lv);
        if (single) break;
    }
    return out;
}

int32_t left_out_power(const std::vector<ContourLevel>& levels) {
    if (WINBLK.label_scaling != 0) return 0; // the user's own scaling
    for (const ContourLevel& lv : levels)
        if (lv.shown != 0 && lv.V != 0)
            return static_cast<int32_t>(std::lround(std::log10(std::fabs(lv.V / lv.shown))));
    return 0;
}

} // namespace nimbo
