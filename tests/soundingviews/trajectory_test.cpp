#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kit/recorder.h"
#include "kit/runlog.h"
#include "sections/records.h"
#include "soundingviews/trajectory.h"
#include "support/kit_state.h"

namespace {

using nimbo::follow_parcel;
using nimbo::ParcelWind;
using nimbo::Trajectory;

// A wind the same everywhere.
nimbo::ParcelWindSource uniform(float u, float v) {
    return [u, v](float, float, int32_t) {
        return ParcelWind{ParcelWind::State::ok, u, v, 652.7f, {}};
    };
}

std::vector<int32_t> labels(const Trajectory& t) {
    std::vector<int32_t> out;
    for (const auto& s : t.steps)
        if (s.head) out.push_back(s.label_hour);
    return out;
}

TEST(TrajectorySteps, UniformWindStepsAndIntervals) {
    struct Case {
        float u, v;
        int32_t step;
        std::size_t steps;
        float dlat, dlon; // per step; longitude positive west
    };
    const Case cases[] = {
        {10, 0, 10, 54, 0, -0.054f}, // 18 sub-steps in each of three intervals
        {0, 10, 10, 54, 0.054f, 0},  // northward
        {10, 0, 60, 9, 0, -0.324f},  // an isentropic level's hour steps
    };
    for (const Case& c : cases) {
        const Trajectory t = follow_parcel({0, 3, 6}, 1, c.step, 0, 20, uniform(c.u, c.v));
        ASSERT_EQ(t.steps.size(), c.steps) << c.step;
        EXPECT_TRUE(t.start_marker);
        EXPECT_FALSE(t.stopped);
        float lat = 0, lon = 20;
        for (const auto& s : t.steps) {
            EXPECT_NEAR(s.lat - lat, c.dlat, 2e-5f);
            EXPECT_NEAR(s.lon - lon, c.dlon, 2e-5f);
            lat = s.lat;
            lon = s.lon;
        }
        // Heads after the first sub-step of the first two intervals and at
        // the end of the last one, which runs on by 3 hours.
        const std::size_t per = c.steps / 3;
        std::vector<std::size_t> heads;
        for (std::size_t k = 0; k < t.steps.size(); ++k)
            if (t.steps[k].head) heads.push_back(k);
        EXPECT_EQ(heads, (std::vector<std::size_t>{0, per, c.steps - 1}));
        EXPECT_EQ(labels(t), (std::vector<int32_t>{0, 3, 6}));
        EXPECT_EQ(t.steps.back().hour, 6);
        EXPECT_FLOAT_EQ(t.steps.back().p, 652.7f);
    }
}

TEST(TrajectorySteps, ShearedWindFollowsTheEulerRecurrence) {
    const auto u_of = [](float lat) { return 5 + 2 * lat; };
    const auto wind = [&](float lat, float, int32_t) {
        return ParcelWind{ParcelWind::State::ok, u_of(lat), 3, 0, {}};
    };
    // Hours 0, 2, 3: intervals of 120, 60 and 60 minutes; the last of each
    // interval's steps is whole.
    const Trajectory t = follow_parcel({0, 2, 3}, 1, 10, 30, 90, wind);
    ASSERT_EQ(t.steps.size(), 24u);
    float lat = 30, lon = 90;
    for (const auto& s : t.steps) {
        const float dt = 600;
        const float coslat = std::cos(lat * 0.017453292f);
        const float nlat = lat + 3 * dt / 111111.0f;
        lon = lon - u_of(lat) * dt / (111111.0f * coslat);
        lat = nlat;
        EXPECT_NEAR(s.lat, lat, 1e-4f);
        EXPECT_NEAR(s.lon, lon, 1e-4f);
    }
    // An interval that is not a whole number of steps ends with the rest.
    const Trajectory odd = follow_parcel({0, 1, 2}, 1, 25, 0, 0, uniform(10, 0));
    ASSERT_EQ(odd.steps.size(), 9u); // 25, 25, 10 minutes three times
    EXPECT_NEAR(odd.steps[2].lon - odd.steps[1].lon, -10 * 600 / 111111.0f, 1e-5f);
    EXPECT_TRUE(odd.steps.back().head);
}

TEST(TrajectorySteps, BackwardRunsAgainstTheWindWithDescendingHours) {
    const Trajectory t = follow_parcel({6, 3, 0}, -1, 10, 0, 20, uniform(10, 0));
    ASSERT_EQ(t.steps.size(), 54u);
    EXPECT_GT(t.steps.back().lon, 20.0f); // against the wind: westward
    EXPECT_NEAR(t.steps.front().lon - 20, 0.054f, 2e-5f);
    EXPECT_EQ(labels(t), (std::vector<int32_t>{6, 3, 0}));
    // The wind kept for the arrowheads is the wind itself (downwind heads).
    EXPECT_FLOAT_EQ(t.steps.front().u, 10);
}

TEST(TrajectorySteps, EqualHoursAndStops) {
    // Equal consecutive hours: that interval is skipped without a label.
    Trajectory t = follow_parcel({0, 3, 3, 6}, 1, 10, 0, 0, uniform(1, 0));
    EXPECT_EQ(labels(t), (std::vector<int32_t>{0, 3, 6}));
    EXPECT_EQ(t.steps.size(), 54u);
    // Equal first two: no start marker; equal last two: no final head.
    t = follow_parcel({0, 0, 3, 6}, 1, 10, 0, 0, uniform(1, 0));
    EXPECT_FALSE(t.start_marker);
    EXPECT_EQ(labels(t), (std::vector<int32_t>{0, 3, 6}));
    t = follow_parcel({0, 3, 3}, 1, 10, 0, 0, uniform(1, 0));
    EXPECT_EQ(labels(t), (std::vector<int32_t>{0}));
    EXPECT_EQ(t.steps.size(), 18u);

    // The parcel leaving the grid or meeting a missing wind stops the path
    // after the last good step, without the final head.
    for (const auto state : {ParcelWind::State::off_grid, ParcelWind::State::missing}) {
        int calls = 0;
        const auto wind = [&](float, float, int32_t) {
            ParcelWind w{ParcelWind::State::ok, 10, 0, 0, {}};
            if (++calls > 40) {
                w.state = state;
                if (state == ParcelWind::State::missing) w.why = "UGRD MISSING";
            }
            return w;
        };
        t = follow_parcel({0, 3, 6}, 1, 10, 0, 0, wind);
        EXPECT_TRUE(t.stopped);
        EXPECT_EQ(t.steps.size(), 40u);
        EXPECT_EQ(labels(t), (std::vector<int32_t>{0, 3}));
        EXPECT_EQ(t.why.empty(), state == ParcelWind::State::off_grid);
    }
}

TEST(TrajectorySteps, ArrowheadsAlongTheWindAndTheirLabels) {
    struct Case {
        float u, v;
        nimbo::Arrowhead head; // right arm end, tip, left arm end
    };
    const Case cases[] = {
        // Tip 12.99 ahead, arms of 20 turned 150 degrees right and left.
        {10, 0, {{-4, 13, -4}, {-10, 0, 10}}},  // east: the right arm below
        {0, -5, {{-10, 0, 10}, {4, -13, 4}}},   // south
        {0, 0, {{10, 0, -10}, {-4, 13, -4}}},   // calm: north
        {-3, -3, {{-4, -9, 10}, {10, -9, -4}}}, // south-west
    };
    for (const Case& c : cases) {
        const nimbo::Arrowhead h = nimbo::arrowhead_at(100, 200, c.u, c.v);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(h.x[k] - 100, c.head.x[k]) << c.u << " " << c.v << " " << k;
            EXPECT_EQ(h.y[k] - 200, c.head.y[k]) << c.u << " " << c.v << " " << k;
        }
    }
    nimbo::TrajectoryStep s;
    s.label_hour = 12;
    s.p = 652.9f;
    const auto on_level = nimbo::head_labels(s, false, nimbo::C4(" 850"));
    EXPECT_EQ(on_level.hour, "12");
    EXPECT_EQ(on_level.level, "850");
    EXPECT_EQ(nimbo::head_labels(s, true, nimbo::C4("I310")).level, "652");
}

