// The reader programs against the packages' documented syntax: Stata's infix
// dictionary (type, name, column range; "*" comments inside the braces) and
// SAS's DATA step (INFILE with LRECL, INPUT with column pointers and
// informats); the names each package takes; the code pages they state.
#include "programs/reader_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "dbf/code_page.h"
#include "programs/sas_encoding.h"
#include "programs/variable_names.h"

namespace tputil {
namespace {

// Builds small field tables, has each package's reader program generated from them, and checks the
// text line by line. Fields lays the fields end to end, so each start is one more than the widths
// before it; Source wraps a table with fixed file facts, and the generators turn that into text.
// Lines and Words cut the text up for grammar checks, and Has looks for exact lines. Source keeps
// a pointer to the table, so the table must outlive the generator call.
FieldTable Fields(std::initializer_list<std::tuple<const char*, char, int, int>> list) {
  FieldTable fields;
  std::int64_t start = 1;
  for (const auto& [name, type, width, decimals] : list) {
    fields.push_back({name, type, width, decimals, start});
    start += width;
  }
  return fields;
}

// Every kind of field, and names each package must change.
const FieldTable& Mixed() {
  // The widths add up to 101, and the tests below spell out columns, positions and the record
  // length from them: a field added, moved or resized here changes those expected lines too. Being
  // static, the table stays valid for the pointers that Source takes to it.
  static const FieldTable fields = Fields({{"NAME", 'C', 10, 0},
                                           {"PAY", 'N', 8, 2},
                                           {"HIRED", 'D', 8, 0},
                                           {"OK", 'L', 1, 0},
                                           {"NOTE", 'M', 10, 0},
                                           {"1ST", 'N', 3, 0},
                                           {"AND", 'C', 2, 0},
                                           {"long", 'N', 12, 0},
                                           {"str5", 'C', 1, 0},
                                           {"name", 'C', 3, 0},
                                           {"WIDE", 'N', 35, 0},
                                           {"A B-C", 'F', 6, 3},
                                           {"", 'C', 2, 0}});
  return fields;
}

// The default code page is the one for a driver byte of 0, which is CP437 and not marked as coming
// from the header.
ReaderSource Source(const FieldTable& fields, CodePage code_page = CodePageOfDriver(0)) {
  ReaderSource source;
  source.databaseName = "C:\\DATA\\STAFF.DBF";
  source.sdfName = "STAFF.TXT";
  source.baseName = "STAFF";
  source.recordCount = 120;
  source.date = "1991-11-29";
  source.codePage = code_page;
  source.fields = &fields;
  return source;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final line end gives no empty last line, so back() is the last line with text even though
  // the program ends in a newline.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Words separated by single blanks, after `indent` blanks; none when the
// line is not so indented.
std::vector<std::string> Words(const std::string& line, std::size_t indent) {
  // The indent must be exact: a deeper line gives no words either. Two blanks in a row give an
  // empty word, so "  str  NAME 1-10" yields four words and fails the callers' count of three.
  if (line.size() <= indent || line.substr(0, indent) != std::string(indent, ' ') || line[indent] == ' ') return {};
  std::vector<std::string> words;
  std::istringstream in(line.substr(indent));
  for (std::string word; std::getline(in, word, ' ');) words.push_back(word);
  return words;
}

bool AllDigits(std::string_view text) {
  // Empty text is refused, so a column range such as "5-" or an informat with no width does not
  // pass as a number.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Letters, digits and "_", a letter or "_" first, at most 32.
bool LegalName(std::string_view name) {
  // The cast keeps isdigit defined for bytes above 127, which are negative where char is signed.
  if (name.empty() || name.size() > 32 || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  // The whole line must match, indent and closing semicolon included.
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ReaderPrograms, StataDictionaryFollowsTheInfixGrammar) {
  const std::vector<std::string> lines = Lines(StataDictionary(Source(Mixed())));
  // Stops here when there are too few lines, since front() and back() need a line and the loop
  // expects something between the header and the brace.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "infix dictionary using \"STAFF.TXT\" {");
  EXPECT_EQ(lines.back(), "}");
  std::set<std::string> names;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i][0] == '*') continue;
    // type name startcol-endcol
    const std::vector<std::string> words = Words(lines[i], 2);
    ASSERT_EQ(words.size(), 3u) << lines[i];
    const std::string& type = words[0];
    EXPECT_TRUE(type == "str" || type == "byte" || type == "int" || type == "long" || type == "float" ||
                type == "double")
        << lines[i];
    EXPECT_TRUE(LegalName(words[1])) << lines[i];
    // The set compares by case, as Stata does, so NAME and name may stand side by side.
    EXPECT_TRUE(names.insert(words[1]).second) << "two alike: " << lines[i];
    const auto dash = words[2].find('-');
    ASSERT_NE(dash, std::string::npos) << lines[i];
    ASSERT_TRUE(AllDigits(words[2].substr(0, dash)) && AllDigits(words[2].substr(dash + 1))) << lines[i];
    // The digits were asserted just above, so stoi is not handed text it would throw on.
    const int first = std::stoi(words[2].substr(0, dash));
    const int last = std::stoi(words[2].substr(dash + 1));
    EXPECT_LE(first, last) << lines[i];
  }
  // One variable for each field with a width.
  EXPECT_EQ(names.size(), Mixed().size());
  // The range runs from the field's start to start + width - 1: PAY starts at 11 and is 8 wide,
  // hence 11-18. Three digits fit a long, but the twelve of long_ do not, so it is a double, as is
  // a field with decimals. HIRED is read as text, and the line that makes a date of it is a
  // comment. V13 is the nameless field, called after its position.
  for (const char* line :
       {"  str NAME 1-10", "  double PAY 11-18", "  str HIRED 19-26", "  str OK 27-27", "  str NOTE 28-37",
        "  long V1ST 38-40", "  str AND 41-42", "  double long_ 43-54", "  str str5_ 55-55", "  str name 56-58",
        "  double WIDE 59-93", "  double A_B_C 94-99", "  str V13 100-101", "*   format PAY %8.2f",
        "*   generate HIRED_d = date(HIRED, \"YMD\")"}) {
    EXPECT_TRUE(Has(lines, line)) << line;
  }
}

TEST(ReaderPrograms, SasDataStepReadsWithPointersAndInformats) {
  const std::vector<std::string> lines = Lines(SasProgram(Source(Mixed(), CodePageOfDriver(0x57))));
  EXPECT_EQ(lines.front(), "/*");
  EXPECT_TRUE(Has(lines, "data STAFF;"));
  // The record length is the 101 columns of fields and two bytes for the line end. With
  // fixed-length records a wrong figure would shift each record after the first.
  EXPECT_TRUE(Has(lines, "  infile 'STAFF.TXT' recfm=f lrecl=103 encoding='wlatin1';"));
  EXPECT_EQ(lines.back(), "run;");
  int inputs = 0;
  for (const std::string& line : lines) {
    // rfind from position 0 tests for a prefix, so just the INPUT items with a column pointer are
    // parsed.
    if (line.rfind("    @", 0) != 0) continue;
    // @column name [??] informat
    std::vector<std::string> words = Words(line, 4);
    if (words.size() == 4 && words[2] == "??") words.erase(words.begin() + 2);
    ASSERT_EQ(words.size(), 3u) << line;
    EXPECT_TRUE(AllDigits(words[0].substr(1))) << line;
    EXPECT_TRUE(LegalName(words[1])) << line;
    const std::string& informat = words[2];
    // For "$char10." the text after the first five characters and before the point is "10". The
    // test for the point comes first, so a bare "$char" never reaches the size() - 6 that would
    // wrap around.
    const bool chars =
        informat.rfind("$char", 0) == 0 && informat.back() == '.' && AllDigits(informat.substr(5, informat.size() - 6));
    const bool number = informat.back() == '.' && AllDigits(informat.substr(0, informat.size() - 1));
    EXPECT_TRUE(chars || number || informat == "yymmdd8.") << line;
    ++inputs;
  }
  // The count catches an item that was left out or indented otherwise, which the loop would have
  // passed over in silence.
  EXPECT_EQ(inputs, static_cast<int>(Mixed().size()));
  // Numbers are first read as text into _text and the field's position, so PAY, the second field,
  // goes through _text2. There the zero bytes become blanks before input() converts it, and the
  // drop statement removes the helper. WIDE stays text under its own name and so is missing from
  // the drop list. SAS ignores case in names, so name would clash with NAME and becomes name_2.
  for (const char* line : {"  input", "    @1 NAME $char10.", "    @11 _text2 $char8.", "    @19 HIRED ?? yymmdd8.",
                           "    @27 _text4 $char1.", "    @38 _text6 $char3.", "    @56 name_2 $char3.",
                           // 35 columns are more than the w. informat reads.
                           "    @59 WIDE $char35.", "    @94 _text12 $char6.", "  ;",
                           "  PAY = input(translate(_text2, ' ', '00'x), ?? 32.);", "  NAME = compress(NAME, '00'x);",
                           "  drop _text2 _text4 _text6 _text8 _text12;", "  length", "    NAME $ 10", "    PAY 8",
                           "  format", "    PAY 8.2", "    HIRED yymmdd10.", "    V1ST 3.0", "    long 12.0",
                           "    A_B_C 6.3", "  label V1ST = '1ST';", "  label A_B_C = 'A B-C';"}) {
    EXPECT_TRUE(Has(lines, line)) << line;
  }
}

TEST(ReaderPrograms, EveryProgramSaysWhatItReads) {
  const FieldTable fields = Mixed();
  for (ReaderPackage package : {ReaderPackage::kPspp, ReaderPackage::kR, ReaderPackage::kStata, ReaderPackage::kSas}) {
    const std::string text = ReaderProgram(package, Source(fields, CodePageNamed("cp850")));
    // The wording is shared by the four packages, while the comment marks around it differ, so the
    // text is searched for each sentence and not for whole lines.
    for (const char* said :
         {"Reads STAFF.TXT, the SDF file of C:\\DATA\\STAFF.DBF:", "120 records, written 1991-11-29.",
          "The file holds the deleted records too; nothing in it marks them.", "Its text is in CP850."}) {
      EXPECT_NE(text.find(said), std::string::npos) << static_cast<int>(package) << ": " << said;
    }
  }
}

TEST(ReaderPrograms, EveryProgramSaysItsMemoFieldsHoldBlockNumbers) {
  const FieldTable fields = Mixed();
  const FieldTable no_memo = Fields({{"NAME", 'C', 10, 0}});
  for (ReaderPackage package : {ReaderPackage::kPspp, ReaderPackage::kR, ReaderPackage::kStata, ReaderPackage::kSas}) {
    const std::string text = ReaderProgram(package, Source(fields));
    // The sentence is sought in two halves, because the line break and comment mark between them
    // may differ by package. NOTE is the one memo field in the table, so it is the one name given.
    for (const char* said : {"The SDF file holds the numbers of memo blocks, not their text, and so does",
                             "this program for NOTE; tputil --csv, --sav, --dta or --xpt gives memo text."}) {
      EXPECT_NE(text.find(said), std::string::npos) << static_cast<int>(package) << ": " << said;
    }
    // Without a memo field the word must not occur anywhere in the program, not even in a general
    // remark.
    EXPECT_EQ(ReaderProgram(package, Source(no_memo)).find("memo"), std::string::npos) << static_cast<int>(package);
  }
}

TEST(ReaderPrograms, NamesEachPackageTakes) {
  struct Case {
    Naming naming;
    std::vector<std::string> names;
  };
  // The same thirteen fields show how the rules part. Where case does not count, name collides
  // with NAME and gets "_2"; R and Stata keep both. A word the package reserves gets a "_" after
  // it: AND for SPSS, long and str5 for Stata. Transport names are in capitals, and a CSV header
  // keeps the field names as they are, even the empty one.
  const Case cases[] = {
      {Naming::kSpss,
       {"NAME", "PAY", "HIRED", "OK", "NOTE", "V1ST", "AND_", "long", "str5", "name_2", "WIDE", "A_B_C", "V13"}},
      {Naming::kR,
       {"NAME", "PAY", "HIRED", "OK", "NOTE", "V1ST", "AND", "long", "str5", "name", "WIDE", "A_B_C", "V13"}},
      {Naming::kStata,
       {"NAME", "PAY", "HIRED", "OK", "NOTE", "V1ST", "AND", "long_", "str5_", "name", "WIDE", "A_B_C", "V13"}},
      {Naming::kSas,
       {"NAME", "PAY", "HIRED", "OK", "NOTE", "V1ST", "AND", "long", "str5", "name_2", "WIDE", "A_B_C", "V13"}},
      {Naming::kTransport,
       {"NAME", "PAY", "HIRED", "OK", "NOTE", "V1ST", "AND", "LONG", "STR5", "NAME_2", "WIDE", "A_B_C", "V13"}},
      {Naming::kCsvHeader,
       {"NAME", "PAY", "HIRED", "OK", "NOTE", "1ST", "AND", "long", "str5", "name", "WIDE", "A B-C", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VariableNames(FieldNames(Mixed()), c.naming), c.names) << static_cast<int>(c.naming);
  }

  // R's reserved words, and a name made from another's change.
  EXPECT_EQ(VariableNames({"if", "TRUE", "A_B", "A B"}, Naming::kR),
            (std::vector<std::string>{"if_", "TRUE_", "A_B", "A_B_2"}));
  // A header's "_2" that is another column's own name is passed over.
  EXPECT_EQ(VariableNames({"A", "A", "A_2"}, Naming::kCsvHeader), (std::vector<std::string>{"A", "A_3", "A_2"}));
  // Eight characters, the suffix within them.
  EXPECT_EQ(VariableNames({"LONGNAME1", "LONGNAME2", "x"}, Naming::kTransport),
            (std::vector<std::string>{"LONGNAME", "LONGNA_2", "X"}));
  // The folder is dropped, the blank becomes "_", and a leading digit gets a letter in front: V
  // for R, D for transport. Transport also cuts to eight characters, so D1991_SALES ends as
  // D1991_SA.
  EXPECT_EQ(DataSetName("C:\\DATA\\1991 SALES", Naming::kR), "V1991_SALES");
  EXPECT_EQ(DataSetName("C:\\DATA\\1991 SALES", Naming::kTransport), "D1991_SA");
  EXPECT_EQ(DataSetName("./data/staff", Naming::kSas), "staff");
  EXPECT_EQ(DataSetName("staff", Naming::kTransport), "STAFF");
}

TEST(ReaderPrograms, LogicalsAreOneAndZeroLabelledAsInTheNativeFilesButRKeepsItsOwn) {
  // WIDE is a logical two columns wide, and each program is expected to treat it as text: only the
  // one-column logicals are turned into 1 and 0.
  const FieldTable fields = Fields({{"OK", 'L', 1, 0}, {"DONE", 'L', 1, 0}, {"WIDE", 'L', 2, 0}});
  struct Case {
    ReaderPackage package;
    std::vector<std::string> lines;
  };
  // A value that is neither a true nor a false letter, such as a blank or "?", must end as
  // missing. PSPP says so with ELSE = SYSMIS; in SAS and Stata neither condition matches, so
  // nothing is assigned. Stata's lines are comments because the dictionary itself only reads, and
  // they fill a second variable, OK_l, beside the text. In SAS, WIDE starts at column 3, after the
  // two single columns.
  const Case cases[] = {
      {ReaderPackage::kPspp,
       {"NUMERIC OK DONE (F1.0).", "RECODE #F1 #F2",
        "  ('T', 't', 'Y', 'y' = 1) ('F', 'f', 'N', 'n' = 0) (ELSE = SYSMIS) INTO OK DONE.",
        "VALUE LABELS OK DONE 1 'true' 0 'false'.", "VARIABLE LEVEL OK DONE (NOMINAL).", "   WIDE 3-4 (A)"}},
      {ReaderPackage::kSas,
       {"proc format;", "  value truth 1 = 'true' 0 = 'false';", "    OK 8", "    @1 _text1 $char1.",
        "  if _text1 in ('T', 't', 'Y', 'y') then OK = 1;", "  else if _text1 in ('F', 'f', 'N', 'n') then OK = 0;",
        "    DONE truth.", "    @3 WIDE $char2."}},
      {ReaderPackage::kStata,
       {"*   label define truth 0 \"false\" 1 \"true\"",
        "*   generate byte OK_l = 1 if inlist(OK, \"T\", \"t\", \"Y\", \"y\")",
        "*   replace OK_l = 0 if inlist(OK, \"F\", \"f\", \"N\", \"n\")", "*   label values DONE_l truth",
        "  str WIDE 3-4"}},
      {ReaderPackage::kR, {"  kinds <- c(\"logical\", \"logical\", \"text\")"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Lines(ReaderProgram(c.package, Source(fields)));
    for (const std::string& line : c.lines)
      EXPECT_TRUE(Has(lines, line)) << static_cast<int>(c.package) << ": " << line;
  }
  // The labels are defined once.
  const std::string stata = StataDictionary(Source(fields));
  // First and last occurrence are the same place, so there is just one. Both would also be equal
  // if there were none, but the Stata case above has already found the line.
  EXPECT_EQ(stata.find("label define"), stata.rfind("label define"));
}

TEST(ReaderPrograms, CodePagesFromTheLanguageDriverByte) {
  struct Case {
    unsigned char driver;
    const char* name;
    const char* sasName;
    bool fromHeader;
  };
  // Bytes 0x00 and 0x01 both give CP437, and fromHeader alone tells a stated code page from an
  // assumed one. Bytes the table does not know, here 0x68 and 0xFF, fall back to CP437 just as
  // 0x00 does.
  const Case cases[] = {
      {0x00, "CP437", "pcoem437", false}, {0x01, "CP437", "pcoem437", true},  {0x02, "CP850", "pcoem850", true},
      {0x03, "CP1252", "wlatin1", true},  {0x57, "CP1252", "wlatin1", true},  {0x26, "CP866", "pcoem866", true},
      {0x64, "CP852", "pcoem852", true},  {0x7B, "CP932", "ms-932", true},    {0xC9, "CP1251", "wcyrillic", true},
      {0x68, "CP437", "pcoem437", false}, {0xFF, "CP437", "pcoem437", false},
  };
  for (const Case& c : cases) {
    const CodePage page = CodePageOfDriver(c.driver);
    EXPECT_EQ(page.name, c.name) << static_cast<int>(c.driver);
    EXPECT_EQ(SasEncodingName(page), c.sasName) << static_cast<int>(c.driver);
    EXPECT_EQ(page.fromHeader, c.fromHeader) << static_cast<int>(c.driver);
  }
  // Names typed by a user are brought to one spelling: case, a missing or extra hyphen and the IBM
  // prefix make no difference, so the SAS lookup works on a single form.
  EXPECT_EQ(CodePageNamed("utf8").name, "UTF-8");
  EXPECT_EQ(SasEncodingName(CodePageNamed("UTF-8")), "utf-8");
  EXPECT_EQ(SasEncodingName(CodePageNamed("cp-1250")), "wlatin2");
  EXPECT_EQ(CodePageNamed("IBM850").name, "CP850");
  EXPECT_EQ(CodePageNamed("ISO-8859-15").name, "ISO-8859-15");
}

TEST(ReaderPrograms, ADatabaseWithoutFieldsStillGivesPrograms) {
  // The table is empty but not null; Source still points at it, which is why it is a named
  // variable.
  const FieldTable none;
  EXPECT_NE(PsppProgram(Source(none)).find("no fields"), std::string::npos);
  // With no columns to carry them, the records survive as row names, so the data frame still has
  // 120 rows.
  EXPECT_NE(RProgram(Source(none)).find("STAFF <- data.frame(row.names = seq_len(120))"), std::string::npos);
  EXPECT_NE(StataDictionary(Source(none)).find("no fields to read; set obs 120"), std::string::npos);
  // No dictionary is begun at all, since one without variables would have nothing to read; the
  // text tells the user to set the number of observations instead.
  EXPECT_EQ(StataDictionary(Source(none)).find("infix"), std::string::npos);
  const std::vector<std::string> sas = Lines(SasProgram(Source(none)));
  // Each pass of the loop outputs one observation, 120 in all, and dropping the counter leaves the
  // data set without variables.
  for (const char* line : {"  do _record = 1 to 120;", "    output;", "  drop _record;", "run;"}) {
    EXPECT_TRUE(Has(sas, line)) << line;
  }
}

TEST(ReaderPrograms, DecimalsFitTheFieldWidthInEveryFormat) {
  // More decimals stated than the width leaves room for beside the point,
  // and more than PSPP's F format takes.
  const FieldTable fields = Fields({{"RATE", 'N', 3, 5}, {"BIG", 'N', 30, 20}, {"ONE", 'N', 1, 1}});
  const std::vector<std::string> sas = Lines(SasProgram(Source(fields)));
  const std::vector<std::string> stata = Lines(StataDictionary(Source(fields)));
  // Decimals are held to the width less one, for the point: RATE, 3 wide with 5 decimals, gets
  // 3.2, and ONE, a single column, gets 1.0. BIG has room for its 20 in 30 columns and keeps them.
  for (const char* line : {"    RATE 3.2", "    BIG 30.20", "    ONE 1.0"}) EXPECT_TRUE(Has(sas, line)) << line;
  for (const char* line : {"*   format RATE %3.2f", "*   format BIG %30.20f", "*   format ONE %1.0f"}) {
    EXPECT_TRUE(Has(stata, line)) << line;
  }
  const std::string pspp_text = PsppProgram(Source(fields));
  // The width rule gives the same result here for RATE and ONE, but BIG is cut from 20 decimals to
  // 16, the most PSPP accepts.
  for (const char* format : {"F3.2", "F30.16", "F1.0"}) {
    EXPECT_NE(pspp_text.find(format), std::string::npos) << format << "\n" << pspp_text;
  }
}

}  // namespace
}  // namespace tputil
