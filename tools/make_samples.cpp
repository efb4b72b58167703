// Writes sample dBase III databases for trying the program out and for
// benchmarks. Every run writes the same bytes: the data comes from a fixed
// pseudo-random sequence, and the header's date of last update is fixed.
//
//   make_samples DIR                   STAFF, CUSTOMER, SURVEY, NOTES (+ .DBT), SALES
//   make_samples --records N --out F   one database of N records of 100 bytes
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: small, fast, and the same sequence on every platform.
class Random {
 public:
  // The seed is the whole starting state. Each database has its own generator with its own seed,
  // so extra draws in one leave the others unchanged.
  explicit Random(std::uint64_t seed) : state_(seed) {}

  // Steps the state by a constant and mixes a copy of it. Unsigned overflow wraps by definition,
  // so no platform differs. Each call uses up one step: adding or removing a draw shifts the
  // values of all later ones.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // From `low` to `high`, both included.
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    // The remainder runs from 0 to high - low: for 1 to 6, a raw 20 gives 1 + 20 % 6 = 3. `high`
    // must not be below `low`; at low - 1 this would divide by zero.
    return low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // Uses one draw whatever the percentage; 0 is never true and 100 always is.
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& items) {
    // Returns a reference into `items`, which must not be empty.
    return items[static_cast<std::size_t>(Between(0, static_cast<std::int64_t>(N) - 1))];
  }

 private:
  std::uint64_t state_;
};

// Days counted from 1970-01-01, for spreading dates over a span.
std::int64_t DayNumber(int year, int month, int day) {
  // Years are counted from 1 March, so January and February belong to the year before and a leap
  // day falls at the very end.
  year -= month <= 2;
  // An era is 400 years, or 146097 days, after which the calendar repeats. Division rounds towards
  // zero, so negative years are shifted first to round down.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  // March is month 0 and February month 11. (153 * m + 2) / 5 gives the days before month m: 0,
  // 31, 61, 92 for March to June.
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 719468 is the distance from 1 March of year 0 to 1970-01-01. That date itself has era 4 and
  // day_of_era 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + day_of_era - 719468;
}

