// Delete, print, text edit, block edit and contour edit end to end: the
// real program on the demo station with the simulated message server and
// the stand-ins of the suite's tools. A file of P1's stat folder deleted by
// pointer (the question answered from outside), a record file of it printed
// (its dump arrives in sim/printed), a library file edited through the
// stand-in editor with its post-edit command, and a part chosen from the
// part list for the block editor and the contour editor.
//
// The tests save screenshots of the delete screen (file-delete.png) and of
// the print screen's target phase (print-target.png) in
// QEL_SCREENSHOT_DIR, or in their sandboxes when that is not set.
#include <gtest/gtest.h>

#include "clicker.h"
#include "proc.h"
#include "process.h"
#include "sandbox.h"
#include "station.h"
#include "vok_run.h"
#include "xutil.h"
#include "xvfb.h"

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The print button of the target phase, and a place just inside its edge
// (its colours change when it goes on).
constexpr Place kPrintMode = {454 + 66, 320 + 16};
constexpr Place kPrintModeEdge = {454 + 5, 320 + 16};

// The demo station with the program running on it, its file menu's choice
// made and confirmed.
class FileUtilRun {
  public:
    FileUtilRun() : xvfb_(800, 600) {
        std::string error;
        laidOut_ = xvfb_.ok() && box_.LayOutDemo(&error);
        if (!laidOut_) return;
        std::map<std::string, std::string> env = ShortPauses();
        env["PATH"] = box_.ToolsOnPath();
        env["QEL_WORDPAD_DIR"] = "/C=/u/qel/xeq/wordpad.exe";
        run_ = std::make_unique<VokRun>(box_, std::vector<std::string>{}, env);
    }
    bool Start() {
        if (!laidOut_ || !Vok().WaitForOutput("ChangeCursor\n", kStartupMs)) return false;
        x_ = std::make_unique<XClient>();
        if (!x_->ok()) return false;
        st_ = std::make_unique<Station>(*x_);
        screen_ = std::make_unique<FileScreenStation>(*x_, *st_, box_);
        return st_->ok();
    }
    // The file menu (its button clicked until the menu is there: a click
    // just after start-up may be dropped), the choice marked, OK; the
    // password typed when one is asked.
    bool Open(Place choice, const char* password) {
        if (!st_->ClickUntil({kFileUtilMenu.x + 33, kFileUtilMenu.y + 33},
                             [&] { return st_->ChoiceShown(choice); }))
            return false;
        if (!st_->Choose(choice)) return false;
        st_->Click({kWork.x + kOk.x + 33, kWork.y + kOk.y + 33});
        if (password && !TypePassword(*x_, password)) return false;
        return WaitUntil([&] { return screen_->List().id != 0; }, kBusyMs);
    }
    // Chooses the named entries one after another.
    testing::AssertionResult Walk(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            if (!WaitUntil([&] { return screen_->RowOf(name) != 0; }, kBusyMs))
                return testing::AssertionFailure() << name << " not listed";
            testing::AssertionResult chosen = screen_->Choose(screen_->RowOf(name));
            if (!chosen) return chosen << " (" << name << ")";
        }
        return testing::AssertionSuccess();
    }

    // On the print screen: the entries chosen down to a file, the target
    // phase put in print mode (its button's edge changes colour) unless it
    // is, the screenshot of that name saved (when named), and OK.
    testing::AssertionResult Print(const std::vector<std::string>& names,
                                   const std::string& shot = "") {
        testing::AssertionResult walked = Walk(names);
        if (!walked) return walked;
        if (!WaitUntil([&] { return screen_->List().id == 0; }, kBusyMs))
            return testing::AssertionFailure() << "no target phase\n" << st_->Layout();
        if (!printOff_) printOff_ = st_->Pixel(kPrintModeEdge);
        const auto on = [&] { return st_->Pixel(kPrintModeEdge) != *printOff_; };
        if (!on() && !st_->ClickTaken(kPrintMode, on))
            return testing::AssertionFailure() << "print mode not taken\n" << st_->Layout();
        if (!shot.empty()) {
            const std::string path = ScreenshotPath(shot);
            if (!xvfb_.Screenshot(path)) return testing::AssertionFailure() << "no " << path;
            std::printf("print target: %s\n", path.c_str());
        }
        st_->Click(kBigOk);
        return testing::AssertionSuccess();
    }

    const Sandbox& box() const { return box_; }
    ChildProcess& Vok() { return run_->child(); }
    const XClient& x() const { return *x_; }
    const Station& st() const { return *st_; }
    const FileScreenStation& screen() const { return *screen_; }
    const XvfbServer& xvfb() const { return xvfb_; }

  private:
    XvfbServer xvfb_;
    Sandbox box_;
    bool laidOut_ = false;
    std::unique_ptr<VokRun> run_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<Station> st_;
    std::unique_ptr<FileScreenStation> screen_;
    std::optional<unsigned long> printOff_; // the print button's edge, off
};

