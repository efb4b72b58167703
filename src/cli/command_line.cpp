/*
 * Turns the program's arguments into a CommandLine, or into a sentence saying why they cannot be
 * taken. One table lists the options; ParseCommandLine walks the arguments, lets TakeOption look
 * each option up there and run its setter, and takes what is left as databases. A setter checks
 * one value by itself. Which options go together is judged after the last argument, once the mode
 * is known, so an option may stand before or after the mode it belongs to. The first error ends
 * the parse.
 */
#include "cli/command_line.h"

#include <algorithm>

#include "dbf/code_page.h"

namespace tputil {
namespace {

using Mode = CommandLine::Mode;

// What the options have said so far.
struct Parse {
  CommandLine line;
  bool modeGiven = false;
  // kSas is both the default layout and one that can be asked for, so the layout itself cannot
  // tell a repeated --layout.
  bool layoutGiven = false;
  bool listEncodings = false;  // "--encoding list"
};

// Takes an option's value into the parse: an error, or empty when taken.
using Setter = std::string (*)(Parse& parse, const std::string& value);

// One bit for each mode, so that a set of modes is an unsigned: kSdf, the fourth enumerator, gives
// 1 << 3, which is 8. The modes may not outnumber the bits of an unsigned.
constexpr unsigned Bit(Mode mode) { return 1u << static_cast<unsigned>(mode); }

struct Option {
  const char* name;
  bool takesValue;
  Setter set;         // nothing more to take when null
  Mode selects;       // the mode the option chooses; kMenu for none
  unsigned goesWith;  // bits of the modes the option goes with; 0 for any
};

// Takes a bare argument as well as the value of a mode option, so "--csv a.dbf b.dbf" gathers both
// in order. TakeOption also compares against this function's address to tell that an option's
// value is a database.
std::string SetDatabase(Parse& parse, const std::string& value) {
  if (parse.line.database.empty()) parse.line.database = value;
  parse.line.databases.push_back(value);
  return "";
}

// The running value is tested before each further digit, so it stays at or below 10249 and cannot
// overflow however long the text is. "2000" passes the loop and is refused after it; "20000" is
// refused at its fifth digit. Given twice, the later number counts.
std::string SetJobs(Parse& parse, const std::string& value) {
  constexpr unsigned kMostJobs = 1024;
  unsigned jobs = 0;
  for (const char c : value) {
    if (c < '0' || c > '9' || jobs > kMostJobs) return "--jobs is a number from 1 to 1024, not " + value;
    jobs = jobs * 10 + static_cast<unsigned>(c - '0');
  }
  // Zero is refused because a jobs of 0 in CommandLine stands for a number not given: it means one
  // run a processor, and ParseCommandLine reads it so beside --combine.
  if (jobs < 1 || jobs > kMostJobs) return "--jobs is a number from 1 to 1024, not " + value;
  parse.line.jobs = jobs;
  return "";
}

std::string SetRecursive(Parse& parse, const std::string&) {
  parse.line.recursive = true;
  return "";
}

std::string SetOutput(Parse& parse, const std::string& value) {
  if (parse.line.output) return "--output given twice";
  parse.line.output = value;
  return "";
}

std::string SetLayout(Parse& parse, const std::string& value) {
  if (parse.layoutGiven) return "--layout given twice";
  parse.layoutGiven = true;
  if (value == "sas") parse.line.layout = LayoutChoice::kSas;
  else if (value == "dbase") parse.line.layout = LayoutChoice::kDbase;
  else if (value == "none") parse.line.layout = LayoutChoice::kNone;
  else return "--layout is sas, dbase or none, not " + value;
  return "";
}

std::string AddReader(Parse& parse, const std::string& value) {
  ReaderPackage reader;
  if (value == "pspp") reader = ReaderPackage::kPspp;
  else if (value == "r") reader = ReaderPackage::kR;
  else if (value == "stata") reader = ReaderPackage::kStata;
  else if (value == "sas") reader = ReaderPackage::kSas;
  else return "--reader is pspp, r, stata or sas, not " + value;
  std::vector<ReaderPackage>& readers = parse.line.readers;
  if (std::find(readers.begin(), readers.end(), reader) == readers.end()) readers.push_back(reader);
  return "";
}

std::string SetEncoding(Parse& parse, const std::string& value) {
  if (parse.line.encoding) return "--encoding given twice";
  if (value == "list") {
    // Leaves `encoding` unset: the word is a request, not a code page, and ParseCommandLine
    // answers it in place of the mode.
    parse.listEncodings = true;
    return "";
  }
  if (!IsKnownCodePage(value)) return "--encoding " + value + " is no code page tputil knows (--encoding list names them)";
  parse.line.encoding = value;
  return "";
}

std::string KeepDeleted(Parse& parse, const std::string&) {
  parse.line.deleted = true;
  return "";
}

std::string ReadAllRecords(Parse& parse, const std::string&) {
  parse.line.allRecords = true;
  return "";
}

std::string KeepAsText(Parse& parse, const std::string& value) {
  // The bound is <= so that an empty last name is seen too. "A,B" gives A, then B, then start is
  // 4, past the size of 3. "A," gives A, then start is 2, equal to the size, and the empty name is
  // refused. A second --as-text adds to the first.
  for (std::size_t start = 0; start <= value.size();) {
    const std::size_t comma = std::min(value.find(',', start), value.size());
    if (comma == start) return "--as-text " + value + " names an empty field";
    parse.line.asText.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
  return "";
}

std::string SetCompression(Parse& parse, const std::string& value) {
  if (value != "zstd" && value != "snappy" && value != "none")
    return "--compression is zstd, snappy or none, not " + value;
  parse.line.compression = value;
  return "";
}

// --sqlite FILE DATABASE: the value is the file, the database comes apart.
std::string SetSqliteFile(Parse& parse, const std::string& value) {
  parse.line.sqliteFile = value;
  return "";
}

std::string SetTable(Parse& parse, const std::string& value) {
  if (parse.line.table) return "--table given twice";
  parse.line.table = value;
  return "";
}

std::string SetReplace(Parse& parse, const std::string&) {
  parse.line.replace = true;
  return "";
}

std::string SetCombine(Parse& parse, const std::string&) {
  parse.line.combine = true;
  return "";
}

// The native forms that write a file of their own for each database.
constexpr unsigned kNativeFiles =
    Bit(Mode::kCsv) | Bit(Mode::kSav) | Bit(Mode::kDta) | Bit(Mode::kXpt) | Bit(Mode::kParquet);
// --sqlite stays out of kManyDatabases below: its databases go into one file, so it takes several
// just with --combine, which ParseCommandLine checks by itself.
constexpr unsigned kNative = kNativeFiles | Bit(Mode::kSqlite);
// The modes that take several databases, and folders of them.
constexpr unsigned kManyDatabases = kNativeFiles | Bit(Mode::kCheck);

// A row whose `selects` is not kMenu chooses the mode; the others qualify it and name the modes
// they go with. The error texts list the modes in the order of these rows. A new mode must also
// join the sets above where it belongs, or the options tied to those sets refuse it.
constexpr Option kOptions[] = {
    {"--sdf", true, SetDatabase, Mode::kSdf, 0},
    {"--structure", true, SetDatabase, Mode::kStructure, 0},
    {"--csv", true, SetDatabase, Mode::kCsv, 0},
    {"--sav", true, SetDatabase, Mode::kSav, 0},
    {"--dta", true, SetDatabase, Mode::kDta, 0},
    {"--xpt", true, SetDatabase, Mode::kXpt, 0},
    {"--parquet", true, SetDatabase, Mode::kParquet, 0},
    {"--sqlite", true, SetSqliteFile, Mode::kSqlite, 0},
    {"--check", true, SetDatabase, Mode::kCheck, 0},
    {"--help", false, nullptr, Mode::kHelp, 0},
    {"-h", false, nullptr, Mode::kHelp, 0},
    {"--version", false, nullptr, Mode::kVersion, 0},
    {"--output", true, SetOutput, Mode::kMenu, Bit(Mode::kSdf) | Bit(Mode::kStructure) | kNativeFiles},
    {"--layout", true, SetLayout, Mode::kMenu, Bit(Mode::kSdf)},
    {"--reader", true, AddReader, Mode::kMenu, Bit(Mode::kSdf)},
    {"--encoding", true, SetEncoding, Mode::kMenu, Bit(Mode::kSdf) | kNative},
    {"--deleted", false, KeepDeleted, Mode::kMenu, kNative},
    {"--as-text", true, KeepAsText, Mode::kMenu, kNative},
    {"--compression", true, SetCompression, Mode::kMenu, Bit(Mode::kParquet)},
    {"--table", true, SetTable, Mode::kMenu, Bit(Mode::kSqlite)},
    {"--replace", false, SetReplace, Mode::kMenu, Bit(Mode::kSqlite)},
    {"--combine", false, SetCombine, Mode::kMenu, Bit(Mode::kParquet) | Bit(Mode::kSqlite)},
    {"--jobs", true, SetJobs, Mode::kMenu, kManyDatabases},
    {"--recursive", false, SetRecursive, Mode::kMenu, kManyDatabases | Bit(Mode::kSqlite)},
    {"--all-records", false, ReadAllRecords, Mode::kMenu, kNative | Bit(Mode::kSdf) | Bit(Mode::kCheck)},
};

const Option* OptionNamed(const std::string& name) {
  for (const Option& option : kOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// "--output goes with --sdf or --structure".
std::string GoesWithError(const Option& option) {
  std::vector<std::string> modes;
  for (const Option& other : kOptions) {
    if (other.takesValue && other.selects != Mode::kMenu && (option.goesWith & Bit(other.selects))) {
      modes.push_back(other.name);
    }
  }
  std::string error = std::string(option.name) + " goes with ";
  for (std::size_t i = 0; i < modes.size(); ++i) {
    if (i > 0) error += i + 1 == modes.size() ? " or " : ", ";
    error += modes[i];
  }
  return error;
}

// "only one of --sdf, --structure, ... and --version".
std::string OneModeError() {
  std::vector<std::string> modes;
  for (const Option& option : kOptions) {
    if (option.selects != Mode::kMenu && option.name[1] == '-') modes.push_back(option.name);
  }
  std::string error = "only one of ";
  for (std::size_t i = 0; i < modes.size(); ++i) {
    if (i > 0) error += i + 1 == modes.size() ? " and " : ", ";
    error += modes[i];
  }
  return error;
}

// One option and its value, if it takes one, from `arguments` at `i`
// (moved past a separate value): "--name=value" or "--name value".
std::string TakeOption(const std::vector<std::string>& arguments, std::size_t& i, Parse& parse,
                       std::vector<const Option*>& given) {
  std::string name = arguments[i];
  std::string value;
  bool hasValue = false;
  // Just names beginning with "--" are cut, at the first '=': "--output=a=b" has the value "a=b",
  // while "-h=x" stays whole and is unknown.
  if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
    value = name.substr(equals + 1);
    name.resize(equals);
    hasValue = true;
  }
  const Option* option = OptionNamed(name);
  if (option == nullptr) return "unknown option " + arguments[i];
  if (!option->takesValue && hasValue) return name + " takes nothing more";
  // "--sdf -- -rf.dbf": the database is the argument after the options' end.
  const bool databaseAfterEnd = option->set == SetDatabase && !hasValue && i + 1 < arguments.size() &&
                                arguments[i + 1] == "--";
  // `i` is left on the option here: ParseCommandLine comes to the "--" next, ends the options and
  // takes the argument after it as the database. That argument is checked now, since a missing one
  // would otherwise pass unnoticed.
  if (databaseAfterEnd && (i + 2 >= arguments.size() || arguments[i + 2].empty())) return name + " needs a value";
  if (option->takesValue && !hasValue && !databaseAfterEnd) {
    if (i + 1 >= arguments.size()) return name + " needs a value";
    value = arguments[++i];
  }
  if (option->takesValue && value.empty() && !databaseAfterEnd) return name + " needs a value";
  if (option->selects != Mode::kMenu) {
    // One mode option a run, even the same one twice: further databases follow as bare arguments.
    // "--csv a.dbf --help" answers that --help takes nothing more.
    if (parse.modeGiven) return option->takesValue ? OneModeError() : name + " takes nothing more";
    parse.line.mode = option->selects;
    parse.modeGiven = true;
  }
  given.push_back(option);
  if (option->selects != Mode::kMenu) {
    parse.line.modeOption = name;
  } else if (option->set != SetOutput && option->set != SetJobs && option->set != SetRecursive) {
    // Goes to the run of each database as separate arguments: "--as-text=A,B" is kept as
    // "--as-text" and "A,B". --output, --jobs and --recursive concern the run as a whole, so a new
    // option of that sort must be left out by the condition above.
    parse.line.perDatabaseOptions.push_back(name);
    if (option->takesValue) parse.line.perDatabaseOptions.push_back(value);
  }
  // `value` is empty in this case; running SetDatabase now would put an empty name before the true
  // one.
  if (databaseAfterEnd) return "";
  return option->set ? option->set(parse, value) : "";
}

}  // namespace
// One string literal, so there is nothing to free. It is written by hand, apart from kOptions: an
// option added there has to be added here.
const char* UsageText() {
  return "usage: tputil [DATABASE]\n"
         "       tputil --sdf DATABASE [--output FILE] [--layout sas|dbase|none]\n"
         "                             [--reader pspp|r|stata|sas]... [--encoding NAME]\n"
         "       tputil --structure DATABASE [--output FILE]\n"
         "       tputil --csv|--sav|--dta|--xpt DATABASE [--output FILE] [--deleted]\n"
         "                                        [--encoding NAME] [--as-text FIELD,...]\n"
         "       tputil --parquet DATABASE [--output FILE] [--deleted] [--encoding NAME]\n"
         "                                 [--compression zstd|snappy|none]\n"
         "       tputil --sqlite FILE DATABASE [--table NAME] [--replace] [--deleted]\n"
         "                                 [--encoding NAME]\n"
         "       tputil --check DATABASE [--all-records]\n"
         "       tputil --csv|--sav|--dta|--xpt|--check DATABASE|FOLDER... [--output FOLDER]\n"
         "                                        [--recursive] [--jobs N] ...\n"
         "       tputil --parquet DATABASE|FOLDER... --combine [--output FILE] ...\n"
         "       tputil --sqlite FILE DATABASE|FOLDER... --combine [--table NAME] ...\n"
         "       tputil --help | --version\n"
         "\n"
         "Without options, the menu; with DATABASE, the menu on that database.\n"
         "--sdf        writes the database as an SDF file (default DATABASE's name\n"
         "             with .TXT), its layout description beside it (.SAS or .FMT)\n"
         "             and a program for each package named with --reader that\n"
         "             loads the SDF file.\n"
         "--structure  writes the structure listing to FILE or standard output.\n"
         "--csv, --sav, --dta, --xpt\n"
         "             write the database as a CSV, SPSS, Stata or SAS transport file\n"
         "             (default DATABASE's name with .csv, .sav, .dta or .xpt), its\n"
         "             memo text read from the .DBT beside it.\n"
         "--parquet    writes the database as a Parquet file (default DATABASE's\n"
         "             name with .parquet), its pages compressed with ZSTD unless\n"
         "             --compression says otherwise.\n"
         "--sqlite     writes the database as a table of the SQLite file FILE,\n"
         "             named after the database unless --table names it; a table\n"
         "             of that name already there is refused unless --replace.\n"
         "--deleted    keeps deleted records, marked in a first variable DELETED.\n"
         "--as-text    keeps the fields named as text, as they are stored.\n"
         "--check      reads the whole database and lists what is wrong in it.\n"
         "DATABASE|FOLDER...\n"
         "             several databases, or every .dbf of a FOLDER (--recursive: of\n"
         "             its subfolders too), converted or checked side by side, N at\n"
         "             once (--jobs; one a processor unless given), into the FOLDER\n"
         "             --output names (the current one unless given), each output\n"
         "             named after its database.\n"
         "--combine    writes every database into one Parquet file (--output; default\n"
         "             combined.parquet) or one table, first a column naming each\n"
         "             record's database, then the fields matched by name.\n"
         "--all-records reads the records a file holds past its header's count.\n"
         "--encoding   the code page of the database's text, in place of the one\n"
         "             its header or a .cpg file beside it names (else UTF-8 where\n"
         "             the text is UTF-8, else CP437); --encoding list names the\n"
         "             code pages there are.\n";
}

bool TakesManyDatabases(Mode mode) { return (Bit(mode) & kManyDatabases) != 0; }

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  Parse parse;
  std::vector<const Option*> given;
  // Moves the parsed line out, so `parse` is not to be read after a call; the callers return at
  // once. The result carries what was taken before the error.
  auto fail = [&](std::string error) { return ParsedCommandLine{std::move(parse.line), std::move(error)}; };
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" count as databases, as does everything after "--", so a
    // file name may begin with '-'.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (std::string error = SetDatabase(parse, argument); !error.empty()) return fail(error);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (std::string error = TakeOption(arguments, i, parse, given); !error.empty()) {
      return fail(error);
    }
  }
  // The list is all that is done, whatever else was asked for.
  if (parse.listEncodings) {
    // Comes before the checks below, since --encoding by itself would be refused for want of a
    // mode. An error met while reading the arguments has already been returned.
    parse.line.mode = Mode::kEncodings;
    return {std::move(parse.line), ""};
  }
  for (const Option* option : given) {
    // Without a mode option the mode is kMenu, which is in no row's set: "--deleted a.dbf" is
    // refused with the names of the modes it goes with.
    if (option->goesWith != 0 && !(option->goesWith & Bit(parse.line.mode))) return fail(GoesWithError(*option));
  }
  const Mode mode = parse.line.mode;
  if ((mode == Mode::kHelp || mode == Mode::kVersion) && !parse.line.database.empty()) {
    return fail("--help and --version take no database");
  }
  // The other modes that need a database took one as their value; the value of --sqlite is the
  // file, so its database can be lacking.
  if (mode == Mode::kSqlite && parse.line.database.empty()) return fail("--sqlite FILE needs a database after it");
  if (parse.line.combine && parse.line.jobs != 0)
    return fail("--jobs does not go with --combine, which writes one file");
  if (mode == Mode::kSqlite && parse.line.recursive && !parse.line.combine) {
    return fail("--recursive goes with --sqlite only with --combine");
  }
  // Refuses a second database for the menu, --sdf, --structure and --sqlite without --combine:
  // "--sdf a.dbf b.dbf" gives "more than one database: b.dbf".
  if (parse.line.databases.size() > 1 && !(Bit(mode) & kManyDatabases) && !parse.line.combine) {
    return fail("more than one database: " + parse.line.databases[1]);
  }
  return {std::move(parse.line), ""};
}

}  // namespace tputil