// Writes `value` as `count` digits with leading zeros.
void PutDigits(char* at, std::int64_t value, int count) {
  // Fills from the right and adds no terminating zero. Digits beyond `count` are lost: 12345 in
  // four places becomes 2345. `value` must not be negative.
  for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

// A day number as dBase stores a date: YYYYMMDD.
std::array<char, 8> DateText(std::int64_t days) {
  // Undoes DayNumber step by step, again with years that start on 1 March.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  // Leap days are taken out before dividing by 365. Day 1460, the leap day that ends the first
  // four years, gives (1460 - 1) / 365 = 3 and so stays in year 3.
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // The inverse of the month formula: day_of_year 306 gives 1532 / 153 = 10, which the line for
  // `month` turns into January.
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const std::int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const std::int64_t month = shifted_month + (shifted_month < 10 ? 3 : -9);
  // January and February go back to the calendar year they were moved out of.
  const std::int64_t year = year_of_era + era * 400 + (month <= 2);
  // Left uninitialised, as the three calls below fill all 8 bytes. The year has to fit four
  // digits.
  std::array<char, 8> text;
  PutDigits(text.data(), year, 4);
  PutDigits(text.data() + 4, month, 2);
  PutDigits(text.data() + 6, day, 2);
  return text;
}

// One column of a database. `name` is a bare pointer that the writer reads again for error
// messages, so it must outlive the writer; string literals do.
struct Field {
  const char* name;
  // C for text, N for a number, D for a date, L for a logical value, M for a memo.
  char type;
  int width;
  // The decimals, the point and a minus sign all count towards `width`: N 9 2 holds at most
  // 999999.99.
  int decimals = 0;
};

// Streams one database to disk: the header first (so the record count must
// be known), then the records as they are made, field by field in order.
class DbfWriter {
 public:
  // Writes the complete header, so the caller can go straight on to the first record. Version 3 is
  // a dBase III database without a memo file.
  DbfWriter(const std::filesystem::path& path, std::vector<Field> fields, std::uint32_t recordCount,
            unsigned char version = 3)
      : path_(path.string()), fields_(std::move(fields)), recordCount_(recordCount) {
    out_ = std::fopen(path_.c_str(), "wb");
    if (!out_) throw std::runtime_error("cannot create " + path_);
    // Must come before the first write to the stream. One megabyte holds some ten thousand
    // 100-byte records.
    std::setvbuf(out_, nullptr, _IOFBF, 1 << 20);
    // Starts at 1 for the deletion mark in front of the fields. The loop reads fields_, because
    // the parameter has been moved from.
    std::size_t width = 1;
    for (const Field& field : fields_) width += static_cast<std::size_t>(field.width);
    record_.assign(width, ' ');

    std::string header(32, '\0');
    header[0] = static_cast<char>(version);
    header[1] = 91;  // last updated 1991-11-29
    header[2] = 11;
    header[3] = 29;
    PutLittleEndian(header, 4, recordCount, 4);
    // The header's length: 32 bytes, 32 more for each field and 1 for the closing carriage return.
    // The 11 fields of STAFF give 32 * 12 + 1 = 385.
    PutLittleEndian(header, 8, static_cast<std::uint32_t>(32 * (fields_.size() + 1) + 1), 2);
    PutLittleEndian(header, 10, static_cast<std::uint32_t>(width), 2);
    for (const Field& field : fields_) {
      std::string descriptor(32, '\0');
      // A name of up to 10 characters leaves a zero byte after it and before the type at byte 11.
      std::memcpy(descriptor.data(), field.name, std::strlen(field.name));
      descriptor[11] = field.type;
      descriptor[16] = static_cast<char>(field.width);
      descriptor[17] = static_cast<char>(field.decimals);
      header += descriptor;
    }
    header += '\r';
    Write(header);
  }
  // Closes the file when an exception kept Finish from doing so. No end mark is written and no
  // error is reported here.
  ~DbfWriter() {
    if (out_) std::fclose(out_);
  }
  // A copy would share the FILE pointer, and both would close it.
  DbfWriter(const DbfWriter&) = delete;
  DbfWriter& operator=(const DbfWriter&) = delete;

  // Fills the next field from the left. Longer text is cut without an error, and shorter text
  // keeps the record's spaces behind it: "Elizabeth Robinson" in 15 characters becomes "Elizabeth
  // Robin".
  DbfWriter& Text(std::string_view value) {
    const auto width = static_cast<std::size_t>(NextField().width);
    value = value.substr(0, width);
    std::memcpy(record_.data() + column_, value.data(), value.size());
    column_ += width;
    return *this;
  }
  // `scaled` carries the field's decimals: 123450 in an N 9 2 field is 1234.50.
  DbfWriter& Number(std::int64_t scaled) {
    const Field& field = NextField();
    const int decimals = field.decimals;
    char text[32];
    char* end = text;
    if (scaled < 0) *end++ = '-';
    // Negating after the conversion to unsigned also works for the lowest 64-bit value, whose
    // positive form does not fit a signed one.
    std::uint64_t magnitude = scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i) unit *= 10;
    end = std::to_chars(end, text + sizeof text, magnitude / unit).ptr;
    if (decimals > 0) {
      *end++ = '.';
      char fraction[24];
      // Adding `unit` puts a 1 in front so that leading zeros survive, and the copy skips it:
      // 123405 with two decimals leaves 5, which becomes 105 and then "05".
      char* fraction_end = std::to_chars(fraction, fraction + sizeof fraction, magnitude % unit + unit).ptr;
      end = std::copy(fraction + 1, fraction_end, end);
    }
    const auto width = static_cast<std::size_t>(field.width);
    const auto length = static_cast<std::size_t>(end - text);
    // Cutting, as Text does, would turn the number into a different one.
    if (length > width) throw std::runtime_error(std::string("number too wide for ") + field.name);
    // Numbers are right-aligned; the spaces in front are already there.
    std::memcpy(record_.data() + column_ + width - length, text, length);
    column_ += width;
    return *this;
  }
  // The field should be 8 wide, since Text would cut the date to anything narrower.
  DbfWriter& Date(std::int64_t days) {
    const std::array<char, 8> text = DateText(days);
    return Text(std::string_view(text.data(), text.size()));
  }
  // The view points at the parameter, which is enough because Text copies the byte before it
  // returns.
  DbfWriter& Logical(char value) { return Text(std::string_view(&value, 1)); }
  // Uses up the field but leaves its spaces, which is how dBase shows a missing value.
  DbfWriter& Blank() { return Text(""); }

  // Together with the check in NextField this ensures that a written record has exactly one value
  // for each field. A deleted record is only marked: it stays in the file and in the record count.
  void EndRecord(bool deleted = false) {
    if (field_ != fields_.size()) throw std::runtime_error("record of " + path_ + " not filled");
    record_[0] = deleted ? '*' : ' ';
    Write(record_);
    // Back to spaces, or a short value would show the tail of the one before it.
    record_.assign(record_.size(), ' ');
    field_ = 0;
    // Column 0 is the deletion mark.
    column_ = 1;
    ++written_;
  }

  // Call once, after the last record. The header already states the record count, so a different
  // number written would leave a file that contradicts itself.
  void Finish() {
    if (written_ != recordCount_) throw std::runtime_error("wrong record count in " + path_);
    Write("\x1A");
    // Closing flushes the buffer, so a full disk may first show up here.
    const bool failed = std::fclose(out_) != 0;
    // Cleared before the throw, so that the destructor does not close the file again.
    out_ = nullptr;
    if (failed) throw std::runtime_error("cannot write " + path_);
  }

 private:
  // Low byte first whatever the machine's own order: 385 in two bytes is 81 01 in hexadecimal.
  static void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  // Hands out the fields in order; column_ is moved on by the caller, which knows the width.
  const Field& NextField() {
    if (field_ >= fields_.size()) throw std::runtime_error("too many values for a record of " + path_);
    return fields_[field_++];
  }
  void Write(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) throw std::runtime_error("cannot write " + path_);
  }

  std::string path_;
  std::vector<Field> fields_;
  std::uint32_t recordCount_;
  std::FILE* out_ = nullptr;
  // The record being filled: the deletion mark, then the fields without separators.
  std::string record_;
  // Index of the next field to fill; column_ is the offset of its first byte in record_.
  std::size_t field_ = 0;
  std::size_t column_ = 1;
  std::uint32_t written_ = 0;
};

