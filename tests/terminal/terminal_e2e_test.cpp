// The real binary in a real terminal: tmux runs it from an interactive shell,
// the keys are tmux's, and the screens are what tmux shows.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/fifo_reader.h"
#include "support/pane_walks.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace tputil {
namespace {

using testing::FifoReader;
using testing::TempDir;
using testing::TmuxPane;

void PutLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A dBase III table of three fields and two records; the third field's name
// has a byte of the PC character set beyond ASCII (0x82, "é").
std::string StaffTable() {
  struct Field {
    std::string name;
    char type;
    int width;
    int decimals;
  };
  const std::vector<Field> fields = {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {"CAF\x82", 'N', 8, 2}};
  const std::vector<std::string> records = {" Smith      421234.50", " Jones        7  99.00"};
  const std::size_t header_length = 32 + 32 * fields.size() + 1;
  std::string bytes(header_length, '\0');
  bytes[0] = 3;
  bytes[1] = 99;
  bytes[2] = 1;
  bytes[3] = 1;
  PutLittleEndian(bytes, 4, static_cast<std::uint32_t>(records.size()), 4);
  PutLittleEndian(bytes, 8, static_cast<std::uint32_t>(header_length), 2);
  PutLittleEndian(bytes, 10, 1 + 10 + 3 + 8, 2);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t at = 32 + 32 * i;
    bytes.replace(at, fields[i].name.size(), fields[i].name);
    bytes[at + 11] = fields[i].type;
    bytes[at + 16] = static_cast<char>(fields[i].width);
    bytes[at + 17] = static_cast<char>(fields[i].decimals);
  }
  bytes[header_length - 1] = '\r';
  for (const std::string& record : records) bytes += record;
  return bytes + '\x1a';
}

// A table of one 99-byte field and 16 MB of records: its export runs as long
// as whoever reads its output lets it.
void WriteBigTable(const std::string& path) {
  constexpr std::uint32_t kRecords = 160000;
  std::string header(32 + 32 + 1, '\0');
  header[0] = 3;
  PutLittleEndian(header, 4, kRecords, 4);
  PutLittleEndian(header, 8, static_cast<std::uint32_t>(header.size()), 2);
  PutLittleEndian(header, 10, 100, 2);
  header.replace(32, 4, "TEXT");
  header[32 + 11] = 'C';
  header[32 + 16] = 99;
  header.back() = '\r';
  std::ofstream out(path, std::ios::binary);
  out << header;
  const std::string record = " " + std::string(98, 'x') + "y";
  for (std::uint32_t i = 0; i < kRecords; ++i) out << record;
}

std::string Row(const std::string& screen, int row) {
  std::istringstream lines(screen);
  std::string line;
  for (int i = 0; i < row; ++i) std::getline(lines, line);
  return line;
}

