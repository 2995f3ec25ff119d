// The words of a grid description (Kgds), named. The comments, the log and
// the messages count the words from 1, as the file layouts do ("word 99 is
// the file's version"); the array counts from 0. Each name below is the
// array index of the word its comment gives, so code reads
// kgds[kgds::kVersion], never kgds[98].
//
// Words 1 to 6 and 11 mean the same for every projection; words 7 to 14
// mean what the projection (word 1) makes them, and their names live in the
// type of that projection, read only through its view (below). Words 97 to 100 are this system's
// own, and so are a Mercator grid's words 93 to 96. All angles are thousandths of a degree
// (longitudes east), all lengths metres.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace nimbo::kgds {

using Word = std::size_t;

// The word number (from 1) of an index: for messages and the log.
constexpr int number(Word w) {
    return static_cast<int>(w) + 1;
}

// ---- Every projection ------------------------------------------------------
inline constexpr Word kProjection = 0;  // word 1: 0 lat/lon, 1 Mercator, 3 Lambert, 4 Gaussian,
                                        // 5 polar stereographic (201-203 staggered E grids)
inline constexpr Word kNx = 1;          // word 2: points along a row (65535: rows vary)
inline constexpr Word kNy = 2;          // word 3: rows
inline constexpr Word kLat1 = 3;        // word 4: first point's latitude
inline constexpr Word kLon1 = 4;        // word 5: first point's longitude
inline constexpr Word kResolution = 5;  // word 6: flags: 128 increments given, 64 the earth an
                                        // ellipsoid, 8 wind components along the grid
inline constexpr Word kScanMode = 10;   // word 11: 128 i runs west, 64 j runs north, 32 points
                                        // consecutive along j, 256 staggered
inline constexpr Word kRowLengths = 16; // word 17 on: rows of varying length, one word a row
inline constexpr Word kListPlace = 19;  // word 20: where a list follows the description, 255 none

// ---- This system's own words ----------------------------------------------
inline constexpr Word kFineLength = 96; // word 97: the grid length of word 8 (Lambert, polar) or
                                        // 13 (Mercator) in millimetres, where it is not whole
                                        // metres (0: the whole metres hold)
inline constexpr Word kMapFields = 97;  // word 98: how the file's map fields place its points:
                                        // 1 as they are, 2 navigated (no map fields), 0 older
                                        // converters
inline constexpr Word kVersion = 98;    // word 99: the processed file's version (observation
                                        // files: their sub-kind)
inline constexpr Word kSubKind = 99;    // word 100: the file's sub-kind (WAFS readers 1 and 2)

// ---- The words of one projection ------------------------------------------
// Each projection below is a type holding its words, and each of its words
// is of a type of its own (WordOf): it indexes only a view of a description
// as that projection's (view<latlon>(k)[latlon::kDlat]), never the bare
// array, and it compares only with words of its own projection. So a
// latitude/longitude grid's step cannot be read where a Lambert grid's
// length is meant: view<latlon>(k)[lambert::kDy] does not compile. The
// words every projection shares (above) are plain indices, read from the
// array or any view alike.
template <class Projection> class WordOf {
  public:
    constexpr explicit WordOf(Word index) : index_(index) {}
    // The word's place in the array, for code that walks the words of every
    // projection alike (the checks of a description); a word is read or
    // written through a view.
    constexpr Word index() const { return index_; }
    friend constexpr bool operator==(WordOf, WordOf) = default;

  private:
    Word index_;
};

template <class Projection> constexpr int number(WordOf<Projection> w) {
    return number(w.index());
}

// A view taken of a description whose projection (word 1) is not one the
// view reads: said on stderr, and the program stops there, before a word of
// another projection is read as the view's.
[[noreturn]] void wrong_projection_view(const char* view, int32_t projection);

// A description (an array of words: Kgds, const or not) read as one
// projection's: its words and those of the family it belongs to
// (lambert and polar are conformal), and the words every projection shares.
// The view is taken only of a description of a projection it reads
// (Projection::holds its word 1): set word 1 before taking it.
template <class Projection, class Array> class View {
  public:
    constexpr explicit View(Array& k) : k_(&k) {
        if (!Projection::holds(k[kProjection]))
            wrong_projection_view(Projection::kName, k[kProjection]);
    }
    constexpr decltype(auto) operator[](Word shared) const { return (*k_)[shared]; }
    template <class Of>
    requires std::is_base_of_v<Of, Projection>
    constexpr decltype(auto) operator[](WordOf<Of> w) const { return (*k_)[w.index()]; }

  private:
    Array* k_;
};

