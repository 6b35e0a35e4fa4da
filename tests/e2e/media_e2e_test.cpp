// Backup and restore end to end: the real program on the demo station,
// driven by pointer and keys. The file menu's backup takes the current
// part DEMO's folder whole and writes it to the diskette (a file under the
// sandbox's dev/) after the estimate and the media dialog; then one of its
// files is deleted and another changed; the restore reads the diskette
// back, takes every member, and the changed file is removed from the ones
// to overwrite: the deleted file is back and the change is kept.
//
// The test saves screenshots of the backup screen with its set
// (backup-screen.png), the media dialog over it (media-dialog.png) and the
// restore screen's existing files (restore-existing.png) in
// QEL_SCREENSHOT_DIR, or in its sandbox when that is not set.
#include <gtest/gtest.h>

#include "clicker.h"
#include "proc.h"
#include "sandbox.h"
#include "station.h"
#include "vok_run.h"
#include "xutil.h"
#include "xvfb.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr Place kFileUtilMenu = {690, 344};
// The file menu's choices, on its work window.
constexpr Place kBackupChoice = {94, 272};
constexpr Place kRestoreChoice = {402, 272};
// The file screens cover the main window.
constexpr Place kBigOk = {655 + 33, 437 + 33};
constexpr Place kBigCancel = {45 + 33, 437 + 33};
constexpr Place kWholeFolder = {285 + 33, 437 + 33};
constexpr Place kRemove = {215 + 33, 437 + 33};
constexpr Place kPrint = {355 + 33, 437 + 33};
constexpr Place kPartPlus = {355 + 33, 437 + 33};
constexpr Place kRestoreAll = {425 + 33, 437 + 33};
constexpr Place kBackupButton = {410 + 175, 355 + 15};
constexpr Place kFileList = {10, 110};
constexpr Place kSetList = {410, 110};
constexpr int kFileListWidth = 350, kFileListRows = 9;
constexpr Place kMemberList = {30, 110};
constexpr int kMemberListWidth = 700, kMemberListRows = 14;
constexpr int kDialogWidth = 575, kDialogHeight = 175;
// The media dialog's first medium button, on the work window.
constexpr Place kMediumButton = {40, 90};
constexpr int kMediumButtonWidth = 485;

const char* const kLlf = "/u/qel/part/DEMO/program/llf";
const char* const kRun = "/u/qel/part/DEMO/stat/RUN1.DAT";

std::vector<std::string> Lines(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (p) pclose(p);
    return SplitLines(out);
}

class MediaStation {
  public:
    MediaStation(const XClient& x, const Station& st) : x_(x), st_(st) {}

    // Clicks a row (1-based) of the list at p of that width, seen rows,
    // until it is selected.
    void ClickRow(Place p, int width, int rows, int row) const {
        ASSERT_TRUE(st_.SelectRow(p, width, rows, row));
    }
    TopWindowInfo List(Place p, int width) const { return st_.Find(p.x, p.y, width); }
    // Whether the toolbar's icon whose centre is p is there (the icons sit
    // 2 pixels in from their places on the screen, on the toolbar's edge).
    bool IconShown(Place p) const { return st_.Find(p.x - 33 + 2, p.y - 33, 66).id != 0; }
    bool ListShown(Place p, int width) const { return List(p, width).id != 0; }
    // The backup set holds at least n names.
    bool SetHolds(int n) const {
        const TopWindowInfo set = List(kSetList, kFileListWidth);
        return set.id != 0 && st_.RowShown(set, kFileListRows, n);
    }
    // Answers the message dialog on top with OK: the click is given again
    // when the program dropped it (the box had just come up).
    void AnswerOk() const {
        const TopWindowInfo top = x_.WaitForTopWindow(kDialogWidth, kDialogHeight, kBusyMs);
        ASSERT_NE(top.id, 0u);
        XWindowId ok = 0;
        ASSERT_TRUE(WaitUntil([&] { return (ok = DialogButton(x_, top, true)) != 0; }, kBusyMs));
        ASSERT_TRUE(st_.Taken([&] { x_.ClickWindow(ok); }, [&] { return !x_.IsMapped(top.id); }));
    }
    void Password(const std::string& word) const { ASSERT_TRUE(TypePassword(x_, word)); }
    // The file menu's choice marked, then its OK. The file-utilities button
    // is clicked until the menu is there (a click just after start-up may
    // be dropped; the button is dead while the menu is open).
    void Open(Place choice) const {
        ASSERT_TRUE(st_.ClickUntil({kFileUtilMenu.x + 33, kFileUtilMenu.y + 33}, [&] {
            return st_.ChoiceShown(choice);
        })) << st_.Layout();
        ASSERT_TRUE(st_.Choose(choice)) << st_.Layout();
        st_.Click({kWork.x + kOk.x + 33, kWork.y + kOk.y + 33});
    }
    // The media dialog, with its first medium chosen.
    bool MediaDialogShown() const {
        return st_.Find(kWork.x + kMediumButton.x, kWork.y + kMediumButton.y, kMediumButtonWidth)
                   .id != 0;
    }
    // The media dialog's first medium, OK.
    void ChooseFirstMedium() const {
        ASSERT_TRUE(WaitUntil([&] { return MediaDialogShown(); }, kBusyMs)) << st_.Layout();
        st_.Click({kWork.x + kOk.x + 33, kWork.y + kOk.y + 33});
    }

