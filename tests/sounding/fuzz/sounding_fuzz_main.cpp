// A bounded, reproducible fuzz run of the sounding target without
// libFuzzer: seeds are the shared test soundings and small hand-made ones
// (each layout of the reader, levels of one height, a level of no number);
// besides the byte mutations, numbers are replaced by texts the reader must
// refuse or the analysis must survive.
//   sounding_fuzz_run [--seconds N] [--seed S] [--write-seeds DIR] [FILE|DIR ...]
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "gempak/fuzz/fuzz_driver.h"

namespace fs = std::filesystem;
using nimbo::fuzz::Bytes;

namespace {

Bytes text(std::string_view t) {
    return Bytes(t.begin(), t.end());
}

std::vector<Bytes> hand_made() {
    return {
        // The comma table, a level repeated at one height.
        text("PRES,HGHT,TEMP,DWPT,WDIR,WSPD\n1000,100,25,20,180,10\n850,1500,15,10,200,20\n"
             "700,3000,5,-5,220,30\n600,3000,-2,-10,230,35\n500,5700,-15,-25,240,40\n"),
        // The six-column table and the three-column profile.
        text("# p z t td dir spd\n959 345 22.2 19 160 18\n850 1397 17 12.5 195 38\n"
             "700 3100 6 -2 230 40\n500 5800 -12 -30 250 50\n300 9400 -40 -55 260 70\n"),
        text("1000 30 20\n900 22 15\n800 14 5\n700 6 -5\n500 -12 -30\n"),
        // The fixed-column listing.
        text("   PRES   HGHT   TEMP   DWPT   RELH   MIXR   DRCT   SKNT\n"
             " 1000.0    110   24.0   20.0     79   15.1    180     10\n"
             "  850.0   1500   16.0   11.0     72   10.0    210     25\n"
             "  500.0   5800  -12.0  -28.0     25    0.6    250     45\n"),
    };
}

// Replaces one number of the text by a value the reader must refuse or the
// analysis must take: no number, an infinity, beyond single precision, the
// missing value, 0, a negative, or its neighbour's.
void poke_number(Bytes& b, std::mt19937_64& rng) {
    static const std::string_view kValues[] = {"nan",  "-nan", "inf", "1e39", "-9999", "0",
                                               "-0.0", "1e-45", "-1",  "99999", "3000"};
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < b.size(); ++k)
        if ((b[k] >= '0' && b[k] <= '9') && (k == 0 || b[k - 1] == ' ' || b[k - 1] == ','))
            starts.push_back(k);
    if (starts.empty()) return;
    const std::size_t at = starts[nimbo::fuzz::pick(rng, starts.size())];
    std::size_t end = at;
    while (end < b.size() && b[end] != ' ' && b[end] != ',' && b[end] != '\n' && b[end] != '\r')
        ++end;
    const std::string_view v = kValues[nimbo::fuzz::pick(rng, std::size(kValues))];
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(end));
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), v.begin(), v.end());
}

} // namespace

int main(int argc, char** argv) {
    nimbo::fuzz::Run r;
    r.name = "sounding fuzz";
    r.header = 64;
    r.add_file = [](const fs::path& p, std::vector<Bytes>& seeds) {
        std::ifstream in(p, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    r.wanted = [](const fs::path& p) {
        const std::string ext = p.extension().string();
        return ext == ".txt" || ext == ".OAX";
    };
    r.small = [](const Bytes& s) { return s.size() <= 4096; };
    r.extra = poke_number;
    return nimbo::fuzz::run(r, hand_made(), argc, argv);
}
