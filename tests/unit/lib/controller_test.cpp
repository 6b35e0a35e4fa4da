// Controller interface: the dispatch on the family, and the serial line
// shared by the serial families (open and set-up, send, read, poll, wait,
// drain), against a fake controller on a pty and on the virtual clock.
#include <gtest/gtest.h>

#include "controller.h"
#include "fake_controller.h"
#include "nap.h"
#include "operator_ui_recorder.h"
#include "ports.h"
#include "proc.h"
#include "records_uart.h"
#include "sandbox.h"
#include "serial_line.h"
#include "virtual_clock.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Counts the entries of /proc/self/fd, which include "." and ".." and the directory's own
// descriptor, so only a difference between two calls is meaningful. It answers 0 when the
// directory cannot be opened.
int OpenFds() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// The tests write the UART table here, and it is where the line's open looks up its SERVO record.
const char* const kUartFile = "/u/qel/sys_data/files/uart.bin";

// Builds the SERVO record for a given device path. The default cflag asks for 9600 baud, 8 data
// bits, the receiver enabled and the modem lines ignored.
UartEntry Servo(const std::string& path, const std::string& type = "Ondry",
                uint32_t cflag = B9600 | CS8 | CREAD | CLOCAL) {
    UartEntry e;
    e.name = "SERVO";
    e.mode = 'S';
    e.cflag = cflag;
    e.path = path;
    e.type = type;
    return e;
}

// --- dispatch -----------------------------------------------------------------

// Every driver routine of every family lands here.
struct Spy {
    // One entry per driver call: the family digit followed by the routine, for example "2home1".
    std::vector<std::string> calls;
} spy;

// One spy per family. Each routine logs its call and returns its base result plus the family, so
// the returned number also tells which family's driver answered; family 2's Home(1) gives 21 + 2 =
// 23.
template <int Family> struct SpyDriver {
    static int Op(const char* name, int result) {
        spy.calls.push_back(std::to_string(Family) + name);
        return result + Family;
    }
    static int Open() { return Op("open", 10); }
    // The go flag picks the logged name and is added to the base, so home0 answers 20 and home1
    // answers 21, before the family is added.
    static int Home(int go) { return Op(go ? "home1" : "home0", 20 + go); }
    static int Close() { return Op("close", 30); }
    static int Abort() { return Op("abort", 40); }
    static int Ping() { return Op("ping", 50); }
    static int Status() { return Op("status", 60); }
    static int Param() { return Op("param", 70); }
    // The routines go in the order of the ControllerDriver table: open, home, close, abort, ping,
    // status, param.
    static constexpr ControllerDriver kDriver = {Open, Home, Close, Abort, Ping, Status, Param};
};

// Calls each dispatcher once, and home twice (go 0 and go 1), so seven routines give eight
// results. They come in the order of the expected lists below.
std::vector<int> AllSeven(int family) {
    return {ServoOpenDisp(family),   ServoHomeDisp(family, 0), ServoHomeDisp(family, 1),
            ServoCloseDisp(family),  ServoAbortDisp(family),   ServoPingDisp(family),
            ServoStatusDisp(family), ServoParamDisp(family)};
}

class Dispatch : public ::testing::Test {
  protected:
    // Installs a spy for each of families 1 to 3 and empties the log, so each test sees only its
    // own calls.
    void SetUp() override {
        SetControllerDriverForTest(1, &SpyDriver<1>::kDriver);
        SetControllerDriverForTest(2, &SpyDriver<2>::kDriver);
        SetControllerDriverForTest(3, &SpyDriver<3>::kDriver);
        spy.calls.clear();
    }
    void TearDown() override {
        // Passes nullptr for each family so the spies installed in SetUp do not outlive the
        // fixture.
        for (int f = 1; f <= 3; ++f) SetControllerDriverForTest(f, nullptr);
    }
};

