// The grids of made runs on the projections whose north is not true north
// (and a Mercator and a latitude/longitude one beside them), as ecCodes'
// keys set on one of its samples: NCEP's Lambert conformal grid 211 and
// its polar stereographic grid 5, one of each about the south pole, and
// the older regional run's polar grid in GRIB1.
#pragma once

#include <vector>

#include "grib_set_support.h"

namespace nimbo::converters::testing {

// NCEP's grid 211 (GRIB2 sample "GRIB2"): true at 25 N along 265 E.
inline const std::vector<Key> kLambert211 = {{"gridDefinitionTemplateNumber", 30L},
                                             {"shapeOfTheEarth", 6L},
                                             {"Nx", 93L},
                                             {"Ny", 65L},
                                             {"latitudeOfFirstGridPointInDegrees", 12.19},
                                             {"longitudeOfFirstGridPointInDegrees", 226.541},
                                             {"LaDInDegrees", 25.0},
                                             {"LoVInDegrees", 265.0},
                                             {"Latin1InDegrees", 25.0},
                                             {"Latin2InDegrees", 25.0},
                                             {"DxInMetres", 81270.5},
                                             {"DyInMetres", 81270.5},
                                             {"iScansNegatively", 0L},
                                             {"jScansPositively", 1L}};
// Over Australia, the cone's apex at the south pole (sample "GRIB2").
inline const std::vector<Key> kSouthLambert = {{"gridDefinitionTemplateNumber", 30L},
                                               {"shapeOfTheEarth", 6L},
                                               {"Nx", 41L},
                                               {"Ny", 31L},
                                               {"latitudeOfFirstGridPointInDegrees", -36.931023},
                                               {"longitudeOfFirstGridPointInDegrees", 112.905229},
                                               {"LaDInDegrees", -25.0},
                                               {"LoVInDegrees", 135.0},
                                               {"Latin1InDegrees", -25.0},
                                               {"Latin2InDegrees", -25.0},
                                               {"DxInMetres", 100000.0},
                                               {"DyInMetres", 100000.0},
                                               {"projectionCentreFlag", 128L},
                                               {"iScansNegatively", 0L},
                                               {"jScansPositively", 1L}};
// NCEP's grid 5 (GRIB2 sample "polar_stereographic_pl_grib2"): true at 60 N,
// oriented along 255 E.
inline const std::vector<Key> kPolar5 = {{"Nx", 53L},
                                         {"Ny", 57L},
                                         {"latitudeOfFirstGridPointInDegrees", 7.647},
                                         {"longitudeOfFirstGridPointInDegrees", 226.557},
                                         {"orientationOfTheGridInDegrees", 255.0},
                                         {"LaDInDegrees", 60.0},
                                         {"projectionCentreFlag", 0L},
                                         {"DxInMetres", 190500.0},
                                         {"DyInMetres", 190500.0},
                                         {"iScansNegatively", 0L},
                                         {"jScansPositively", 1L}};
// Centred on the south pole (sample "polar_stereographic_pl_grib2").
inline const std::vector<Key> kSouthPolar = {{"Nx", 31L},
                                             {"Ny", 31L},
                                             {"latitudeOfFirstGridPointInDegrees", -33.680866},
                                             {"longitudeOfFirstGridPointInDegrees", 225.0},
                                             {"orientationOfTheGridInDegrees", 0.0},
                                             {"LaDInDegrees", -60.0},
                                             {"projectionCentreFlag", 128L},
                                             {"DxInMetres", 300000.0},
                                             {"DyInMetres", 300000.0},
                                             {"iScansNegatively", 0L},
                                             {"jScansPositively", 1L}};
// An older regional run's polar grid 5 in GRIB1, at 850 hPa (sample
// "polar_stereographic_pl_grib1").
inline const std::vector<Key> kNgm = {{"Nx", 53L},
                                      {"Ny", 57L},
                                      {"latitudeOfFirstGridPointInDegrees", 7.647},
                                      {"longitudeOfFirstGridPointInDegrees", 226.557},
                                      {"orientationOfTheGridInDegrees", 255.0},
                                      {"DxInMetres", 190500L},
                                      {"DyInMetres", 190500L},
                                      {"projectionCentreFlag", 0L},
                                      {"iScansNegatively", 0L},
                                      {"jScansPositively", 1L},
                                      {"centre", 7L},
                                      {"table2Version", 2L},
                                      {"indicatorOfTypeOfLevel", 100L},
                                      {"level", 850L}};
// Sample "GRIB2".
inline const std::vector<Key> kMercator = {{"gridDefinitionTemplateNumber", 10L},
                                           {"shapeOfTheEarth", 6L},
                                           {"Ni", 30L},
                                           {"Nj", 20L},
                                           {"latitudeOfFirstGridPointInDegrees", 10.0},
                                           {"longitudeOfFirstGridPointInDegrees", 260.0},
                                           {"LaDInDegrees", 20.0},
                                           {"latitudeOfLastGridPointInDegrees", 27.156356},
                                           {"longitudeOfLastGridPointInDegrees", 287.753106},
                                           {"orientationOfTheGridInDegrees", 0L},
                                           {"DiInMetres", 100000.0},
                                           {"DjInMetres", 100000.0},
                                           {"iScansNegatively", 0L},
                                           {"jScansPositively", 1L}};
// Over the North Atlantic, 2.5 degrees (sample "GRIB2").
inline const std::vector<Key> kAtlantic = {{"Ni", 24L},
                                           {"Nj", 13L},
                                           {"latitudeOfFirstGridPointInDegrees", 60.0},
                                           {"longitudeOfFirstGridPointInDegrees", 300.0},
                                           {"latitudeOfLastGridPointInDegrees", 30.0},
                                           {"longitudeOfLastGridPointInDegrees", 357.5},
                                           {"iDirectionIncrementInDegrees", 2.5},
                                           {"jDirectionIncrementInDegrees", 2.5}};

} // namespace nimbo::converters::testing
