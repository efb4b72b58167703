// R: the SDF file read as records of bytes with readBin, each field cut
// from them by position and turned into its R type.
#include <algorithm>

#include "programs/reader_program.h"
#include "programs/variable_names.h"

namespace tputil {
namespace {

// An R string: `"` and `\` escaped, a control byte as its octal escape.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // Each byte gets three octal digits, so that a digit after it in the text is not taken into
      // the escape: 0x1F followed by a 7 becomes \0377, which R reads as \037 and then 7.
      const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
                            static_cast<char>('0' + (byte & 7)), '\0'};
      quoted += octal;
      continue;
    }
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Items of a vector, a few to a line.
std::string Vector(const std::vector<std::string>& items) {
  std::string text = "c(";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i % 8 == 0 ? ",\n      " : ", ";
    text += items[i];
  }
  return text + ")";
}

// The records are read as bytes of a fixed length, a block at a time, so
// that no byte inside a field (a line end, a NUL, 0x1F) can move the fields
// after it; each field of a block is a matrix of bytes, a column a record.
constexpr const char* kReadRecords = R"(  nul <- as.raw(0)
  blank <- charToRaw(" ")
  # A field's values as strings of its bytes, without the NULs (an R
  # string cannot hold them): each record's bytes ended by a NUL, read back.
  strings <- function(b) {
    if (ncol(b) == 0) return(character(0))
    ended <- rbind(b, nul)
    if (any(b == nul)) ended <- ended[rbind(b != nul, TRUE)]
    readBin(as.vector(ended), "character", ncol(b))
  }
  # Each distinct value turned once: fields repeat their values.
  each_distinct <- function(x, turn) {
    distinct <- unique(x)
    turn(distinct)[match(x, distinct)]
  }
  number_pattern <- "^ *[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)? *$"
  read <- list(
    text = function(b) {
      # Text of ASCII bytes only reads the same in every code page.
      ascii <- !any(b > as.raw(127))
      each_distinct(strings(b), function(x) {
        if (!ascii) x <- iconv(x, code_page, "UTF-8", sub = "\uFFFD")
        sub(" +$", "", x, perl = TRUE)
      })
    },
    number = function(b) {
      # NULs that only blanks and NULs follow are padding; any other NUL
      # makes the value NA.
      bad <- logical(ncol(b))
      if (any(b == nul)) {
        padding <- !bad
        for (i in rev(seq_len(nrow(b)))) {
          zero <- b[i, ] == nul
          bad <- bad | (zero & !padding)
          padding <- padding & (zero | b[i, ] == blank)
        }
        b[b == nul] <- blank
      }
      # as.numeric alone would also take "1e", "0x1A" and "Inf".
      x <- each_distinct(strings(b), function(x) {
        value <- rep(NA_real_, length(x))
        number <- grepl(number_pattern, x, perl = TRUE)
        value[number] <- as.numeric(x[number])
        value[!is.finite(value)] <- NA
        value
      })
      x[bad] <- NA
      x
    },
    date = function(b) {
      each_distinct(strings(b), function(x) {
        x[!grepl("^[0-9]{8}$", x, perl = TRUE)] <- NA
        x <- as.Date(x, format = "%Y%m%d")
        # The days before the calendar of today's dates began, on 15
        # October 1582, are taken as missing, as in the other packages.
        x[x < as.Date("1582-10-15")] <- NA
        x
      })
    },
    logical = function(b) {
      x <- rep(NA, ncol(b))
      x[b %in% charToRaw("TtYy")] <- TRUE
      x[b %in% charToRaw("FfNn")] <- FALSE
      x
    })
  count <- file.size(sdf) %/% record_size
)";

// The records of one block, as R writes it: 16 MiB of them, at least one.
constexpr const char* kBlockRecords = "  block <- max(1, 2^24 %/% record_size)\n";