  private:
    const XClient& x_;
    const Station& st_;
};

TEST(MediaE2E, BackUpDemoThenRestoreAllButTheChangedFile) {
    XvfbServer xvfb(800, 600);
    ASSERT_TRUE(xvfb.ok());
    Sandbox box;
    std::string error;
    ASSERT_TRUE(box.LayOutDemo(&error)) << error;
    box.Write(kRun, "run 1: 12.004 12.003\n");
    const std::string program = box.Read(kLlf);
    ASSERT_FALSE(program.empty());
    VokRun run(box);
    ChildProcess& vok = run.child();
    ASSERT_TRUE(vok.WaitForOutput("ChangeCursor\n", kStartupMs)) << vok.Output();
    XClient x;
    ASSERT_TRUE(x.ok());
    Station st(x);
    ASSERT_TRUE(st.ok());
    MediaStation media(x, st);

    // ---- the backup: DEMO's folder, whole ----
    ASSERT_NO_FATAL_FAILURE(media.Open(kBackupChoice));
    ASSERT_NO_FATAL_FAILURE(media.Password("program"));
    ASSERT_TRUE(WaitUntil([&] { return media.ListShown(kFileList, kFileListWidth); }, kBusyMs))
        << st.Layout();
    // The top list: the current part DEMO first (a click on the row that is
    // selected would take the selection off); the whole-folder button, and
    // the folder in the set.
    ASSERT_NO_FATAL_FAILURE(media.ClickRow(kFileList, kFileListWidth, kFileListRows, 2));
    ASSERT_NO_FATAL_FAILURE(media.ClickRow(kFileList, kFileListWidth, kFileListRows, 1));
    st.Click(kWholeFolder);
    ASSERT_TRUE(WaitUntil([&] { return media.SetHolds(1); }, kBusyMs)) << st.Layout();
    const std::string backupShot = ScreenshotPath("backup-screen.png");
    EXPECT_TRUE(xvfb.Screenshot(backupShot));
    std::printf("backup screen: %s\n", backupShot.c_str());
    st.Click(kBackupButton);
    // The estimate, then the media dialog.
    ASSERT_NO_FATAL_FAILURE(media.AnswerOk());
    ASSERT_TRUE(WaitUntil([&] { return media.MediaDialogShown(); }, kBusyMs)) << st.Layout();
    ASSERT_TRUE(st.Handled()); // the dialog drawn
    const std::string dialogShot = ScreenshotPath("media-dialog.png");
    EXPECT_TRUE(xvfb.Screenshot(dialogShot));
    std::printf("media dialog: %s\n", dialogShot.c_str());
    ASSERT_NO_FATAL_FAILURE(media.ChooseFirstMedium());
    ASSERT_TRUE(vok.WaitForOutput("cmdstring = tar -C " + box.root() +
                                      " -cvf /dev/fd0 --no-unquote -- u/qel/part/DEMO",
                                  kBusyMs))
        << vok.Output();
    const std::string tf = "tar --quoting-style=literal -tf '" + box.Path("/dev/fd0") + "'";
    ASSERT_TRUE(WaitUntil([&] { return Lines(tf).size() >= 3; }, kBusyMs)) << vok.Output();
    const std::vector<std::string> members = Lines(tf);
    EXPECT_NE(std::find(members.begin(), members.end(), "u/qel/part/DEMO/program/llf"),
              members.end());
    EXPECT_NE(std::find(members.begin(), members.end(), "u/qel/part/DEMO/stat/RUN1.DAT"),
              members.end());
    // The backup screen's Cancel gives the file menu back (a click dropped
    // while the backup ends is given again; the main menu beneath is dead).
    ASSERT_TRUE(st.ClickUntil(kBigCancel, [&] {
        return !media.ListShown(kFileList, kFileListWidth);
    })) << st.Layout();

    // ---- one file deleted, another changed ----
    box.Remove(kLlf);
    box.Write(kRun, "run 1: changed since the backup\n");

    // ---- the restore: everything but the changed file ----
    ASSERT_NO_FATAL_FAILURE(media.Open(kRestoreChoice));
    ASSERT_NO_FATAL_FAILURE(media.Password("manager"));
    ASSERT_NO_FATAL_FAILURE(media.ChooseFirstMedium());
    ASSERT_TRUE(WaitUntil([&] { return media.ListShown(kMemberList, kMemberListWidth); }, kBusyMs))
        << st.Layout();
    // The member list printed through the message server (a click dropped
    // just after the screen came up is given again; a second print would
    // print the same list).
    ASSERT_TRUE(st.ClickUntil(kPrint, [&] { return !RequestsOf(box, 9).empty(); })) << vok.Output();
    EXPECT_EQ(JsonStr(RequestsOf(box, 9).back(), "path"), "/u/tmp/prt.out");
    EXPECT_EQ(SplitLines(box.Read("/u/tmp/prt.out")), members);
    // Restore all: the existing members are listed, with the remove button
    // in place of restore all (which takes no second click).
    ASSERT_TRUE(st.ClickUntil(kRestoreAll, [&] {
        return media.IconShown(kRemove) && !media.IconShown(kRestoreAll);
    })) << st.Layout();
    // The existing members, in the archive's order: all but the deleted.
    std::vector<std::string> existing;
    for (const std::string& m : members)
        if (m != "u/qel/part/DEMO/program/llf") existing.push_back(m);
    const auto changed =
        std::find(existing.begin(), existing.end(), "u/qel/part/DEMO/stat/RUN1.DAT");
    ASSERT_NE(changed, existing.end());
    const int changedRow = static_cast<int>(changed - existing.begin()) + 1;
    ASSERT_NO_FATAL_FAILURE(
        media.ClickRow(kMemberList, kMemberListWidth, kMemberListRows, changedRow));
    const std::string existingShot = ScreenshotPath("restore-existing.png");
    EXPECT_TRUE(xvfb.Screenshot(existingShot));
    std::printf("restore, existing files: %s\n", existingShot.c_str());
    // Removed from the list: the row no longer shows a selected name.
    st.Click(kRemove);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !st.RowSelected(media.List(kMemberList, kMemberListWidth), kMemberListRows,
                                   changedRow);
        },
        kBusyMs))
        << st.Layout();
    st.Click(kBigOk);

    // Read once tar has written it whole.
    EXPECT_TRUE(WaitUntil([&] { return box.Read(kLlf) == program; }, kBusyMs)) << vok.Output();
    EXPECT_EQ(box.Read(kLlf), program);
    EXPECT_EQ(box.Read(kRun), "run 1: changed since the backup\n");
    const std::string out = vok.Output();
    EXPECT_NE(out.find("-xvf /dev/fd0 --no-recursion --no-unquote --verbatim-files-from -T "
                       "/u/tmp/res.out"),
              std::string::npos)
        << out;
    const std::vector<std::string> restored = SplitLines(box.Read("/u/tmp/res.out"));
    EXPECT_EQ(std::count(restored.begin(), restored.end(), "u/qel/part/DEMO/stat/RUN1.DAT"), 0);
    EXPECT_EQ(std::count(restored.begin(), restored.end(), "u/qel/part/DEMO/program/llf"), 1);
}