TEST(FileUtilE2E, DeletesAFileByPointer) {
    FileUtilRun r;
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.box().Exists("/u/qel/part/P1/stat/RUN1.DAT"));
    // Delete asks for the programmer's password every time (item 43).
    ASSERT_TRUE(r.Open(kDeleteChoice, "program")) << r.st().Layout();
    // The top list: the current part DEMO, then part/.
    ASSERT_TRUE(r.screen().Choose(2));
    ASSERT_TRUE(r.Walk({"P1", "stat"})) << r.Vok().Output();
    ASSERT_TRUE(WaitUntil([&] { return r.screen().RowOf("RUN1.DAT") != 0; }, kBusyMs));
    ASSERT_TRUE(r.screen().Select(r.screen().RowOf("RUN1.DAT")));
    const std::string shot = ScreenshotPath("file-delete.png");
    EXPECT_TRUE(r.xvfb().Screenshot(shot));
    std::printf("delete screen: %s\n", shot.c_str());
    {
        DialogAnswerer answer(true);
        r.st().Click(kBigOk);
        ASSERT_TRUE(
            WaitUntil([&] { return !r.box().Exists("/u/qel/part/P1/stat/RUN1.DAT"); }, kBusyMs))
            << r.Vok().Output();
        EXPECT_TRUE(WaitUntil([&] { return answer.answered() == 1; }, kBusyMs));
    }
    EXPECT_TRUE(r.box().Exists("/u/qel/part/P1/program/llf"));
    EXPECT_NE(r.Vok().Output().find("SYSTEM('rm /u/qel/part/P1/stat/RUN1.DAT')"),
              std::string::npos);
}

TEST(FileUtilE2E, PrintsARecordFile) {
    FileUtilRun r;
    ASSERT_TRUE(r.Start());
    // Print and view asks no password (item 42).
    ASSERT_TRUE(r.Open(kPrintChoice, nullptr)) << r.st().Layout();
    ASSERT_TRUE(r.screen().Choose(2));
    // The target phase: no list, the view and print buttons; print goes on.
    ASSERT_TRUE(r.Print({"P1", "stat", "RUN1.DAT"}, "print-target.png")) << r.Vok().Output();
    ASSERT_TRUE(WaitUntil([&] { return r.box().Exists("/sim/printed/1-prt.out"); }, kBusyMs))
        << r.Vok().Output();
    EXPECT_EQ(r.box().Read("/sim/printed/1-prt.out"),
              "dump of /u/qel/part/P1/stat/RUN1.DAT (kind 21, part ___)\n" +
                  r.box().Read("/u/qel/part/P1/stat/RUN1.DAT"));
    const std::vector<std::string> prints = RequestsOf(r.box(), 9);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(JsonStr(prints[0], "path"), "/u/tmp/prt.out");
    EXPECT_EQ(JsonInt(prints[0], "arg"), 0);
    // Back to the folder's list.
    EXPECT_TRUE(WaitUntil([&] { return r.screen().List().id != 0; }, kBusyMs));
}

