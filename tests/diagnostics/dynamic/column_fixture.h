// A column of pressure levels for the column diagnostics without a data
// file: the level list CURRLEV.DSP in the program folder, stored fields in
// memory by name, level and (where a test gives one) hour (the map fields
// at " SFC"), "THTA" through a double of its derivation, and the
// isentropic interpolation as a double that the test fills in. A test can
// have the fields it does not hold read from the open data file.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/format/fixed_text.h"
#include "fields/routes.h"
#include "gridfile/records.h"
#include "support/fixtures.h"

namespace nimbo::testing {

class ColumnTest : public NimboTest {
  protected:
    using Grid = std::vector<float>;

    ColumnTest() {
        auto& r = field_routes();
        r = FieldRoutes::standard();
        r.getit = [this](const C8& name, float* grid, int32_t nx, int32_t ny, C4& level,
                         int16_t hour, FieldStatus& status) {
            fetches_.push_back(name.trimmed() + "@" + level.str() + "@" + std::to_string(hour));
            if (copy_out(name.trimmed(), level, hour, grid, static_cast<std::size_t>(nx) * ny))
                status = kNoFailure;
            else if (file_)
                file_(name, grid, nx, ny, level, hour, status);
            else
                status = kFieldNotFound;
        };
        r.theta = [this](float* grid, int32_t, int32_t nx, int32_t ny, const C4& level,
                         int16_t hour, int32_t, FieldStatus& status) {
            status = copy_out("THTA", level, hour, grid, static_cast<std::size_t>(nx) * ny)
                         ? kNoFailure
                         : kFieldNotFound;
        };
        // The moist potential temperatures held as "THTS" (mode 2) and
        // "THTW" (mode 4) at the request's level and hour.
        r.thetae = [this](float* grid, int32_t nx, int32_t ny, int16_t slot, int16_t mode,
                          FieldStatus& status) {
            const std::size_t n = static_cast<std::size_t>(nx) * ny;
            const char* name = mode == 2 ? "THTS" : mode == 4 ? "THTW" : "THTE";
            status = copy_out(name, SPCBLK.LVL, SPCBLK.IFHR, grid + (slot - 1) * n, n)
                         ? kNoFailure
                         : kFieldNotFound;
        };
    }
    ~ColumnTest() override { field_routes() = FieldRoutes::standard(); }

    // The display grid the map fields are read for.
    void grid(int32_t nx, int32_t ny) {
        nx_ = nx;
        ny_ = ny;
        GRDHDR.nx = nx;
        GRDHDR.ny = ny;
        SUBWIN = {1, nx, 1, ny, 1};
    }
    std::size_t points() const { return static_cast<std::size_t>(nx_) * ny_; }

    void level_list(const std::vector<std::string>& codes) {
        std::string text;
        for (const auto& c : codes)
            text += C4(c).str();
        folder_.write("CURRLEV.DSP", text);
    }

    // A field from a function of the 1-based point, at every hour or at
    // the one given.
    void store(const std::string& name, const std::string& level,
               const std::function<float(int32_t i, int32_t j)>& value, int hour = -1) {
        Grid g(points());
        for (int32_t j = 1; j <= ny_; ++j)
            for (int32_t i = 1; i <= nx_; ++i)
                g[static_cast<std::size_t>((j - 1) * nx_ + i - 1)] = value(i, j);
        fields_[key(name, level, hour)] = std::move(g);
    }
    // A plane of f(x, y), x and y in metres from the first point with `d`
    // metres between points.
    Grid plane(const std::function<double(double x, double y)>& f, double d) const {
        Grid g(points());
        for (int32_t j = 1; j <= ny_; ++j)
            for (int32_t i = 1; i <= nx_; ++i)
                g[static_cast<std::size_t>((j - 1) * nx_ + i - 1)] =
                    static_cast<float>(f((i - 1) * d, (j - 1) * d));
        return g;
    }
    void store(const std::string& name, const std::string& level, float value, int hour = -1) {
        fields_[key(name, level, hour)] = Grid(points(), value);
    }
    // Fields not held here come from the open data file.
    void read_others_from_file() { file_ = FieldRoutes::standard().getit; }
    void remove(const std::string& name, const std::string& level, int hour = -1) {
        fields_.erase(key(name, level, hour));
    }
    Grid& field(const std::string& name, const std::string& level) {
        return fields_.at(key(name, level));
    }

    int32_t nx_ = 0, ny_ = 0;
    std::vector<std::string> fetches_; // "NAME@LEVL@hour" of every stored-field read

  private:
    static std::string key(const std::string& name, const std::string& level, int hour = -1) {
        return name + "@" + C4(level).right_justified().str() +
               (hour < 0 ? "" : "@" + std::to_string(hour));
    }
    bool copy_out(const std::string& name, const C4& level, int hour, float* grid,
                  std::size_t n) const {
        auto it = fields_.find(key(name, level.str(), hour));
        if (it == fields_.end()) it = fields_.find(key(name, level.str()));
        if (it == fields_.end() || it->second.size() < n) return false;
        std::copy_n(it->second.begin(), n, grid);
        return true;
    }
    std::map<std::string, Grid> fields_;
    decltype(FieldRoutes::getit) file_;
};

} // namespace nimbo::testing