// A dBase III memo file: 512-byte blocks, block 0 holding the number of the
// next free block; each memo ends with two end-of-file bytes and fills
// whole blocks.
class MemoWriter {
 public:
  static constexpr std::size_t kBlock = 512;

  // The block number the memo field holds.
  std::uint32_t Add(std::string_view text) {
    // bytes_ is a whole number of blocks long between calls, so its length gives the block where
    // this memo starts. The first one gets 512 / 512 = 1.
    const auto block = static_cast<std::uint32_t>(bytes_.size() / kBlock);
    bytes_ += text;
    bytes_ += "\x1A\x1A";
    // Rounds up to whole blocks. A first memo of 600 characters ends at 512 + 602 = 1114, which
    // grows to 1536, so the next memo starts at block 3.
    bytes_.resize((bytes_.size() + kBlock - 1) / kBlock * kBlock, '\0');
    return block;
  }

  void WriteTo(const std::filesystem::path& path) {
    // The next free block is known only after the last Add, so block 0 is completed here.
    const auto next = static_cast<std::uint32_t>(bytes_.size() / kBlock);
    for (int i = 0; i < 4; ++i) bytes_[static_cast<std::size_t>(i)] = static_cast<char>((next >> (8 * i)) & 0xFF);
    std::FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out) throw std::runtime_error("cannot create " + path.string());
    const bool written = std::fwrite(bytes_.data(), 1, bytes_.size(), out) == bytes_.size();
    // fclose stands first so that the file is closed even when the write failed.
    if (std::fclose(out) != 0 || !written) throw std::runtime_error("cannot write " + path.string());
  }

 private:
  // Starts with block 0 already in place, so no memo gets number 0.
  std::string bytes_ = std::string(kBlock, '\0');
};