template <class Projection, class Array> constexpr View<Projection, Array> view(Array& k) {
    return View<Projection, Array>(k);
}

// ---- Grids given by their first and last points (projections 0, 1, 4) ---
struct ends {
    static constexpr const char* kName = "latitude/longitude, Mercator or Gaussian";
    static constexpr bool holds(int32_t p) { return p == 0 || p == 1 || p == 4; }
    static constexpr WordOf<ends> kLat2{6}; // word 7: last point's latitude
    static constexpr WordOf<ends> kLon2{7}; // word 8: last point's longitude
};

// ---- Latitude/longitude (projection 0) ------------------------------------
struct latlon : ends {
    static constexpr const char* kName = "latitude/longitude";
    static constexpr bool holds(int32_t p) { return p == 0; }
    static constexpr int32_t kCode = 0; // word 1
    static constexpr WordOf<latlon> kDlat{8}; // word 9: latitude increment
    static constexpr WordOf<latlon> kDlon{9}; // word 10: longitude increment
};

// ---- Mercator (projection 1) -----------------------------------------------
struct mercator : ends {
    static constexpr const char* kName = "Mercator";
    static constexpr bool holds(int32_t p) { return p == 1; }
    static constexpr int32_t kCode = 1; // word 1
    static constexpr WordOf<mercator> kTrueLat{8}; // word 9: latitude of true scale
    static constexpr WordOf<mercator> kDx{11};     // word 12: column spacing (m)
    static constexpr WordOf<mercator> kDy{12};     // word 13: row spacing (m), the one the
                                                   // navigation reads
    // This system's own: the first point and the last longitude to
    // millionths of a degree, each read where it rounds to the thousandths
    // of its word 4, 5 or 8, and the radius (m) of the sphere the grid is
    // laid on, read where it is an earth's (0 in files written before: words
    // 4, 5 and 8 and the navigation's sphere hold). A fine grid's points are
    // placed by them within a thousandth of a grid length, where the
    // thousandths of a degree and the navigation's own sphere would move
    // them by tens of metres.
    static constexpr WordOf<mercator> kFineLat1{92}; // word 93: first point's latitude, millionths
    static constexpr WordOf<mercator> kFineLon1{93}; // word 94: first point's longitude, millionths
    static constexpr WordOf<mercator> kFineLon2{94}; // word 95: last point's longitude, millionths
    static constexpr WordOf<mercator> kRadius{95};   // word 96: the sphere's radius (m)
};

// ---- Gaussian (projection 4) -----------------------------------------------
struct gaussian : ends {
    static constexpr const char* kName = "Gaussian";
    static constexpr bool holds(int32_t p) { return p == 4; }
    static constexpr int32_t kCode = 4; // word 1
    static constexpr WordOf<gaussian> kDlon{8};    // word 9: longitude increment
    static constexpr WordOf<gaussian> kCircles{9}; // word 10: latitude circles from a pole to
                                                   // the equator
};

// ---- Lambert conformal (3) and polar stereographic (5) alike ---------------
struct conformal {
    static constexpr const char* kName = "Lambert or polar stereographic";
    static constexpr bool holds(int32_t p) { return p == 3 || p == 5; }
    static constexpr WordOf<conformal> kOrientation{6}; // word 7: orientation longitude
    static constexpr WordOf<conformal> kDx{7};          // word 8: column spacing (m)
    static constexpr WordOf<conformal> kDy{8};          // word 9: row spacing (m)
    static constexpr WordOf<conformal> kPole{9};        // word 10: projection centre: 0 north
                                                        // pole, 128 south
};

struct lambert : conformal {
    static constexpr const char* kName = "Lambert conformal";
    static constexpr bool holds(int32_t p) { return p == 3; }
    static constexpr int32_t kCode = 3; // word 1
    static constexpr WordOf<lambert> kLatin1{11};    // word 12: first tangent latitude
    static constexpr WordOf<lambert> kLatin2{12};    // word 13: second tangent latitude
    static constexpr WordOf<lambert> kSouthPole{13}; // word 14: latitude of the southern pole
};

struct polar : conformal {
    static constexpr const char* kName = "polar stereographic";
    static constexpr bool holds(int32_t p) { return p == 5; }
    static constexpr int32_t kCode = 5; // word 1
};

// ---- Staggered E grids (projections 201 to 203) ----------------------------
struct egrid {
    static constexpr const char* kName = "staggered E";
    static constexpr bool holds(int32_t p) { return p >= 201 && p <= 203; }
    static constexpr WordOf<egrid> kColumns{6}; // word 7: columns of the staggered grid
    static constexpr WordOf<egrid> kRows{7};    // word 8: rows
};

} // namespace nimbo::kgds
