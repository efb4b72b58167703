/*
 * Looks a code page's name up in a fixed table and gives the encoding name that SasProgram writes
 * into its INFILE statement.
 */
#include "programs/sas_encoding.h"

#include <string_view>

namespace tputil {
namespace {

struct SasName {
  std::string_view page;
  const char* sas;
};

// The first column has to match the name in CodePage exactly, letter case included. Each page
// stands here once, so the order of the rows does not matter.
constexpr SasName kSasNames[] = {
    {"CP437", "pcoem437"},
    {"CP737", "msdos737"},
    {"CP850", "pcoem850"},
    {"CP852", "pcoem852"},
    {"CP857", "pcoem857"},
    {"CP860", "pcoem860"},
    {"CP861", "pcoem861"},
    {"CP863", "pcoem863"},
    {"CP865", "pcoem865"},
    {"CP866", "pcoem866"},
    {"CP874", "pcoem874"},
    {"CP932", "ms-932"},
    {"CP936", "ms-936"},
    {"CP949", "ms-949"},
    {"CP950", "ms-950"},
    {"CP1250", "wlatin2"},
    {"CP1251", "wcyrillic"},
    {"CP1252", "wlatin1"},
    {"CP1253", "wgreek"},
    {"CP1254", "wturkish"},
    {"CP1255", "whebrew"},
    {"CP1256", "warabic"},
    {"CP1257", "wbaltic"},
    {"MACINTOSH", "aroman"},
    {"MAC-CYRILLIC", "acyrillic"},
    {"MAC-CENTRALEUROPE", "aceuro"},
    {"UTF-8", "utf-8"},
    {"ISO-8859-1", "latin1"},
    {"ISO-8859-2", "latin2"},
    {"ISO-8859-5", "cyrillic"},
    {"ISO-8859-7", "greek"},
    {"ISO-8859-9", "latin5"},
    {"ISO-8859-15", "latin9"},
};

}  // namespace

std::string SasEncodingName(const CodePage& page) {
  for (const SasName& name : kSasNames) {
    if (name.page == page.name) return name.sas;
  }
  // A page without a row is not an error here: its name goes into the SAS program unchanged.
  return page.name;
}

}  // namespace tputil