// The backup's part plus on the demo: the files that the demo's
// files4part.exe names for a part go into the set and onto the medium; a run
// that names nothing says so.
TEST(MediaE2E, ThePartPlusBacksUpWhatFiles4PartNames) {
    XvfbServer xvfb(800, 600);
    ASSERT_TRUE(xvfb.ok());
    Sandbox box;
    std::string error;
    ASSERT_TRUE(box.LayOutDemo(&error)) << error;
    VokRun run(box);
    ChildProcess& vok = run.child();
    ASSERT_TRUE(vok.WaitForOutput("ChangeCursor\n", kStartupMs)) << vok.Output();
    XClient x;
    ASSERT_TRUE(x.ok());
    Station st(x);
    ASSERT_TRUE(st.ok());
    MediaStation media(x, st);
    FileScreenStation files(x, st, box);

    ASSERT_NO_FATAL_FAILURE(media.Open(kBackupChoice));
    ASSERT_NO_FATAL_FAILURE(media.Password("program"));
    ASSERT_TRUE(WaitUntil([&] { return media.ListShown(kFileList, kFileListWidth); }, kBusyMs))
        << st.Layout();
    // The top list: the current part DEMO, then "part/".
    ASSERT_NO_FATAL_FAILURE(media.ClickRow(kFileList, kFileListWidth, kFileListRows, 2));
    st.Click(kBigOk);
    ASSERT_TRUE(WaitUntil([&] { return files.RowOf("P1") > 0; }, kBusyMs)) << vok.Output();
    ASSERT_NO_FATAL_FAILURE(
        media.ClickRow(kFileList, kFileListWidth, kFileListRows, files.RowOf("P1")));
    st.Click(kPartPlus);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<std::string> log = box.ScriptsLog();
            return std::find(log.begin(), log.end(), "files4part.exe [P1]") != log.end();
        },
        kBusyMs))
        << vok.Output();
    // The named file in the set, then the backup (a click dropped while the
    // part plus ends is given again; the button takes no second click while
    // its backup runs).
    ASSERT_TRUE(WaitUntil([&] { return media.SetHolds(1); }, kBusyMs)) << st.Layout();
    ASSERT_TRUE(st.ClickUntil(
        kBackupButton, [&] { return x.FindTopWindow(kDialogWidth, kDialogHeight).id != 0; }));
    ASSERT_NO_FATAL_FAILURE(media.AnswerOk());
    EXPECT_EQ(SplitLines(box.Read("/u/tmp/bck.out")),
              std::vector<std::string>{"/u/qel/part/P1/program/llf"});
    ASSERT_NO_FATAL_FAILURE(media.ChooseFirstMedium());
    ASSERT_TRUE(vok.WaitForOutput("cmdstring = tar -C " + box.root() +
                                      " -cvf /dev/fd0 --no-unquote -- u/qel/part/P1/program/llf",
                                  kBusyMs))
        << vok.Output();
    const std::string tf = "tar --quoting-style=literal -tf '" + box.Path("/dev/fd0") + "'";
    ASSERT_TRUE(WaitUntil([&] { return !Lines(tf).empty(); }, kBusyMs)) << vok.Output();
    EXPECT_EQ(Lines(tf), std::vector<std::string>{"u/qel/part/P1/program/llf"});
    EXPECT_EQ(vok.Output().find("names no file"), std::string::npos) << vok.Output();

    // files4part.exe names nothing: the operator is told.
    box.Write("/sim/files4part.status", "0");
    ASSERT_TRUE(WaitUntil([&] { return media.ListShown(kFileList, kFileListWidth); }, kBusyMs))
        << st.Layout();
    ASSERT_NO_FATAL_FAILURE(media.ClickRow(kFileList, kFileListWidth, kFileListRows, 2));
    st.Click(kBigOk);
    ASSERT_TRUE(WaitUntil([&] { return files.RowOf("P1") > 0; }, kBusyMs)) << vok.Output();
    ASSERT_NO_FATAL_FAILURE(
        media.ClickRow(kFileList, kFileListWidth, kFileListRows, files.RowOf("P1")));
    st.Click(kPartPlus);
    ASSERT_NO_FATAL_FAILURE(media.AnswerOk());
    EXPECT_TRUE(vok.WaitForOutput(
        "BuPlusCB: /u/qel/xeq/files4part.exe names no file for P1 (status 0): nothing added",
        kBusyMs))
        << vok.Output();
    st.Click(kBigCancel);
}

} // namespace