// Pick depends on the size and order of these lists, so adding or moving an entry changes the
// files written.
const std::array<const char*, 32> kFirstNames = {
    "John",   "Mary",   "Peter", "Susan",  "David",  "Linda",  "James",    "Karen", "Robert", "Helen",  "Michael",
    "Anne",   "William", "Margaret", "Richard", "Elizabeth", "Thomas", "Patricia", "George", "Jean", "Alan",
    "Barbara", "Keith", "Carol", "Brian", "Janet", "Colin", "Sheila", "Graham", "Dorothy", "Neil", "Joyce"};
const std::array<const char*, 32> kSurnames = {
    "Smith",  "Jones",   "Taylor", "Brown",  "Williams", "Wilson", "Johnson", "Davies", "Robinson", "Wright", "Thompson",
    "Evans",  "Walker",  "White",  "Roberts", "Green",   "Hall",   "Wood",    "Jackson", "Clarke",  "Patel",  "Harris",
    "Lewis",  "Martin",  "Cooper", "Hughes", "Edwards", "Turner", "Hill",    "Moore",  "Okafor",   "Kowalski"};
const std::array<const char*, 30> kTowns = {
    "Aldershot", "Bedford",   "Cheltenham", "Doncaster", "Exeter",  "Falkirk",  "Gloucester", "Harrogate",
    "Ipswich",   "Kendal",    "Lincoln",    "Maidstone", "Northampton", "Oxford", "Preston",  "Reading",
    "Salisbury", "Taunton",   "Uxbridge",   "Wakefield", "Worcester", "York",   "Swindon",  "Carlisle",
    "Dundee",    "Inverness", "Bangor",     "Truro",     "Durham",  "Hereford"};
const std::array<const char*, 12> kStreets = {"High",   "Station", "Church", "Mill",  "Park",   "Victoria",
                                              "Queens", "North",   "Manor",  "Grove", "Spring", "Chapel"};
const std::array<const char*, 8> kStreetKinds = {"Road", "Street", "Lane", "Avenue", "Close", "Way", "Gardens", "Crescent"};

std::string PersonName(Random& random) {
  return std::string(random.Pick(kFirstNames)) + " " + random.Pick(kSurnames);
}

// Built as text, digit by digit, so leading zeros are kept.
std::string Digits(Random& random, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random.Between(0, 9));
  return text;
}

char Letter(Random& random) { return static_cast<char>('A' + random.Between(0, 25)); }