// Each pass takes n records as a matrix whose rows are byte positions, and cuts field j out by its
// rows: start 9 and width 3 give rows 9 to 11. drop = FALSE keeps a field of one byte a matrix,
// which the readers' ncol calls need. The end is tested after the work, so a file of no records
// still passes once and gives each column its type with no values. The parts of a column are
// joined once, after the last block.
constexpr const char* kReadBlocks = R"(  con <- file(sdf, "rb")
  on.exit(close(con))
  parts <- list()
  done <- 0
  repeat {
    n <- min(block, count - done)
    m <- matrix(readBin(con, "raw", n * record_size), nrow = record_size, ncol = n)
    parts[[length(parts) + 1]] <- lapply(seq_along(starts), function(j) {
      read[[kinds[j]]](m[starts[j]:(starts[j] + widths[j] - 1), , drop = FALSE])
    })
    done <- done + n
    if (done >= count) break
  }
  data <- lapply(seq_along(starts), function(j) do.call(c, lapply(parts, `[[`, j)))
  structure(data, names = names, class = "data.frame", row.names = .set_row_names(as.integer(count)))
)";

}  // namespace

std::string RProgram(const ReaderSource& source) {
  const FieldTable& fields = *source.fields;
  // Names are made for all the fields, the skipped ones too, so that index i means the same field
  // in all_names and in fields.
  const std::vector<std::string> all_names = VariableNames(FieldNames(fields), Naming::kR);
  const std::string frame = DataSetName(source.baseName, Naming::kR);
  std::string text = HeaderComment(source, "#");
  text += "# Sourced, it leaves the data frame " + frame + "; run with Rscript, it also shows\n";
  text += "# str() of it. Numbers, dates and logicals that do not read as such are NA.\n";

  // Element j of all four lists belongs to the same field, since a field that is read adds one
  // item to each; the R code indexes them by the same j.
  std::vector<std::string> starts;
  std::vector<std::string> widths;
  std::vector<std::string> kinds;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldEntry& field = fields[i];
    const std::optional<ValueKind> kind = ReadKindOf(field);
    // A field of no width has to stay out: in R, 9:8 counts down, so a width of 0 would pick two
    // bytes rather than none.
    if (!kind) continue;
    if (all_names[i] != field.name) {
      text += "# " + all_names[i] + " is the field " + PrintableText(field.name) + ".\n";
    }
    starts.push_back(std::to_string(field.start));
    widths.push_back(std::to_string(field.width));
    names.push_back(Quoted(all_names[i]));
    // These words are the names of the functions in the R list called read, so the two must change
    // together. A memo has already become text in ReadKindOf, and a date with a time falls to text
    // here.
    kinds.push_back(Quoted(kind == ValueKind::kNumber    ? "number"
                           : kind == ValueKind::kDate    ? "date"
                           : kind == ValueKind::kLogical ? "logical"
                                                         : "text"));
  }
  // With no columns there is nothing to give the data frame its length, so its rows come from
  // recordCount. A negative count would make seq_len fail, and is taken as 0.
  if (names.empty()) {
    text += frame + " <- data.frame(row.names = seq_len(" +
            std::to_string(std::max<std::int64_t>(0, source.recordCount)) + "))\n";
    // At the top level, as under Rscript, sys.nframe() is 0; inside source() it is not, and
    // nothing is shown.
    text += "if (sys.nframe() == 0L) str(" + frame + ")\n";
    return text;
  }

  // local() keeps the helper functions and vectors out of the user's workspace; only the value of
  // its last expression, the data frame, is assigned.
  text += frame + " <- local({\n";
  text += "  sdf <- " + Quoted(source.sdfName) + "\n";
  text += "  code_page <- " + Quoted(source.codePage.name) + "\n";
  // The R code divides the file's size by this and drops the remainder, so bytes after the last
  // whole record are ignored: 37 bytes at 12 a record are 3 records.
  text += "  record_size <- " + std::to_string(SdfRecordLength(fields)) + "\n";
  text += "  starts <- " + Vector(starts) + "\n";
  text += "  widths <- " + Vector(widths) + "\n";
  text += "  kinds <- " + Vector(kinds) + "\n";
  text += "  names <- " + Vector(names) + "\n";
  // The three pieces depend on this order: the readers use the variables set above, the block size
  // needs record_size, and the loop needs the readers, count and block.
  text += kReadRecords;
  text += kBlockRecords;
  text += kReadBlocks;
  text += "})\n";
  text += "if (sys.nframe() == 0L) str(" + frame + ")\n";
  return text;
}

}  // namespace tputil