// Whether the SGR sequences in front of a row's text make it reverse video,
// or black on light grey, which is what reverse video stands for here.
bool StartsInReverseVideo(const std::string& line) {
  std::vector<int> parameters;
  std::size_t at = 0;
  while (line.compare(at, 2, "\x1b[") == 0) {
    const std::size_t end = line.find('m', at);
    if (end == std::string::npos) break;
    std::istringstream list(line.substr(at + 2, end - at - 2));
    for (std::string item; std::getline(list, item, ';');) parameters.push_back(item.empty() ? 0 : std::stoi(item));
    at = end + 1;
  }
  auto has = [&](int value) { return std::find(parameters.begin(), parameters.end(), value) != parameters.end(); };
  return has(7) || (has(30) && has(47));
}

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
    dir_.Write("STAFF.DBF", StaffTable());
    pane_ = std::make_unique<TmuxPane>(dir_.path().string(), 80, 25);
  }

  // Starts the binary from the shell, which shows its exit status after it.
  void Start(const std::string& environment = "") {
    pane_->Type(environment + "sh -c 'echo $$ >tputil.pid; exec " TPUTIL_BINARY "'; echo exit=$?");
    pane_->Press("Enter");
  }

  void OpenStaff() { OpenTable("STAFF"); }

  void OpenTable(const std::string& name) {
    ASSERT_TRUE(testing::Answer(*pane_, "Enter dBase III file to use (.DBF assumed):", name));
    ASSERT_TRUE(pane_->WaitFor("Enter choice :")) << pane_->Capture();
  }

  void Choose99() {
    pane_->Type("99");
    pane_->Press("Enter");
  }

  pid_t ProgramId() const { return static_cast<pid_t>(std::stol(dir_.Read("tputil.pid"))); }

  // Reads the export's output a megabyte at a time while `waiting` holds,
  // for at most 8 of its 16; false when it still holds then.
  template <typename Waiting>
  bool ReadWhile(FifoReader& output, Waiting waiting) {
    for (int megabytes = 0; megabytes < 8; ++megabytes) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!waiting()) return true;
      output.Read(1 << 20);
    }
    return !waiting();
  }

  // Starts the SDF export of BIG.DBF into the FIFO OUT.TXT; its counter
  // shows before anything is read.
  void StartLongExport() {
    OpenTable("BIG");
    pane_->Type("2");
    pane_->Press("Enter");
    ASSERT_TRUE(pane_->WaitFor("Enter name of output file:")) << pane_->Capture();
    pane_->Type("OUT.TXT");
    pane_->Press("Enter");
    ASSERT_TRUE(pane_->WaitFor("[Enter to skip]:")) << pane_->Capture();
    pane_->Press("Enter");
    ASSERT_TRUE(pane_->WaitFor("Output record  1", std::chrono::seconds(10))) << pane_->Capture();
  }

  // The shell's screen is back, the cursor shown, and the terminal in the
  // line mode the shell's commands expect.
  void ExpectShellBack(const std::string& status) {
    ASSERT_TRUE(pane_->WaitFor("exit=" + status)) << pane_->Capture();
    EXPECT_EQ(pane_->Display("#{alternate_on}"), "0");
    EXPECT_EQ(pane_->Display("#{cursor_flag}"), "1");
    pane_->Type("stty -a | grep -q -e -icanon -e '-echo ' && echo raw || echo ok-$((1+1))");
    pane_->Press("Enter");
    EXPECT_TRUE(pane_->WaitFor("ok-2")) << pane_->Capture();
  }

  // Prints the structure listing; the job is handed over at the menu, where
  // the program waits for the spooler. Returns the spooler's process.
  pid_t PrintListingAndWait();

  TempDir dir_;
  std::unique_ptr<TmuxPane> pane_;
};

TEST_F(TerminalRun, RunsFromTheTitleToChoice99) {
  // In the C locale too the PC glyphs are drawn.
  Start("LC_ALL=C ");
  ASSERT_TRUE(pane_->WaitFor("TPUTIL - Tallypad Utilities")) << pane_->Capture();
  EXPECT_EQ(pane_->Display("#{alternate_on}"), "1");
  OpenStaff();
  const std::string screen = pane_->Capture();
  EXPECT_EQ(Row(screen, 1).substr(0, 9), "STAFF.dbf");
  EXPECT_NE(Row(screen, 1).find("RECORDS= 2"), std::string::npos) << screen;
  EXPECT_NE(Row(screen, 1).find("FIELDS= 3"), std::string::npos) << screen;
  EXPECT_TRUE(StartsInReverseVideo(Row(pane_->Capture(true), 1))) << pane_->Capture(true);
  EXPECT_EQ(Row(screen, 2), "NAME            C         AGE             N         CAF\u00e9            N");
  EXPECT_NE(screen.find("1) Choose another database             90) HELP MENU"), std::string::npos) << screen;
  EXPECT_NE(screen.find("99) Return to DOS"), std::string::npos) << screen;
  Choose99();
  ExpectShellBack("0");
}

TEST_F(TerminalRun, SigtermEndsTheProgramAndGivesTheTerminalBack) {
  Start();
  OpenStaff();
  ASSERT_EQ(::kill(ProgramId(), SIGTERM), 0);
  ExpectShellBack("143");
}