// Values are matched to fields by position alone, so the chained calls must follow the order of
// the field list. The same holds for the other databases.
void WriteStaff(const std::filesystem::path& dir) {
  const std::array<const char*, 8> departments = {"ACCOUNTS", "SALES",    "STORES", "TRANSPORT",
                                                  "PERSONNEL", "WORKSHOP", "OFFICE", "RESEARCH"};
  const std::array<const char*, 12> titles = {"Clerk",    "Senior Clerk", "Sales Assistant", "Storeman",
                                              "Driver",   "Fitter",       "Supervisor",      "Manager",
                                              "Secretary", "Typist",      "Accountant",      "Lab Technician"};
  constexpr std::uint32_t kCount = 120;
  Random random(1);
  DbfWriter staff(dir / "STAFF.DBF",
                  {{"EMPNO", 'N', 5},
                   {"SURNAME", 'C', 15},
                   {"FIRSTNAME", 'C', 12},
                   {"DEPT", 'C', 10},
                   {"TITLE", 'C', 18},
                   {"HIRED", 'D', 8},
                   {"SALARY", 'N', 9, 2},
                   {"HOURS", 'N', 5, 1},
                   {"FULLTIME", 'L', 1},
                   {"PENSION", 'L', 1},
                   {"TOWN", 'C', 15}},
                  kCount);
  for (std::uint32_t n = 1; n <= kCount; ++n) {
    // Drawn ahead of the record because two fields depend on it: full-time staff have T and 37.5
    // hours, the others F and 8.0 to 30.5 hours.
    const bool full_time = random.Chance(80);
    // Employee numbers go up in sevens from 1007 to 1840, so they are unique but have gaps.
    // Salaries are in hundredths, from 4800.00 to 26000.75. PENSION is '?', not known, for about
    // one in ten.
    staff.Number(1000 + n * 7)
        .Text(random.Pick(kSurnames))
        .Text(random.Pick(kFirstNames))
        .Text(random.Pick(departments))
        .Text(random.Pick(titles))
        .Date(random.Between(DayNumber(1962, 1, 1), DayNumber(1991, 10, 31)))
        .Number(random.Between(480, 2600) * 1000 + random.Between(0, 3) * 25)
        .Number(full_time ? 375 : random.Between(8, 30) * 10 + 5 * random.Between(0, 1))
        .Logical(full_time ? 'T' : 'F')
        .Logical(random.Chance(10) ? '?' : random.Chance(70) ? 'T' : 'F')
        .Text(random.Pick(kTowns));
    staff.EndRecord();
  }
  staff.Finish();
}

void WriteCustomers(const std::filesystem::path& dir) {
  const std::array<const char*, 4> titles = {"Mr", "Mrs", "Ms", "Dr"};
  const std::array<const char*, 6> firms = {" Ltd", " & Sons", " Brothers", " Garage", " Builders", " Stores"};
  constexpr std::uint32_t kCount = 500;
  Random random(2);
  DbfWriter customers(dir / "CUSTOMER.DBF",
                      {{"CUSTNO", 'C', 6},
                       {"NAME", 'C', 25},
                       {"STREET", 'C', 25},
                       {"TOWN", 'C', 15},
                       {"POSTCODE", 'C', 8},
                       {"PHONE", 'C', 13},
                       {"SINCE", 'D', 8},
                       {"CREDIT", 'N', 8, 2},
                       {"BALANCE", 'N', 10, 2},
                       {"ACTIVE", 'L', 1}},
                      kCount);
  for (std::uint32_t n = 1; n <= kCount; ++n) {
    // Either a person, as in "Mr J. Smith", or a firm, as in "Smith & Sons".
    const std::string name = random.Chance(55)
                                 ? std::string(random.Pick(titles)) + " " + Letter(random) + ". " + random.Pick(kSurnames)
                                 : std::string(random.Pick(kSurnames)) + random.Pick(firms);
    const std::string street = std::to_string(random.Between(1, 240)) + " " + random.Pick(kStreets) + " " +
                               random.Pick(kStreetKinds);
    // Two letters, one or two digits, a space, a digit and two letters: at most 8 characters, the
    // width of the field. The braces matter, as parentheses would read the first letter as a
    // repeat count.
    const std::string postcode = std::string{Letter(random), Letter(random)} + Digits(random, 1 + random.Between(0, 1)) +
                                 " " + Digits(random, 1) + Letter(random) + Letter(random);
    // From 250.00 to 10000.00 in steps of 250.00; the largest just fits N 8 2. The balance below
    // runs from a tenth of this in debit to the full amount.
    const std::int64_t credit = random.Between(1, 40) * 25000;
    // C10001 to C10500. WriteSales draws its customer numbers from the same range, so change the
    // two together.
    customers.Text("C" + std::to_string(10000 + n))
        .Text(name)
        .Text(street)
        .Text(random.Pick(kTowns))
        .Text(postcode)
        .Text("0" + Digits(random, 4) + " " + Digits(random, 6))
        .Date(random.Between(DayNumber(1978, 1, 1), DayNumber(1991, 11, 28)))
        .Number(credit)
        .Number(random.Between(-credit / 10, credit))
        .Logical(random.Chance(85) ? 'T' : 'F');
    // About 8 in 100 are marked as deleted, so a sale can refer to a deleted customer.
    customers.EndRecord(random.Chance(8));
  }
  customers.Finish();
}