TEST_F(Dispatch, EachFamilyReachesItsOwnDriver) {
    for (int family : {1, 2, 3}) {
        spy.calls.clear();
        std::vector<int> expect;
        // Base results plus the family; for family 3 that is 13, 23, 24, 33, 43, 53, 63, 73.
        for (int r : {10, 20, 21, 30, 40, 50, 60, 70}) expect.push_back(r + family);
        EXPECT_EQ(AllSeven(family), expect) << "family " << family;
        const std::string f = std::to_string(family);
        EXPECT_EQ(spy.calls,
                  (std::vector<std::string>{f + "open", f + "home0", f + "home1", f + "close",
                                            f + "abort", f + "ping", f + "status", f + "param"}));
    }
}

TEST_F(Dispatch, UnknownFamiliesAnswerZeroWithoutADriver) {
    // Zero, values past the last family, negatives and INT_MIN each get 0 from all eight calls and
    // no driver, and the log stays empty.
    for (int family : {0, 4, 7, -1, INT_MIN}) {
        EXPECT_EQ(AllSeven(family), std::vector<int>(8, 0)) << "family " << family;
        EXPECT_EQ(ControllerDriverOf(family), nullptr);
    }
    EXPECT_TRUE(spy.calls.empty());
}

TEST_F(Dispatch, MissingRoutinesAnswerZero) {
    // Home and abort are left null: their dispatchers must answer 0 without calling anything.
    const ControllerDriver board = {SpyDriver<2>::Open,  nullptr,
                                    SpyDriver<2>::Close, nullptr,
                                    SpyDriver<2>::Ping,  SpyDriver<2>::Status,
                                    SpyDriver<2>::Param};
    SetControllerDriverForTest(2, &board);
    EXPECT_EQ(ServoHomeDisp(2, 1), 0);
    EXPECT_EQ(ServoAbortDisp(2), 0);
    EXPECT_TRUE(spy.calls.empty());
}

// --- the serial line ------------------------------------------------------------

// A parser for the tests: "C<hex>" is a reply of that code, "E" an error
// reply, "BUSY" busy; like the family parsers it clears the error flag.
std::vector<std::string> parsed;
// The error flag is cleared first, so only an "E" line leaves it set. rfind with position 0 is a
// prefix test. strtol stops at the first character that is not hex, so "C1 first" gives 1 and
// "CF1" gives 0xF1. An empty line has '\0' first and falls through to code 0.
void TestParse() {
    const std::string line = ServoLine.replyLine;
    parsed.push_back(line);
    ServoLine.errFlag = 0;
    if (line.rfind("BUSY", 0) == 0)
        ServoLine.gotCode = -1;
    else if (line[0] == 'C')
        ServoLine.gotCode = static_cast<int>(std::strtol(line.c_str() + 1, nullptr, 16));
    else if (line[0] == 'E')
        ServoLine.errFlag = 1;
    else
        ServoLine.gotCode = 0;
}

// The device path appears in family A's failure texts, as the open-failure cases show. Family A
// also ends every text with CR LF, even a single byte.
SerialProtocol FamilyAProtocol() {
    SerialProtocol p;
    p.parse = TestParse;
    p.pathInOpenTexts = true;
    return p;
}
// With singleCharAlone, a text of one byte goes out without CR LF.
SerialProtocol FamilyBProtocol() {
    SerialProtocol p;
    p.parse = TestParse;
    p.singleCharAlone = true;
    return p;
}

class SerialLineTest : public ::testing::Test {
  protected:
    // Resets the shared line state and the parse log, and writes a UART table whose SERVO record
    // names the fake's pty slave. It then ties the fake to the virtual clock.
    void SetUp() override {
        ServoLine = SerialLine{};
        parsed.clear();
        box.Write(kUartFile, EncodeUartFile({Servo(fake.SlavePath())}));
        fake.Attach(clock);
    }
    // Closes the line after every test so its descriptor does not carry into the next.
    void TearDown() override { ServoClose(); }
    // An ASSERT in a helper returns only from the helper, so a test that calls Open goes on after
    // a failed open.
    void Open(const SerialProtocol& p = FamilyAProtocol()) { ASSERT_EQ(ServoOpenLine(p), 1); }
    Sandbox box;
    FakeController fake;
    VirtualClock clock;
    OperatorUiRecorder ui;
};