// The message server killed outright, its queue left: the next print is
// not reported as done. The print screen says that it could not be sent,
// the console names the server and the request, and the next tick tells
// the operator that the server has stopped.
TEST(FileUtilE2E, APrintToAKilledServerIsTold) {
    FileUtilRun r;
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.Open(kPrintChoice, nullptr)) << r.st().Layout();
    ASSERT_TRUE(r.screen().Choose(2));
    ASSERT_TRUE(r.Print({"P1", "stat", "RUN1.DAT"})) << r.Vok().Output();
    // The first print, read by the server.
    ASSERT_TRUE(WaitUntil([&] { return r.box().Exists("/sim/printed/1-prt.out"); }, kBusyMs))
        << r.Vok().Output();
    const std::vector<std::string> prints = RequestsOf(r.box(), 9);
    ASSERT_EQ(prints.size(), 1u);
    const pid_t server = static_cast<pid_t>(JsonInt(prints[0], "server"));
    ASSERT_GT(server, 0);
    ASSERT_TRUE(WaitUntil([&] { return r.screen().List().id != 0; }, kBusyMs));

    ASSERT_EQ(kill(server, SIGKILL), 0);
    ASSERT_TRUE(WaitUntil([&] { return ProcessGone(server); }, kBusyMs));
    DialogAnswerer answer(true);
    ASSERT_TRUE(r.Print({"RUN1.DAT"})) << r.Vok().Output();
    const std::string told = "Message System: the message server (process " +
                             std::to_string(server) + ") has stopped, request 9 stays unread\n";
    ASSERT_TRUE(r.Vok().WaitForOutput(told, 3 * kBusyMs)) << r.Vok().Output();
    // The print screen's box, then the tick's.
    EXPECT_TRUE(WaitUntil([&] { return answer.answered() == 2; }, kBusyMs)) << answer.answered();
    EXPECT_EQ(RequestsOf(r.box(), 9).size(), 1u);
    EXPECT_FALSE(r.box().Exists("/sim/printed/2-prt.out"));
}

TEST(FileUtilE2E, EditsThroughTheStandInEditor) {
    FileUtilRun r;
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.Open(kTextEditChoice, "program")) << r.st().Layout();
    ASSERT_TRUE(r.screen().ClickKeyin());
    r.screen().TypePath("/u/qel/part/P2/lib/L1");
    const std::string root = r.box().root();
    {
        // The post-edit command of the lib folder asks first, then shows
        // the head of the library generator's output.
        DialogAnswerer answer(true);
        r.x().Key("Return");
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::vector<std::string> log = r.box().ScriptsLog();
                return std::find(log.begin(), log.end(),
                                 "dolibgen [" + root + "/u/qel/part/P2/lib/L1]") != log.end();
            },
            kBusyMs))
            << r.Vok().Output();
        EXPECT_TRUE(WaitUntil([&] { return answer.answered() == 2; }, kBusyMs));
    }
    const std::vector<std::string> log = r.box().ScriptsLog();
    EXPECT_NE(
        std::find(log.begin(), log.end(), "start.exe sh /u/qel/shell/dovi  /u/qel/part/P2/lib/L1"),
        log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "dovi [/u/qel/part/P2/lib/L1]"), log.end());
}