void WriteSurvey(const std::filesystem::path& dir) {
  std::vector<Field> fields = {{"RESPID", 'N', 6}, {"AGE", 'N', 3}, {"SEX", 'C', 1}, {"TOWN", 'C', 15}, {"INTERVIEW", 'D', 8}};
  const std::array<const char*, 24> questions = {"Q01", "Q02", "Q03", "Q04", "Q05", "Q06", "Q07", "Q08",
                                                        "Q09", "Q10", "Q11", "Q12", "Q13", "Q14", "Q15", "Q16",
                                                        "Q17", "Q18", "Q19", "Q20", "Q21", "Q22", "Q23", "Q24"};
  // The answers to these are written by a loop of the same length, between INTERVIEW and SCORE.
  for (const char* question : questions) fields.push_back({question, 'N', 1});
  fields.push_back({"SCORE", 'N', 5, 2});
  constexpr std::uint32_t kCount = 400;
  Random random(3);
  DbfWriter survey(dir / "SURVEY.DBF", fields, kCount);
  for (std::uint32_t n = 1; n <= kCount; ++n) {
    survey.Number(n)
        .Number(random.Between(16, 89))
        .Text(random.Chance(52) ? "F" : "M")
        .Text(random.Pick(kTowns))
        .Date(random.Between(DayNumber(1991, 3, 4), DayNumber(1991, 6, 28)));
    // Answers on a scale of 1 to 5, leaning to the middle; a few are left unanswered.
    int answered = 0;
    // Both counters leave out blank answers, so these do not pull the score down.
    int total = 0;
    for (std::size_t q = 0; q < questions.size(); ++q) {
      if (random.Chance(6)) {
        survey.Blank();
        continue;
      }
      // The mean of two draws, with halves rounded up: 2 and 3 give 6 / 2 = 3. The result stays
      // within 1 to 5, and the ends are rarer than the middle.
      const auto answer = static_cast<int>((random.Between(1, 5) + random.Between(1, 5) + 1) / 2);
      survey.Number(answer);
      ++answered;
      total += answer;
    }
    // With no answers there is no mean, and the division below would be by zero.
    if (answered == 0) {
      survey.Blank();
    } else {
      // The mean in hundredths, rounded to the nearest: 70 from 22 answers gives (7000 + 11) / 22
      // = 318, stored as 3.18.
      survey.Number((total * 100 + answered / 2) / answered);
    }
    survey.EndRecord();
  }
  survey.Finish();
}