class TrajectoryHours : public nimbo::testing::KitTest {};

TEST_F(TrajectoryHours, HourListAndItsFailures) {
    struct Case {
        const char* records; // nullptr: no file
        const char* message; // empty: read
        bool row;            // the message is in text row 2 too
    };
    const std::string read_error = " ****ERROR READING PARMETERS FROM CURRTIM.DSP";
    const Case cases[] = {
        {"   0   3   6  12", "", false},
        {"   0   3", "NOT ENOUGH TIMES TO PLOT TRAJECTORY", true},
        {"   0????   6", read_error.c_str(), false},
        {"   0   3   6  1", read_error.c_str(), false}, // a short last record
        {nullptr, read_error.c_str(), false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(folder_.path() / "CURRTIM.DSP");
        if (c.records) folder_.write("CURRTIM.DSP", c.records);
        nimbo::runlog::clear_captured();
        nimbo::Recorder rec;
        nimbo::C90 message("untouched");
        const auto hours = nimbo::read_trajectory_hours(message);
        const std::string what = c.records ? c.records : "(none)";
        if (!*c.message) {
            ASSERT_TRUE(hours) << what;
            EXPECT_EQ(*hours, (std::vector<int32_t>{0, 3, 6, 12}));
            EXPECT_EQ(nimbo::FHRBLK.NTIM, 4);
            continue;
        }
        EXPECT_FALSE(hours) << what;
        EXPECT_EQ(message, c.message) << what;
        const auto& log = nimbo::runlog::captured();
        EXPECT_NE(std::find(log.begin(), log.end(), c.message), log.end()) << what;
        bool drawn = false;
        for (const auto& call : rec.named("IGrCharOut"))
            drawn |= call.text.find(c.message) != std::string::npos;
        EXPECT_EQ(drawn, c.row) << what;
    }
}

} // namespace