TEST_F(TerminalRun, ATooSmallWindowShowsAMessageUntilItGrows) {
  Start();
  OpenStaff();
  pane_->Resize(60, 20);
  ASSERT_TRUE(pane_->WaitFor("Please make the terminal at least 80 columns by 25 rows")) << pane_->Capture();
  EXPECT_EQ(pane_->Capture().find("RECORDS="), std::string::npos);
  // Keys typed on a text screen nobody can see are dropped.
  pane_->Type("99");
  pane_->Press("Enter");
  pane_->Resize(80, 25);
  ASSERT_TRUE(pane_->WaitFor("RECORDS= 2")) << pane_->Capture();
  EXPECT_TRUE(pane_->WaitFor("Enter choice :"));
  EXPECT_EQ(pane_->Capture().find("Please make"), std::string::npos);
  EXPECT_EQ(pane_->Capture().find("exit="), std::string::npos) << pane_->Capture();
  Choose99();
  ExpectShellBack("0");
}

TEST_F(TerminalRun, EscapeTakesBackTheTypedAnswer) {
  Start();
  ASSERT_TRUE(pane_->WaitFor("Enter dBase III file to use (.DBF assumed):")) << pane_->Capture();
  pane_->Type("NOSUCH");
  ASSERT_TRUE(pane_->WaitFor("(.DBF assumed):NOSUCH")) << pane_->Capture();
  pane_->Press("Escape");
  ASSERT_TRUE(pane_->WaitUntilGone("NOSUCH")) << pane_->Capture();
  pane_->Type("STAFF");
  pane_->Press("Enter");
  ASSERT_TRUE(pane_->WaitFor("RECORDS= 2")) << pane_->Capture();
  ASSERT_TRUE(pane_->WaitFor("Enter choice :"));
  Choose99();
  ExpectShellBack("0");
}

TEST_F(TerminalRun, CtrlZSuspendsAndFgDrawsTheScreenAgain) {
  Start();
  OpenStaff();
  pane_->Press("C-z");
  // The shell goes on with its command line, which shows the stop as 128 + SIGTSTP.
  ASSERT_TRUE(pane_->WaitFor("exit=148")) << pane_->Capture();
  EXPECT_NE(pane_->Capture().find("Stopped"), std::string::npos);
  EXPECT_EQ(pane_->Display("#{alternate_on}"), "0");
  pane_->Type("fg; echo exit=$?");
  pane_->Press("Enter");
  ASSERT_TRUE(pane_->WaitFor("RECORDS= 2")) << pane_->Capture();
  EXPECT_EQ(pane_->Display("#{alternate_on}"), "1");
  Choose99();
  ExpectShellBack("0");
}

TEST_F(TerminalRun, AfterCtrlZAndFgOnTheGraphicsScreenTheShellComesBackBelowItsEarlierLines) {
  Start("TPUTIL_GRAPHICS=cells ");
  OpenStaff();
  for (const char* answer : {"5", "N", "2", "2"}) {
    pane_->Type(answer);
    pane_->Press("Enter");
  }
  ASSERT_TRUE(pane_->WaitFor("F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd")) << pane_->Capture();
  pane_->Press("C-z");
  ASSERT_TRUE(pane_->WaitFor("exit=148")) << pane_->Capture();
  pane_->Type("fg; echo exit=$?");
  pane_->Press("Enter");
  ASSERT_TRUE(pane_->WaitFor("F1/2-Col (D)ir (G)et (S)ave (N)ew (E)nd")) << pane_->Capture();
  pane_->Type("E");
  ASSERT_TRUE(pane_->WaitFor("End Image (y/N)")) << pane_->Capture();
  pane_->Type("y");
  pane_->Press("Enter");
  ASSERT_TRUE(pane_->WaitFor("Enter choice :")) << pane_->Capture();
  Choose99();
  ExpectShellBack("0");
  // The first command line is still on the first row, the stop under it.
  const std::string screen = pane_->Capture();
  EXPECT_NE(Row(screen, 1).find("TPUTIL_GRAPHICS=cells sh -c"), std::string::npos) << screen;
  EXPECT_LT(screen.find("exit=148"), screen.find("exit=0")) << screen;
}