TEST_F(SerialLineTest, OpenFailuresShowTheirBoxAndLeaveNothingOpen) {
    // A regular file the open can reach but cannot set up as a terminal.
    box.Write("/u/qel/sys_data/files/plain", "just a file");
    struct Case {
        const char* what;
        std::string uart; // "" no table
        const char* textA;
        const char* textB;
        const char* perror; // start of the stderr text, "" none
    };
    const Case cases[] = {
        {"no table", "", "unable to find servo in config", "unable to find servo in config", ""},
        {"no SERVO record", EncodeUartFile({}), "unable to find servo in config",
         "unable to find servo in config", ""},
        {"missing device", EncodeUartFile({Servo("/dev/M_SERVO")}),
         "unable to open servo device [/dev/M_SERVO]", "unable to open servo device",
         "ServoOpen(): No such file or directory"},
        {"not a terminal", EncodeUartFile({Servo("/dev/null")}),
         "unable to set servo baud rate for [/dev/null]", "unable to set servo baud rate",
         "IOCTLcflag() ioctl(tcgets) failed"},
        {"a plain file", EncodeUartFile({Servo("/u/qel/sys_data/files/plain")}),
         "unable to set servo baud rate for [/u/qel/sys_data/files/plain]",
         "unable to set servo baud rate", "IOCTLcflag() ioctl(tcgets) failed"},
    };
    // The descriptor count before any attempt; every failed attempt must come back to it.
    const int fds = OpenFds();
    for (const Case& c : cases) {
        // An empty table field stands for no table file at all.
        if (c.uart.empty())
            box.Remove(kUartFile);
        else
            box.Write(kUartFile, c.uart);
        // Each case is run with both protocols; only the dialog text differs, with the device path
        // shown for family A.
        for (bool familyA : {true, false}) {
            ui.dialogs.clear();
            CaptureStdout();
            CaptureStderr();
            EXPECT_EQ(ServoOpenLine(familyA ? FamilyAProtocol() : FamilyBProtocol()), 0) << c.what;
            // Stdout is captured only to keep the console quiet; its text is not checked.
            GetCapturedStdout();
            // A prefix check on stderr. The empty prefix of the cases without a perror text
            // matches any output.
            EXPECT_EQ(GetCapturedStderr().rfind(c.perror, 0), 0u) << c.what;
            EXPECT_EQ(ui.dialogs, std::vector<std::string>{familyA ? c.textA : c.textB}) << c.what;
            EXPECT_EQ(ServoLine.fd, -1);
            EXPECT_EQ(OpenFds(), fds) << c.what;
        }
    }
}

TEST_F(SerialLineTest, OpenSetsUpTheLine) {
    Open();
    EXPECT_TRUE(ui.dialogs.empty());
    int flags = fcntl(ServoLine.fd, F_GETFL);
    // The descriptor must be blocking again once the open is done.
    EXPECT_EQ(flags & O_NONBLOCK, 0) << "blocking again after the open";
    // Close-on-exec must be set.
    EXPECT_EQ(fcntl(ServoLine.fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    termios t{};
    ASSERT_EQ(tcgetattr(fake.SlaveFd(), &t), 0);
    // VMIN 0 with VTIME 50 (tenths of a second) makes a read return after at most 5 s, even with
    // no byte.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 50);
    // Input is raw (no canonical mode, no echo) but keeps signal characters.
    EXPECT_EQ(t.c_lflag & (ISIG | ICANON | ECHO), tcflag_t(ISIG));
    // CR is not mapped to NL, and software flow control is on in both directions.
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF), tcflag_t(IXON | IXOFF));
    // Output is not post-processed, so CR LF reach the controller as written.
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    // The baud rate and CLOCAL come from the record's cflag.
    EXPECT_EQ(t.c_cflag & (CBAUD | CLOCAL), tcflag_t(B9600 | CLOCAL));
    EXPECT_EQ(ServoClose(), 1);
    EXPECT_EQ(ServoLine.fd, -1);
}

