// The dBase files of other programs the command-line tests run on: text
// that is not ASCII, a float type, 282 fields, records of 1305 bytes, a
// table of no fields, a single record, and a larger mixed table.
#pragma once

#include <string>
#include <vector>

namespace tputil::testing {

inline std::vector<std::string> RealSelection() {
  return {"python3-geopandas-naturalearth_cities.dbf",
          "r-cran-sf-olinda1.dbf",
          "r-cran-maptools-fylk-val.dbf",
          "r-cran-spdata-nyadjwts.dbf",
          "r-cran-rgdal-trin_inca_pl03.dbf",
          "r-cran-sf-storms_xyz.dbf",
          "r-cran-rgdal-point.dbf",
          "r-cran-spdata-boston_tracts.dbf"};
}

}  // namespace tputil::testing