TEST_F(TerminalRun, AResizeDuringALongExportIsDrawnAtOnce) {
  WriteBigTable(dir_ / "BIG.DBF");
  FifoReader output(dir_ / "OUT.TXT");
  Start();
  StartLongExport();
  // No key is read during the export, which goes on a megabyte at a time
  // as its output is read, and cannot end before all 16 are: each new size
  // is drawn while it runs.
  pane_->Resize(60, 20);
  ASSERT_TRUE(ReadWhile(output, [&] { return pane_->Capture().find("Please make the terminal") == std::string::npos; }))
      << pane_->Capture();
  pane_->Resize(80, 25);
  ASSERT_TRUE(ReadWhile(output, [&] { return pane_->Capture().find("Please make") != std::string::npos; }))
      << pane_->Capture();
  const std::string screen = pane_->Capture();
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(Row(screen, row), "") << row << "\n" << screen;
  EXPECT_EQ(Row(screen, 10), "Enter name of output file:(BIG.TXT):OUT.TXT");
  EXPECT_EQ(Row(screen, 24).substr(0, 14), "Output record ");
  output.ReadToEnd();
  ASSERT_TRUE(pane_->WaitFor("Enter choice :")) << pane_->Capture();
  Choose99();
  ExpectShellBack("0");
}

// A sibling module that shows what it found, waits for Enter and hands the
// database back by starting tputil in its place.
constexpr const char* kSibling =
    "#!/bin/sh\n"
    "mv pass.ace received\n"
    "stty -g > modes.sibling\n"
    "echo $$ > sibling.pid\n"
    "echo sibling running\n"
    "read answer\n"
    "printf 'STAFF.dbf\\r\\n' > pass.ace\n"
    "exec " TPUTIL_BINARY "\n";

TEST_F(TerminalRun, HandsTheTerminalToASiblingAndTakesTheDatabaseBack) {
  dir_.Write("murko", kSibling);
  std::filesystem::permissions(dir_.path() / "murko", std::filesystem::perms::owner_all);
  pane_->Type("stty -g > modes.shell");
  pane_->Press("Enter");
  Start();
  OpenStaff();
  pane_->Type("91");
  pane_->Press("Enter");
  ASSERT_TRUE(pane_->WaitFor("sibling running")) << pane_->Capture();
  // What the program showed last stood until the sibling wrote.
  EXPECT_NE(pane_->Capture().find("\nSwapping to Murko module...\nsibling running\n"), std::string::npos)
      << pane_->Capture();
  // The terminal as the shell had it, and the same process.
  EXPECT_EQ(pane_->Display("#{alternate_on}"), "0");
  EXPECT_EQ(pane_->Display("#{cursor_flag}"), "1");
  EXPECT_EQ(dir_.Read("modes.sibling"), dir_.Read("modes.shell"));
  EXPECT_EQ(std::stol(dir_.Read("sibling.pid")), ProgramId());
  EXPECT_EQ(dir_.Read("received"), "STAFF.dbf\r\n");

  pane_->Press("Enter");
  ASSERT_TRUE(pane_->WaitFor("RECORDS= 2")) << pane_->Capture();
  ASSERT_TRUE(pane_->WaitFor("Enter choice :")) << pane_->Capture();
  EXPECT_EQ(Row(pane_->Capture(), 1).substr(0, 9), "STAFF.dbf");
  EXPECT_EQ(pane_->Display("#{alternate_on}"), "1");
  EXPECT_FALSE(dir_.Exists("pass.ace"));
  Choose99();
  ExpectShellBack("0");
}