TEST_F(SerialLineTest, OpenNeverTakesTheLineAsControllingTerminal) {
    // Runs in a child so that setsid and close(0) do not touch the test process.
    int status = RunInChild(
        [] {
            setsid(); // a session leader without a terminal would take the first it opens
            if (ServoOpenLine(FamilyAProtocol()) != 1) _exit(2);
            // Opening /dev/tty fails for a process without a controlling terminal. Exit 0 means
            // the line was not taken as one, 2 means the open failed, and 3 means a terminal was
            // acquired.
            int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
            _exit(tty < 0 ? 0 : 3);
        },
        10000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SerialLineTest, DescriptorZeroCountsAsFailureAndIsClosed) {
    int status = RunInChild(
        [] {
            close(0); // the device is given descriptor 0
            // The open must report failure when the device lands on descriptor 0. The exit code
            // then tells whether descriptor 0 was closed.
            if (ServoOpenLine(FamilyAProtocol()) != 0) _exit(2);
            _exit(fcntl(0, F_GETFD) == -1 ? 0 : 3);
        },
        10000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SerialLineTest, CommandLinesGoOutExactly) {
    Open();
    writeservo("NF6m42");
    writeservo("\x13");
    // Lets the fake read, at time 0, everything written so far.
    fake.Pump(0);
    EXPECT_EQ(fake.ReceivedBytes(), "NF6m42\r\n\x13\r\n") << "family A: CR LF after each text";
    // Closes the line and empties the fake's record before reopening with family B.
    ServoClose();
    fake.Flush();
    Open(FamilyBProtocol());
    writeservo("\x02");
    writeservo("ESTATUS");
    fake.Pump(0);
    EXPECT_EQ(fake.ReceivedBytes(), "\x02"
                                    "ESTATUS\r\n")
        << "family B: one byte alone";
}

TEST_F(SerialLineTest, AStoppedLineTimesOutTheWrite) {
    Open();
    ASSERT_EQ(tcflow(fake.SlaveFd(), TCOOFF), 0); // as after an XOFF from the controller
    CaptureStderr();
    // With output suspended, the text and its CR LF each wait 5000 ms on the virtual clock and
    // then time out, which leaves the clock at 10000.
    writeservo("NF1m80");
    EXPECT_EQ(GetCapturedStderr(), "writeservo(): Connection timed out\n"
                                   "writeservo(crlf): Connection timed out\n");
    EXPECT_EQ(clock.Now(), 2 * 5000);
    fake.Pump(clock.Now());
    EXPECT_EQ(fake.ReceivedBytes(), "");

    // Output resumed one second into the wait: the line goes out.
    const long resumeAt = clock.Now() + 1000;
    // The nap hook runs at each nap's time and restarts output exactly 1000 ms into the wait, so
    // the write finishes with no timeout message.
    clock.OnNap([&](long now) {
        if (now == resumeAt) tcflow(fake.SlaveFd(), TCOON);
    });
    CaptureStderr();
    writeservo("NF1m80");
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(clock.Now(), resumeAt);
    fake.Pump(clock.Now());
    EXPECT_EQ(fake.ReceivedBytes(), "NF1m80\r\n");
}

TEST_F(SerialLineTest, ReplyLinesKeepTheirLineEnd) {
    Open();
    fake.Send("C1 first\r\nC2 second\r\n");
    // The length is given explicitly so the embedded NUL and the text after it are sent.
    fake.Send(std::string("NUL\0after\r\n", 11));
    EXPECT_EQ(ServoPoll(), 0);
    // The stored line keeps its CR LF, so replyLen is 8 characters plus 2.
    EXPECT_STREQ(ServoLine.replyLine, "C1 first\r\n");
    EXPECT_EQ(ServoLine.replyLen, 10);
    EXPECT_EQ(ServoPoll(), 0) << "one line per poll";
    EXPECT_STREQ(ServoLine.replyLine, "C2 second\r\n");
    EXPECT_EQ(ServoPoll(), 0);
    // A NUL byte ends the line: it is counted in replyLen 4, and what follows forms the next line.
    // The parser reads a C string, so it logs "NUL".
    EXPECT_EQ(std::string(ServoLine.replyLine, 5), std::string("NUL\0\0", 5));
    EXPECT_EQ(ServoLine.replyLen, 4);
    EXPECT_EQ(ServoPoll(), 0);
    EXPECT_STREQ(ServoLine.replyLine, "after\r\n");
    EXPECT_EQ(ServoPoll(), -1) << "nothing left";
    EXPECT_EQ(parsed,
              (std::vector<std::string>{"C1 first\r\n", "C2 second\r\n", "NUL", "after\r\n"}));
}

TEST_F(SerialLineTest, AnOverlongLineIsCutAndKeepsItsLineEnd) {
    Open();
    // 300 characters of text, then CR LF.
    const std::string longText = "C9" + std::string(298, 'x');
    fake.Send(longText + "\r\nC3\r\n");
    CaptureStdout();
    EXPECT_EQ(ServoPoll(), 0);
    // 198 characters are kept and the LF is kept as the line end. The other 102 characters and the
    // CR make up the 103 reported as dropped.
    EXPECT_EQ(GetCapturedStdout(), "readline(): reply line too long, 103 characters dropped\n");
    const std::string kept = ServoLine.replyLine;
    EXPECT_EQ(kept, longText.substr(0, 198) + "\n");
    EXPECT_EQ(ServoLine.replyLen, 199);
    // The cut line is still parsed, and "C9" gives code 9.
    EXPECT_EQ(ServoLine.gotCode, 9) << "the cut line is parsed";
    EXPECT_EQ(ServoPoll(), 0);
    EXPECT_STREQ(ServoLine.replyLine, "C3\r\n") << "the rest of the long line was dropped";
}

TEST_F(SerialLineTest, ALineLeftUnfinishedTimesOutAfterFiveSeconds) {
    Open();
    // No line end ever comes, so the poll ends with -1 after the terminal's 5 s read timeout. That
    // timeout is measured in real time, not on the virtual clock.
    fake.Send("C1 but no line end");
    CaptureStderr();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ServoPoll(), -1);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(GetCapturedStderr(), "readline(): Success\n");
    EXPECT_GE(took, std::chrono::milliseconds(4500));
    EXPECT_LT(took, std::chrono::milliseconds(8000));
    EXPECT_TRUE(parsed.empty());
}

TEST_F(SerialLineTest, AFailingDescriptorReadsAsNoByte) {
    char c = 'k';
    CaptureStdout();
    // On a bad descriptor, fcntl GETFL fails, a message is printed and -1 returned, and the output
    // byte is left untouched.
    EXPECT_EQ(ServoReadByte(-1, &c), -1);
    EXPECT_EQ(GetCapturedStdout(), "Error on fcntl, GETFL\n");
    EXPECT_EQ(c, 'k');
    CaptureStdout();
    EXPECT_EQ(ServoPoll(), -1) << "a poll on a closed line finds nothing";
    GetCapturedStdout();
}

TEST_F(SerialLineTest, WaitForAReply) {
    // count sets how long the wait lasts. code is the code awaited, busyOk lets a BUSY reply
    // count, and errBefore is the error flag preset before the wait. The replies are the fake's
    // scripted answers with their delays, and naps, result and errAfter are what the wait must
    // leave.
    struct Case {
        const char* what;
        int count;
        int code;
        int busyOk;
        int errBefore;
        std::vector<FakeReply> replies;
        int result;
        int naps;
        int errAfter;
    };
    // Silence costs 4 * count + 2 naps and ends with -82, for example 10 naps for count 2 and 22
    // for count 5. An E line ends the wait with 0 and keeps the flag set. BUSY ends it only with
    // busyOk. A flag left set ends the wait after one nap, unless a parsed line clears it first.
    const Case cases[] = {
        {"code at once", 2, 0xF1, 0, 0, {Line("CF1")}, 0, 1, 0},
        {"code after 3 polls", 2, 0xF1, 0, 0, {Line("CF1", 500)}, 0, 3, 0},
        {"other codes first",
         2,
         0xF1,
         0,
         0,
         {Line("CF2"), Line("C0", 250), Line("CF1", 750)},
         0,
         4,
         0},
        {"error reply", 5, 0xF1, 0, 0, {Line("E", 250)}, 0, 2, 1},
        {"silence, count 2", 2, 0xF1, 0, 0, {}, -82, 10, 0},
        {"silence, count 5", 5, 0xF1, 0, 0, {}, -82, 22, 0},
        {"reply at the final poll", 2, 0xF1, 0, 0, {Line("CF1", 9 * 250)}, 0, 10, 0},
        {"reply after the final poll", 2, 0xF1, 0, 0, {Line("CF1", 10 * 250)}, -82, 10, 0},
        {"busy without busyOk", 2, 0xF1, 0, 0, {Line("BUSY")}, -82, 10, 0},
        {"busy with busyOk", 2, 0xF1, 1, 0, {Line("BUSY", 250)}, 0, 2, 0},
        {"error flag left from before", 2, 0xF1, 0, 1, {}, 0, 1, 1},
        {"error flag left, a line clears it", 2, 0xF1, 0, 1, {Line("C0")}, -82, 10, 0},
    };
    Open();
    for (const Case& c : cases) {
        fake.Flush();
        // The fake answers the command "Q" with this case's replies.
        fake.On("Q", {c.replies});
        writeservo("Q");
        ServoLine.errFlag = c.errBefore;
        ServoLine.gotCode = c.code; // cleared by the wait
        // Only the naps of this case are counted.
        const size_t napsBefore = clock.Naps().size();
        EXPECT_EQ(ServoWaitReply(c.count, c.code, c.busyOk), c.result) << c.what;
        EXPECT_EQ(clock.Naps().size() - napsBefore, static_cast<size_t>(c.naps)) << c.what;
        // Every nap taken on the clock so far, across the cases, must be 250 ms.
        EXPECT_EQ(clock.NapsOf(250), static_cast<int>(clock.Naps().size())) << c.what;
        EXPECT_EQ(ServoLine.errFlag, c.errAfter) << c.what;
        // Reads off any leftover lines so the next case starts with empty input.
        while (ServoPoll() == 0) {
        }
    }
}

TEST_F(SerialLineTest, DrainSleepsThenDropsWhatCame) {
    Open();
    fake.Send("C1\r\nsome noise");
    // One nap of 1000 ms, after which all input, whole lines and partial, is dropped without being
    // parsed.
    ServoDrain(1);
    EXPECT_EQ(clock.Naps(), std::vector<long>{1000});
    EXPECT_EQ(ServoPoll(), -1) << "nothing left";
    EXPECT_TRUE(parsed.empty());
}

TEST_F(SerialLineTest, DrainStopsOnALineThatKeepsSending) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    // The pipe is enlarged so that all 100 KiB fit before the drain starts. F_SETPIPE_SZ answers
    // the size it actually set.
    ASSERT_GE(fcntl(p[1], F_SETPIPE_SZ, 256 * 1024), 100 * 1024);
    const std::string stream(100 * 1024, 'x');
    ASSERT_EQ(write(p[1], stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
    // The pipe's read end stands in for the line, bypassing the open; TearDown's close takes it
    // back.
    ServoLine.fd = p[0];
    CaptureStdout();
    // Its pause runs on the virtual clock; its time bound (the pause and
    // 2 s, real time) lies far beyond what reading 64 KiB takes on a busy
    // machine, so that only the byte bound can end it.
    ServoDrain(60);
    // The drain stops after 65536 bytes, however long it has been reading.
    EXPECT_EQ(GetCapturedStdout(),
              "ServoDrain(): the controller keeps sending, 65536 bytes dropped\n");
    std::string rest(stream.size(), '\0');
    // Non-blocking, so the read returns only what is left in the pipe.
    fcntl(p[0], F_SETFL, O_NONBLOCK);
    // 102400 - 65536 = 36864 bytes must still be waiting.
    EXPECT_EQ(read(p[0], &rest[0], rest.size()), 100 * 1024 - 65536);
    close(p[1]);
}

// A stream that never ends its line must not hold the program: the line is
// given up after 64 KiB, or 5 s after its first byte.
TEST_F(SerialLineTest, AStreamWithoutLineEndsIsGivenUp) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_GE(fcntl(p[1], F_SETPIPE_SZ, 256 * 1024), 100 * 1024);
    // "C1" followed by 100 KiB with no line end.
    const std::string stream = "C1" + std::string(100 * 1024, 'x');
    ASSERT_EQ(write(p[1], stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
    ServoLine.fd = p[0];
    CaptureStderr();
    CaptureStdout();
    EXPECT_EQ(ServoPoll(), -1);
    GetCapturedStdout();
    EXPECT_EQ(GetCapturedStderr(), "readline(): Message too long\n");
    // Unlike an overlong line that does end, a stream given up at the byte bound is not parsed.
    EXPECT_TRUE(parsed.empty());
    std::string rest(stream.size(), '\0');
    fcntl(p[0], F_SETFL, O_NONBLOCK);
    // 102402 - 65536 = 36866 bytes are left unread.
    EXPECT_EQ(read(p[0], &rest[0], rest.size()), static_cast<ssize_t>(stream.size() - 65536));
    close(p[1]);
    // Both ends are closed before the second half opens a new pipe.
    close(p[0]);

    // A byte every 50 ms: the line is given up 5 s after it began.
    ASSERT_EQ(pipe(p), 0);
    ServoLine.fd = p[0];
    std::atomic<bool> stop{false};
    // The writer adds a byte every 50 ms until told to stop, or until a write fails.
    std::thread writer([&] {
        while (!stop) {
            if (write(p[1], "x", 1) != 1) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // Waits up to 2 s for the first byte, so the timing starts with the stream already running.
    pollfd first{p[0], POLLIN, 0};
    EXPECT_EQ(poll(&first, 1, 2000), 1) << "the stream began";
    CaptureStderr();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ServoPoll(), -1);
    auto took = std::chrono::steady_clock::now() - start;
    // The writer is stopped only after the poll returns, so bytes keep coming for the whole wait.
    stop = true;
    writer.join();
    EXPECT_EQ(GetCapturedStderr(), "readline(): Connection timed out\n");
    // The line is given up at the first byte read after its 5 s: what
    // comes on top is the wait for that byte, one writer's wake-up every
    // 50 ms, which 3 s leave far behind even on a busy machine.
    EXPECT_GE(took, std::chrono::milliseconds(4900));
    EXPECT_LT(took, std::chrono::milliseconds(8000));
    close(p[1]);
    close(p[0]);
    // The descriptors are already closed, so the line is cleared to keep TearDown's close off
    // them.
    ServoLine.fd = -1;
}

// The drain's time bound: n + 2 s from its call, the pause included. A pause
// that takes longer than asked (a loaded machine) leaves only the rest of
// that time for reading. The pauses here really sleep, for the drain's clock
// is the real one.
long PauseExtraMs = 0;
// A nap hook that really sleeps for the asked time plus PauseExtraMs; the second argument is not
// used.
void OverlongNap(long ms, NapFor) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms + PauseExtraMs));
}

// The bound is 2 s for ServoDrain(0). A pause of 1200 ms leaves about 800 ms for reading, so more
// than one byte is dropped. A pause of 2100 ms uses up the bound, and only one byte is dropped.
TEST(ServoDrainBound, TheTimeBoundCountsFromTheCall) {
    struct Case {
        long pauseMs; // what the drain's pause of 0 s takes
        bool readsOn; // the drain still reads after it
    };
    for (Case c : {Case{1200, true}, Case{2100, false}}) {
        SCOPED_TRACE(c.pauseMs);
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        ASSERT_GE(fcntl(p[1], F_SETPIPE_SZ, 256 * 1024), 100 * 1024);
        const std::string stream(100 * 1024, 'x');
        ASSERT_EQ(write(p[1], stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
        ServoLine.fd = p[0];
        PauseExtraMs = c.pauseMs;
        // Installed just before the drain and removed right after it, so no failing check can
        // leave the hook in place.
        SetNapHook(OverlongNap);
        CaptureStdout();
        ServoDrain(0);
        const std::string out = GetCapturedStdout();
        SetNapHook(nullptr);
        // This test has no fixture, so the line is cleared by hand before the pipe is closed.
        ServoLine.fd = -1;
        close(p[0]);
        close(p[1]);
        const std::string head = "ServoDrain(): the controller keeps sending, ";
        ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
        // Reads the dropped count that follows the fixed head of the message.
        const long dropped = std::strtol(out.c_str() + head.size(), nullptr, 10);
        if (c.readsOn)
            EXPECT_GT(dropped, 1) << out;
        else
            EXPECT_EQ(out, head + "1 bytes dropped\n");
    }
}

} // namespace