void WriteNotes(const std::filesystem::path& dir) {
  const std::array<const char*, 10> subjects = {"Boiler service",   "Staff rota",         "Stock check",
                                                "Van MOT due",      "Customer complaint", "Price list changes",
                                                "Office move",      "Fire drill",         "Year-end accounts",
                                                "New telephone system"};
  const std::array<const char*, 12> sentences = {
      "Please see the attached figures before the meeting.",
      "The engineer will call on Tuesday morning.",
      "All departments to return their sheets by Friday.",
      "Keys are with the caretaker until further notice.",
      "Quotes received from three suppliers; the cheapest is not the best.",
      "Invoices for the last quarter are still outstanding.",
      "Remember to back up the accounts disks every evening.",
      "The customer has been offered a credit note.",
      "Overtime must be agreed in advance with the supervisor.",
      "Minutes of the last meeting are in the blue folder.",
      "Delivery was two days late and one box was damaged.",
      "Parking at the rear will be closed for resurfacing."};
  constexpr std::uint32_t kCount = 60;
  Random random(4);
  MemoWriter memos;
  // Version 131 (hexadecimal 83) tells dBase that a memo file belongs to this database. Memos
  // gather in memory while the records go to disk.
  DbfWriter notes(dir / "NOTES.DBF",
                  {{"NOTEID", 'N', 4},
                   {"SUBJECT", 'C', 30},
                   {"AUTHOR", 'C', 15},
                   {"WRITTEN", 'D', 8},
                   {"URGENT", 'L', 1},
                   {"TEXT", 'M', 10}},
                  kCount, 131);
  for (std::uint32_t n = 1; n <= kCount; ++n) {
    notes.Number(n)
        .Text(random.Pick(subjects))
        .Text(PersonName(random))
        .Date(random.Between(DayNumber(1990, 1, 2), DayNumber(1991, 11, 28)))
        .Logical(random.Chance(20) ? 'T' : 'F');
    // A memo field holds its first block's number, right-aligned like a
    // number; a record without a memo leaves it blank.
    if (random.Chance(15)) {
      notes.Blank();
    } else {
      std::string text;
      // Long memos span several blocks.
      const std::int64_t lines = random.Chance(10) ? random.Between(12, 30) : random.Between(1, 5);
      // Each sentence ends in CR LF, the line end of DOS text.
      for (std::int64_t i = 0; i < lines; ++i) text += std::string(random.Pick(sentences)) + "\r\n";
      const std::string block = std::to_string(memos.Add(text));
      // Text aligns to the left, so the spaces are added by hand. A 32-bit number has at most 10
      // digits, so the subtraction cannot go below zero.
      notes.Text(std::string(10 - block.size(), ' ') + block);
    }
    notes.EndRecord();
  }
  notes.Finish();
  // Same base name as the database, which is how dBase finds the memo file.
  memos.WriteTo(dir / "NOTES.DBT");
}