TEST_F(TerminalRun, TakesTheTerminalBackWhenTheSystemRefusesTheSibling) {
  // Executable, but in no form the system can run.
  dir_.Write("murko", "\x01\x02 no program");
  std::filesystem::permissions(dir_.path() / "murko", std::filesystem::perms::owner_all);
  Start();
  OpenStaff();
  pane_->Type("91");
  pane_->Press("Enter");
  ASSERT_TRUE(pane_->WaitFor("Please choose (C)ancel request or (T)ry again :")) << pane_->Capture();
  const std::string screen = pane_->Capture();
  EXPECT_EQ(Row(screen, 1), "Swapping to Murko module...");
  EXPECT_EQ(Row(screen, 3), "There was an error encountered when attempting to swap modules.");
  EXPECT_EQ(pane_->Display("#{alternate_on}"), "1");
  pane_->Type("c");
  pane_->Press("Enter");
  // The restart opens the database left in the hand-over file.
  ASSERT_TRUE(pane_->WaitFor("RECORDS= 2")) << pane_->Capture();
  ASSERT_TRUE(pane_->WaitFor("Enter choice :")) << pane_->Capture();
  Choose99();
  ExpectShellBack("0");
}

TEST_F(TerminalRun, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
  WriteBigTable(dir_ / "BIG.DBF");
  for (int signal : {SIGQUIT, SIGUSR1}) {
    SCOPED_TRACE(signal);
    FifoReader output(dir_ / "OUT.TXT");
    Start();
    StartLongExport();
    ASSERT_EQ(::kill(ProgramId(), signal), 0);
    output.ReadToEnd();
    ExpectShellBack(std::to_string(128 + signal));
    pane_->Type("clear");
    pane_->Press("Enter");
    ASSERT_TRUE(pane_->WaitUntilGone("exit=")) << pane_->Capture();
  }
}

TEST_F(TerminalRun, AltWithALetterTypesNothing) {
  Start();
  ASSERT_TRUE(pane_->WaitFor("Enter dBase III file to use (.DBF assumed):")) << pane_->Capture();
  pane_->Type("STA");
  // Alt+x, and a key that has no name, come as Escape and what follows at once.
  pane_->Press("M-x");
  pane_->Type("\x1b[99~");
  pane_->Type("FF");
  ASSERT_TRUE(pane_->WaitFor("(.DBF assumed):STAFF")) << pane_->Capture();
  pane_->Press("Enter");
  ASSERT_TRUE(pane_->WaitFor("RECORDS= 2")) << pane_->Capture();
  ASSERT_TRUE(pane_->WaitFor("Enter choice :"));
  Choose99();
  ExpectShellBack("0");
}

// Whether process `id` has ended: gone, or a zombie nobody has reaped yet.
bool Ended(pid_t id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t state = line.rfind(')');
  return state == std::string::npos || line.compare(state + 2, 1, "Z") == 0;
}

// Waits up to `timeout` for process `id` to end.
bool WaitForEnd(pid_t id, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!Ended(id) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return Ended(id);
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string state;
    long parent_id = 0;
    rest >> state >> parent_id;
    if (parent_id == parent) children.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return children;
}

// The one-letter state of process `id` ("S" sleeping, "T" stopped, ...).
std::string StateOf(pid_t id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return "";
  return line.substr(line.rfind(')') + 2, 1);
}

pid_t TerminalRun::PrintListingAndWait() {
  pane_->Type("4");
  pane_->Press("Enter");
  EXPECT_TRUE(pane_->WaitFor("3) Display to a file")) << pane_->Capture();
  pane_->Type("2");
  pane_->Press("Enter");
  EXPECT_TRUE(pane_->WaitFor("Press Enter")) << pane_->Capture();
  pane_->Press("Enter");
  EXPECT_TRUE(pane_->WaitFor("Waiting for the printer to take the job...", std::chrono::seconds(5)))
      << pane_->Capture();
  EXPECT_EQ(Row(pane_->Capture(), 25).substr(0, 7), "Waiting");
  const std::vector<pid_t> spooler = ChildrenOf(ProgramId());
  EXPECT_EQ(spooler.size(), 1u);
  return spooler.empty() ? 0 : spooler[0];
}