TEST(FileUtilE2E, BlockAndContourEditStartTheirEditors) {
    FileUtilRun r;
    ASSERT_TRUE(r.Start());
    // Block edit asks for the programmer's password once (item 52);
    // contour edit asks none.
    const struct {
        Place choice;
        const char* password;
        const char* part;
        const char* started;
    } kEditors[] = {
        {kBlockEditChoice, "program", "P1", "be.exe [P1]"},
        {kContourEditChoice, nullptr, "P2", "xceditor.exe [/u/qel/part/P2/contour]"},
    };
    for (const auto& e : kEditors) {
        SCOPED_TRACE(e.started);
        ASSERT_TRUE(r.Open(e.choice, e.password)) << r.st().Layout();
        // The top list: the current part DEMO, then part/ with the parts.
        ASSERT_TRUE(r.screen().Choose(2));
        ASSERT_TRUE(r.Walk({e.part})) << r.Vok().Output();
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::vector<std::string> log = r.box().ScriptsLog();
                return std::find(log.begin(), log.end(), e.started) != log.end();
            },
            kBusyMs))
            << r.box().Read("/sim/scripts.log");
        // The screen stays for the next part; its Cancel gives the file
        // menu back.
        EXPECT_TRUE(WaitUntil([&] { return r.screen().List().id != 0; }, kBusyMs));
        r.st().Click(kBigCancel);
        ASSERT_TRUE(WaitUntil([&] { return r.screen().List().id == 0; }, kBusyMs))
            << r.st().Layout();
    }
    const std::vector<std::string> log = r.box().ScriptsLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) {
                                return l.rfind("be.exe", 0) == 0 || l.rfind("xceditor.exe", 0) == 0;
                            }),
              2)
        << r.box().Read("/sim/scripts.log");
}

// A part name typed into the keyin field, after a click into it, is the
// part the editor gets, whatever row of the list was selected before; the
// name reaches the editor whole as its one argument.
TEST(FileUtilE2E, BlockAndContourEditTakeATypedPartName) {
    FileUtilRun r;
    const std::string hostile = "P 3;x'y";
    r.box().Write("/u/qel/part/" + hostile + "/contour/C1", "");
    ASSERT_TRUE(r.Start());
    const struct {
        Place choice;
        const char* password;
        bool inPartList; // P1 of the part list selected, else the current part
        bool pressOk;    // OK, else Return in the field
        std::string started;
    } kEditors[] = {
        {kBlockEditChoice, "program", true, false, "be.exe [" + hostile + "]"},
        {kContourEditChoice, nullptr, false, true,
         "xceditor.exe [/u/qel/part/" + hostile + "/contour]"},
    };
    for (const auto& e : kEditors) {
        SCOPED_TRACE(e.started);
        ASSERT_TRUE(r.Open(e.choice, e.password)) << r.st().Layout();
        if (e.inPartList) {
            ASSERT_TRUE(r.screen().Choose(2));
            ASSERT_TRUE(WaitUntil([&] { return r.screen().RowOf("P1") > 1; }, kBusyMs));
            ASSERT_TRUE(r.screen().Select(r.screen().RowOf("P1")));
        } else {
            // The top list: part/, then the current part DEMO (a click on
            // the row selected would take its selection away).
            ASSERT_TRUE(r.screen().Select(2));
            ASSERT_TRUE(r.screen().Select(1));
        }
        // The click, the keys and Return reach the program in this order.
        r.st().Click(kKeyin);
        for (char c : hostile) {
            if (c == ' ')
                r.x().Key("space");
            else if (c == ';')
                r.x().Key("semicolon");
            else if (c == '\'')
                r.x().Key("apostrophe");
            else
                r.x().Type(std::string(1, c));
        }
        if (e.pressOk)
            r.st().Click(kBigOk);
        else
            r.x().Key("Return");
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::vector<std::string> log = r.box().ScriptsLog();
                return std::find(log.begin(), log.end(), e.started) != log.end();
            },
            kBusyMs))
            << r.box().Read("/sim/scripts.log") << r.Vok().Output();
        EXPECT_TRUE(WaitUntil([&] { return r.screen().List().id != 0; }, kBusyMs));
        r.st().Click(kBigCancel);
        ASSERT_TRUE(WaitUntil([&] { return r.screen().List().id == 0; }, kBusyMs))
            << r.st().Layout();
    }
    // Each editor once, on the typed part only.
    const std::vector<std::string> log = r.box().ScriptsLog();
    std::vector<std::string> editors;
    std::copy_if(log.begin(), log.end(), std::back_inserter(editors), [](const std::string& l) {
        return l.rfind("be.exe", 0) == 0 || l.rfind("xceditor.exe", 0) == 0;
    });
    EXPECT_EQ(editors, (std::vector<std::string>{kEditors[0].started, kEditors[1].started}))
        << r.box().Read("/sim/scripts.log");
}

} // namespace