// 100-byte sales rows, in invoice order with dates that advance with them.
void WriteSales(const std::filesystem::path& path, std::uint32_t count) {
  const std::array<const char*, 7> regions = {"NORTH", "SOUTH", "EAST", "WEST", "MIDLANDS", "SCOTLAND", "WALES"};
  struct Product {
    const char* name;
    std::int64_t pence;
  };
  const std::array<Product, 20> products = {{{"Copier paper A4", 349},    {"Ring binder", 125},
                                             {"Desk lamp", 1499},         {"Filing cabinet", 8950},
                                             {"Swivel chair", 6475},      {"Stapler", 399},
                                             {"Box files (10)", 1150},    {"Ballpoint pens (50)", 675},
                                             {"Typewriter ribbon", 450},  {"Floppy disks 5.25in", 899},
                                             {"Floppy disks 3.5in", 1299}, {"Printer paper 11in", 2250},
                                             {"Calculator", 1895},        {"Desk diary", 575},
                                             {"Envelopes DL (500)", 1025}, {"Index cards", 210},
                                             {"Correction fluid", 95},    {"Hole punch", 525},
                                             {"Whiteboard", 4200},        {"Notice board", 1875}}};
  // Drawn once for the whole file, so the same few people recur. A name over 17 characters is cut.
  std::array<std::string, 24> reps;
  Random random(5);
  for (std::string& rep : reps) rep = PersonName(random);
  // The widths add up to 99, and the deletion mark makes it 100. Widening one field means
  // narrowing another to keep that size.
  DbfWriter sales(path,
                  {{"INVOICE", 'N', 8},
                   {"SOLD", 'D', 8},
                   {"CUSTNO", 'C', 6},
                   {"REGION", 'C', 10},
                   {"PRODUCT", 'C', 20},
                   {"SALESREP", 'C', 17},
                   {"QTY", 'N', 5},
                   {"PRICE", 'N', 8, 2},
                   {"DISCOUNT", 'N', 5, 2},
                   {"AMOUNT", 'N', 11, 2},
                   {"PAID", 'L', 1}},
                  count);
  const std::int64_t first_day = DayNumber(1988, 1, 4);
  const std::int64_t days = DayNumber(1991, 11, 28) - first_day;
  // A count of 0 skips the loop, and with it the division by `count`, and leaves a valid empty
  // database. INVOICE has room for numbers up to 99999999; beyond that Number throws.
  for (std::uint32_t n = 1; n <= count; ++n) {
    const Product& product = random.Pick(products);
    const std::int64_t quantity = random.Chance(70) ? random.Between(1, 12) : random.Between(13, 500);
    // In hundredths of a percent: 15.00 from 100 pieces, 5.00 from 25, and below that 2.50 for
    // about one sale in ten.
    const std::int64_t discount = quantity >= 100 ? 1500 : quantity >= 25 ? 500 : random.Chance(10) ? 250 : 0;
    // Pence times (100 - discount%) / 100, rounded to the penny.
    const std::int64_t amount = (product.pence * quantity * (10000 - discount) + 5000) / 10000;
    // Five digits fill the rest and leave no terminating zero, so the view below is given its
    // length.
    char customer[6] = {'C'};
    PutDigits(customer + 1, 10001 + random.Between(0, 499), 5);
    // n - 1 is below `count`, so the offset stays below `days` and dates never run past the end.
    // It is multiplied in 64 bits before dividing; 32 bits would overflow from about three million
    // rows.
    sales.Number(n)
        .Date(first_day + static_cast<std::int64_t>(static_cast<std::uint64_t>(n - 1) * static_cast<std::uint64_t>(days) / count))
        .Text(std::string_view(customer, sizeof customer))
        .Text(random.Pick(regions))
        .Text(product.name)
        .Text(random.Pick(reps))
        .Number(quantity)
        .Number(product.pence)
        .Number(discount)
        .Number(amount)
        .Logical(random.Chance(93) ? 'T' : 'F');
    sales.EndRecord();
  }
  sales.Finish();
}

// Exit status 2 means wrong arguments; main returns 1 when the work itself fails.
int Usage() {
  std::fprintf(stderr, "usage: make_samples DIR\n       make_samples --records N --out FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // An argument that starts with "--" is not taken as a directory, so a mistyped option shows
    // the usage text.
    if (args.size() == 1 && args[0].rfind("--", 0) != 0) {
      const std::filesystem::path dir = args[0];
      // Needed because fopen creates no directories; one that already exists is fine.
      std::filesystem::create_directories(dir);
      WriteStaff(dir);
      WriteCustomers(dir);
      WriteSurvey(dir);
      WriteNotes(dir);
      WriteSales(dir / "SALES.DBF", 300000);
      return 0;
    }
    if (args.size() == 4 && args[0] == "--records" && args[2] == "--out") {
      std::uint32_t count = 0;
      // The number must use up the whole argument: "12x", "-5" and values over 32 bits all lead to
      // the usage text.
      const auto [end, error] = std::from_chars(args[1].data(), args[1].data() + args[1].size(), count);
      if (error != std::errc() || end != args[1].data() + args[1].size()) return Usage();
      WriteSales(args[3], count);
      return 0;
    }
    return Usage();
  } catch (const std::exception& failure) {
    // Files begun before the failure stay on disk.
    std::fprintf(stderr, "make_samples: %s\n", failure.what());
    return 1;
  }
}