TEST_F(TerminalRun, WhileASlowSpoolerTakesTheJobCtrlZAndCtrlCStillWork) {
  Start("TPUTIL_PRINTER='|sleep 30' ");
  OpenStaff();
  const pid_t spooler = PrintListingAndWait();
  ASSERT_GT(spooler, 0);
  pane_->Press("C-z");
  ASSERT_TRUE(pane_->WaitFor("exit=148", std::chrono::seconds(5))) << pane_->Capture();
  // Only the program stopped: the spooler goes on with the job.
  EXPECT_EQ(StateOf(ProgramId()), "T");
  EXPECT_NE(StateOf(spooler), "T");
  pane_->Type("fg");
  pane_->Press("Enter");
  ASSERT_TRUE(pane_->WaitFor("Waiting for the printer to take the job...", std::chrono::seconds(5)))
      << pane_->Capture();
  pane_->Press("C-c");
  // Ended by SIGINT, the program takes the rest of the shell's command line
  // with it, as Ctrl+C does: the status is asked for once it has gone.
  EXPECT_TRUE(WaitForEnd(ProgramId(), std::chrono::seconds(5)));
  pane_->Type("echo exit=$?");
  pane_->Press("Enter");
  ExpectShellBack("130");
  // The job was given up, and the spooler with it.
  EXPECT_TRUE(WaitForEnd(spooler, std::chrono::seconds(5)));
  if (!Ended(spooler)) ::kill(spooler, SIGKILL);
}

TEST_F(TerminalRun, EscGivesUpTheWaitForASpoolerAsADeviceTimeOut) {
  Start("TPUTIL_PRINTER='|sleep 30' ");
  OpenStaff();
  const pid_t spooler = PrintListingAndWait();
  ASSERT_GT(spooler, 0);
  pane_->Press("Escape");
  ASSERT_TRUE(pane_->WaitFor("ERROR DETECTED  REFERENCE: 24 ", std::chrono::seconds(5))) << pane_->Capture();
  EXPECT_TRUE(WaitForEnd(spooler, std::chrono::seconds(5)));
  if (!Ended(spooler)) ::kill(spooler, SIGKILL);
  // The restart that follows waits for no spooler.
  pane_->Press("Enter");
  OpenStaff();
  Choose99();
  ExpectShellBack("0");
}

TEST_F(TerminalRun, ATerminalThatGoesAwayEndsTheProgramEvenWithoutAHangUp) {
  // In a session of its own the program has no controlling terminal, so no
  // SIGHUP reaches it when the terminal goes: only its reads tell.
  pane_->Type("setsid -w sh -c 'echo $$ >tputil.pid; exec " TPUTIL_BINARY "'");
  pane_->Press("Enter");
  ASSERT_TRUE(pane_->WaitFor("Enter dBase III file to use (.DBF assumed):")) << pane_->Capture();
  const pid_t program = ProgramId();
  pane_->Close();
  EXPECT_TRUE(WaitForEnd(program, std::chrono::seconds(10)));
  if (!Ended(program)) ::kill(program, SIGKILL);
}

TEST_F(TerminalRun, ATerminalThatGoesAwayDuringALongExportEndsIt) {
  WriteBigTable(dir_ / "BIG.DBF");
  FifoReader output(dir_ / "OUT.TXT");
  // No SIGHUP, as above; the export reads no key, so only the drawing of
  // its counter can tell.
  pane_->Type("setsid -w sh -c 'echo $$ >tputil.pid; exec " TPUTIL_BINARY "'");
  pane_->Press("Enter");
  StartLongExport();
  const pid_t program = ProgramId();
  pane_->Close();
  // The export cannot end by itself before all 16 megabytes are read.
  EXPECT_TRUE(ReadWhile(output, [&] { return !Ended(program); }));
  if (!Ended(program)) ::kill(program, SIGKILL);
}

}  // namespace
}  // namespace tputil
