// The media dialog, the media table editor and the readiness of a medium in
// widgets: the buttons of the enabled media and where they stand, the
// format button of a backup only, the chosen record copied whole, Cancel
// emptying the device alone, the screen beneath shown again, the format
// command with its device as one word and its failure reported, the
// editor's toggles, rewrite and refusals, and the question of a medium
// that is not ready (answered from outside, as that dialog takes no
// timers). The format and transmedia programs are the sandbox's stand-ins.
#include <gtest/gtest.h>

#include "choice_fixture.h"
#include "clicker.h"

#include "colors.h"
#include "dialogs.h"
#include "mediaedit.h"
#include "mediaselect.h"
#include "proc.h"
#include "records_media.h"
#include "sim_bytes.h"

#include <Xm/BulletinB.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using Entries = std::vector<MediaEntry>;
using Texts = std::vector<std::string>;

// Builds n entries labelled "medium 1" to "medium n" on "/dev/fd1" to "/dev/fdn", all with the
// same enable word. Numbered(3, 0) gives three disabled media, and n = 0 gives an empty table.
Entries Numbered(int n, int32_t enable = 1) {
    Entries e;
    for (int i = 1; i <= n; ++i)
        e.push_back({enable, "medium " + std::to_string(i), "/dev/fd" + std::to_string(i)});
    return e;
}

// The string is built from pointer and size, so embedded NULs stay in and a comparison covers
// every byte of the record, not just up to its first NUL.
std::string Bytes(const MediaRecord& r) {
    return std::string(reinterpret_cast<const char*>(r.bytes), sizeof r.bytes);
}

// Each test begins with a bulletin board of its own as the shown screen and a value-initialised
// ChosenMedium. A dialog or editor that closes must show beneath_ again, and earlier tests leave
// no choice behind.
class MediaTest : public ChoiceFixture {
  protected:
    void SetUp() override {
        ChoiceFixture::SetUp();
        // A screen of the fixture's own, so the restore checks can tell it apart from anything the
        // dialog shows.
        beneath_ = XmCreateBulletinBoard(MainForm, const_cast<char*>("beneath"), nullptr, 0);
        ShownScreen = beneath_;
        ChosenMedium = MediaRecord{};
    }
    const Sandbox& Box() const { return gui_.box(); }
    // The tail is appended after the records' bytes, so a file can end in something that is not a
    // whole record.
    void WriteTable(const Entries& entries, const std::string& tail = "") const {
        Box().Write(kMediaFile, MediaTableBytes(entries) + tail);
    }
    // The look of a button in the chosen and in the plain style.
    Pixel Look(bool chosen) {
        // Binding a reference to the member means the first call for each style stores its button
        // in on_ or off_. Later calls reuse it, so each style has one reference button whose
        // background the real buttons are compared with.
        Widget& w = chosen ? on_ : off_;
        if (!w) {
            w = XmCreatePushButton(MainForm, const_cast<char*>("look"), nullptr, 0);
            SetWidgetColors(w, chosen ? "VokButtonON" : "VokButtonOFF", 0, chosen ? 0 : 3,
                            chosen ? 4 : 1);
        }
        return Background(w);
    }
    std::string Looks(const std::vector<Widget>& buttons) {
        std::string s;
        // One character per button, 'X' for the chosen background and '.' otherwise. "X." means
        // the first of two is chosen.
        for (Widget b : buttons) s += Background(b) == Look(true) ? 'X' : '.';
        return s;
    }
    std::vector<int> Ys(const std::vector<Widget>& buttons) const {
        std::vector<int> ys;
        for (Widget b : buttons) ys.push_back(Geometry(b).y);
        return ys;
    }
    Texts FormatLog() const {
        Texts out;
        // rfind with position 0 only matches at the start, so this keeps the script log's lines
        // that begin with "format".
        for (const std::string& line : SplitLines(Box().Read("/sim/scripts.log")))
            if (line.rfind("format", 0) == 0) out.push_back(line);
        return out;
    }

    // Made in SetUp; any dialog or editor that closes must make it the shown screen again.
    Widget beneath_ = nullptr;
    // Null until Look first asks for that style.
    Widget on_ = nullptr, off_ = nullptr;
};

// ---- the dialog ----

TEST_F(MediaTest, TheDialogOffersTheEnabledMedia) {
    // The middle entry has enable 0, so only the first and third get buttons.
    WriteTable({{1, "Diskette", "/dev/fd0"}, {0, "Off", "/dev/fd1"}, {1, "Tape", "/dev/st0"}});
    ShowMediaSelect(kMediaForBackup);
    MediaSelectView v = MediaSelectState();
    ASSERT_NE(v.window, nullptr);
    EXPECT_EQ(ShownScreen, v.window);
    EXPECT_EQ(MediaReply, 0);
    EXPECT_TRUE(XtIsManaged(v.window));
    ASSERT_EQ(v.buttons.size(), 2u);
    EXPECT_EQ(LabelText(v.buttons[0]), "Diskette");
    EXPECT_EQ(LabelText(v.buttons[1]), "Tape");
    // Buttons 30 high stand 35 apart, from y 90 down.
    EXPECT_EQ(Geometry(v.buttons[0]), (WidgetBox{40, 90, 485, 30}));
    EXPECT_EQ(Geometry(v.buttons[1]), (WidgetBox{40, 125, 485, 30}));
    // Before any press the first offered medium is the chosen one.
    EXPECT_EQ(Looks(v.buttons), "X.");
    EXPECT_EQ(LabelText(v.row1), "L43");
    EXPECT_EQ(LabelText(v.row2), "L303");
    // Backup: the format button in the toolbar's middle column.
    ASSERT_NE(v.format, nullptr);
    EXPECT_EQ(XtParent(v.format), XtParent(v.ok));
    EXPECT_EQ(Geometry(v.format).x, GridX[3]);
    EXPECT_EQ(Geometry(v.format).y, 5);

    // A second opening while it is shown makes nothing new.
    ShowMediaSelect(kMediaForBackup);
    EXPECT_EQ(MediaSelectState().window, v.window);

    // OK untouched: the first medium, its 80 bytes whole; the screen beneath
    // is the one shown again.
    Press(v.ok);
    EXPECT_EQ(MediaReply, 1);
    EXPECT_EQ(Bytes(ChosenMedium), MediaRecordBytes({1, "Diskette", "/dev/fd0"}));
    EXPECT_EQ(ChosenDevice(), "/dev/fd0");
    EXPECT_EQ(ShownScreen, beneath_);
    EXPECT_EQ(MediaSelectState().window, nullptr);

    // Restore: no format button; the second medium chosen.
    ShowMediaSelect(kMediaForRestore);
    v = MediaSelectState();
    EXPECT_EQ(v.format, nullptr);
    EXPECT_EQ(LabelText(v.row1), "L44");
    Press(v.buttons[1]);
    EXPECT_EQ(Looks(v.buttons), ".X");
    Press(v.ok);
    EXPECT_EQ(Bytes(ChosenMedium), MediaRecordBytes({1, "Tape", "/dev/st0"}));
}

// Up to eight buttons step 35 and stand 30 high: the eighth starts at 335 and ends at 365. From
// nine on, they step 30 and stand 28 high, so the ninth ends at 358. Twelve records still give
// nine buttons, the last labelled "medium 9".
TEST_F(MediaTest, ButtonsOfEightAndOfNineMedia) {
    struct Case {
        int records;
        std::vector<int> ys;
        int height;
    };
    const Case cases[] = {
        {8, {90, 125, 160, 195, 230, 265, 300, 335}, 30},
        {9, {90, 120, 150, 180, 210, 240, 270, 300, 330}, 28},
        {12, {90, 120, 150, 180, 210, 240, 270, 300, 330}, 28},
    };
    for (const Case& c : cases) {
        WriteTable(Numbered(c.records));
        ShowMediaSelect(kMediaForBackup);
        const MediaSelectView v = MediaSelectState();
        EXPECT_EQ(Ys(v.buttons), c.ys) << c.records;
        EXPECT_EQ(LabelText(v.buttons.back()), "medium " + std::to_string(c.ys.size()));
        const WidgetBox last = Geometry(v.buttons.back());
        EXPECT_EQ(last.height, c.height);
        // The last button ends above the toolbar.
        EXPECT_LE(last.y + last.height, Geometry(XtParent(v.ok)).y) << c.records;
        // Closing each dialog lets the next case open a new one on the rewritten table.
        Press(v.cancel);
    }
}

// The reference is the Tape record as OK left it.
TEST_F(MediaTest, CancelEmptiesTheDeviceAlone) {
    WriteTable({{1, "Diskette", "/dev/fd0"}, {1, "Tape", "/dev/st0"}});
    ShowMediaSelect(kMediaForRestore);
    Press(MediaSelectState().buttons[1]);
    Press(MediaSelectState().ok);
    const std::string chosen = Bytes(ChosenMedium);

    ShowMediaSelect(kMediaForRestore);
    EXPECT_EQ(ChosenDevice(), ""); // emptied when the dialog opens
    Press(MediaSelectState().cancel);
    EXPECT_EQ(MediaReply, -1);
    EXPECT_EQ(ChosenDevice(), "");
    EXPECT_EQ(MediaLabel(ChosenMedium), "Tape");
    std::string expect = chosen;
    // The expected record differs from the chosen one only in byte 54, which is now NUL. That is
    // enough for ChosenDevice to read empty while MediaLabel still gives "Tape".
    expect[54] = '\0';
    EXPECT_EQ(Bytes(ChosenMedium), expect);
    EXPECT_EQ(ShownScreen, beneath_);
}

// None of the three cases leaves anything to offer. The call answers 1 without a window, and
// WaitMediaReply returns at once. Only a missing file prints the open error.
TEST_F(MediaTest, NoMediumToOfferAnswersAtOnceWithoutADevice) {
    struct Case {
        const char* what;
        bool file;
        Entries entries;
        bool saysMissing;
    };
    const Case cases[] = {
        {"no media table", false, {}, true},
        {"none enabled", true, Numbered(3, 0), false},
        {"an empty table", true, {}, false},
    };
    for (const Case& c : cases) {
        Box().Remove(kMediaFile);
        if (c.file) WriteTable(c.entries);
        ChosenMedium = MediaRecord{};
        // A full record planted beforehand shows that the device is emptied even when no dialog
        // appears.
        const std::string old = MediaRecordBytes({1, "Before", "/dev/fd0"});
        std::copy(old.begin(), old.end(), ChosenMedium.bytes);
        testing::internal::CaptureStdout();
        ShowMediaSelect(kMediaForBackup);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(MediaSelectState().window, nullptr) << c.what;
        EXPECT_EQ(MediaReply, 1) << c.what;
        EXPECT_EQ(WaitMediaReply(), 1) << c.what;
        EXPECT_EQ(ChosenDevice(), "") << c.what;
        EXPECT_EQ(ShownScreen, beneath_) << c.what;
        EXPECT_EQ(out.find("error opening /u/qel/sys_data/files/media.bin") != std::string::npos,
                  c.saysMissing)
            << c.what << ": " << out;
    }
}

// The presses run from timers, so WaitMediaReply must dispatch timer events as well as clicks
// while it waits.
TEST_F(MediaTest, TheWaitTakesClicksAndTimersAndEndsWithTheWindow) {
    WriteTable(Numbered(3));
    ShowMediaSelect(kMediaForRestore);
    After(50, [] { Press(MediaSelectState().buttons[2]); });
    After(100, [] { Press(MediaSelectState().ok); });
    EXPECT_EQ(WaitMediaReply(), 1);
    EXPECT_EQ(ChosenDevice(), "/dev/fd3");

    // The window destroyed without an answer.
    ShowMediaSelect(kMediaForRestore);
    // Destroying the window with no answer given must end the wait with -1 and an empty device.
    After(50, [] { XtDestroyWidget(MediaSelectState().window); });
    EXPECT_EQ(WaitMediaReply(), -1);
    EXPECT_EQ(MediaReply, -1);
    EXPECT_EQ(ChosenDevice(), "");
}

TEST_F(MediaTest, FormatTheChosenMediumWithItsDeviceAsOneWord) {
    // The second device has a space in it, so the command must pass the path as one quoted word.
    WriteTable({{1, "Diskette", "/dev/fd0"}, {1, "Second", "/dev/fd0 b"}});
    Box().Write("/dev/fd0 b", "old archive");
    ShowMediaSelect(kMediaForBackup);
    MediaSelectView v = MediaSelectState();
    Press(v.buttons[1]);

    // Cancelling the question formats nothing.
    MessageAnswer = 0;
    Press(v.format);
    EXPECT_EQ(Messages, (Texts{"L47 \nL64"}));
    EXPECT_TRUE(FormatLog().empty());

    MessageAnswer = 1;
    Messages.clear();
    testing::internal::CaptureStdout();
    Press(v.format);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("SYSTEM('/bin/format -fv '/dev/fd0 b'')"), std::string::npos) << out;
    EXPECT_EQ(FormatLog(), (Texts{"format [-fv] [" + Box().root() + "/dev/fd0 b]"}));
    // The planted "old archive" is gone, which shows the format ran on the whole path "/dev/fd0
    // b".
    EXPECT_EQ(Box().Read("/dev/fd0 b"), "");
    EXPECT_EQ(Messages, (Texts{"L47 \nL64"}));
    // Back with the second medium still chosen and usable.
    v = MediaSelectState();
    EXPECT_TRUE(XtIsManaged(v.window));
    EXPECT_EQ(v.chosen, 1);
    EXPECT_EQ(Looks(v.buttons), ".X");
    EXPECT_TRUE(XtIsSensitive(v.ok) && XtIsSensitive(v.cancel) && XtIsSensitive(v.format));

    // A format that fails is reported.
    Box().Write("/sim/format.status", "3\n");
    Messages.clear();
    testing::internal::CaptureStdout();
    Press(v.format);
    const std::string failed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Messages, (Texts{"L47 \nL64", "/bin/format: exit status 3 \nL100"}));
    EXPECT_NE(failed.find("FormatMedia: /bin/format: exit status 3"), std::string::npos) << failed;
    EXPECT_TRUE(XtIsManaged(MediaSelectState().window));
    Press(v.ok);
    EXPECT_EQ(ChosenDevice(), "/dev/fd0 b");
}

TEST_F(MediaTest, AMediumWithoutAUsableDeviceIsNeverFormatted) {
    // One device is 26 bytes with no NUL and one lies under /tmp. Each is refused after the
    // question with the L155 message, and nothing is run.
    WriteTable({{1, "No NUL", std::string(26, 'd')}, {1, "Outside", "/tmp/qel-medium"}});
    ShowMediaSelect(kMediaForBackup);
    for (int i = 0; i < 2; ++i) {
        Messages.clear();
        Press(MediaSelectState().buttons[i]);
        Press(MediaSelectState().format);
        EXPECT_EQ(Messages, (Texts{"L47 \nL64", "/u/qel/sys_data/files/media.bin L155\nL100"}));
    }
    EXPECT_TRUE(FormatLog().empty());
    EXPECT_TRUE(XtIsManaged(MediaSelectState().window));
}

// ---- the editor ----

TEST_F(MediaTest, TheEditorSwitchesMediaAndRewritesOnlyTheirEnableWords) {
    // Twelve disabled records with record 1 set to 5, followed by ten stray bytes. Only nine
    // toggles are shown, and a nonzero word counts as on.
    Entries entries = Numbered(12, 0);
    entries[1].enable = 5;
    const std::string file = MediaTableBytes(entries) + "short tail";
    Box().Write(kMediaFile, file);
    ShowMediaEditor();
    MediaEditorView v = MediaEditorState();
    ASSERT_NE(v.window, nullptr);
    EXPECT_EQ(ShownScreen, v.window);
    EXPECT_EQ(LabelText(v.row1), "L31");
    EXPECT_EQ(LabelText(v.row2), "L301");
    ASSERT_EQ(v.toggles.size(), 9u);
    EXPECT_EQ(Looks(v.toggles), ".X.......");
    EXPECT_EQ(LabelText(v.toggles[8]), "medium 9");

    // A 0 toggled twice is 0 again; the 5 toggled twice is written as 1.
    for (int i : {0, 0, 1, 1, 2}) Press(v.toggles[i]);
    EXPECT_EQ(Looks(v.toggles), ".XX......");
    Press(v.ok);
    EXPECT_EQ(Messages, (Texts{"L109"}));
    EXPECT_EQ(ShownScreen, beneath_);
    EXPECT_FALSE(XtIsManaged(v.window));
    const std::string written = Box().Read(kMediaFile);
    // The length is unchanged, so records beyond the ninth and the stray tail are written back
    // untouched.
    ASSERT_EQ(written.size(), file.size());
    std::string expect = file;
    auto* p = reinterpret_cast<unsigned char*>(&expect[0]);
    // Records are 80 bytes, so offsets 80 and 160 hold the 4-byte little-endian enable words of
    // records 1 and 2, which become 1. Record 0 stays 0.
    SimPutLe(p + 80, 1, 4);
    SimPutLe(p + 160, 1, 4);
    EXPECT_EQ(written, expect);
}

// With MessageAnswer 0 both questions are declined, first OK's L109 and then Cancel's L110. The
// editor stays shown and usable, and the file is not touched.
TEST_F(MediaTest, EditorQuestionsAnsweredCancelKeepItOpen) {
    WriteTable(Numbered(3, 0));
    const std::string file = Box().Read(kMediaFile);
    ShowMediaEditor();
    MediaEditorView v = MediaEditorState();
    Press(v.toggles[0]);
    MessageAnswer = 0;
    Press(v.ok);
    Press(v.cancel);
    EXPECT_EQ(Messages, (Texts{"L109", "L110"}));
    EXPECT_EQ(ShownScreen, v.window);
    EXPECT_TRUE(XtIsSensitive(v.ok) && XtIsSensitive(v.cancel));
    EXPECT_EQ(Box().Read(kMediaFile), file);

    // Cancel confirmed drops the change; the next showing reads the file.
    MessageAnswer = 1;
    Press(v.cancel);
    EXPECT_EQ(ShownScreen, beneath_);
    EXPECT_EQ(Box().Read(kMediaFile), file);
    ShowMediaEditor();
    // The toggle pressed before was never written, so reading the file again shows all three off.
    EXPECT_EQ(Looks(MediaEditorState().toggles), "...");
}

TEST_F(MediaTest, TheEditorFollowsTheTableFromOneShowingToTheNext) {
    // The counts both grow and shrink and include 0. Each showing must build exactly as many
    // toggles as the file now has records.
    for (int count : {3, 9, 1, 0, 5}) {
        WriteTable(Numbered(count));
        ShowMediaEditor();
        const MediaEditorView v = MediaEditorState();
        ASSERT_EQ(v.toggles.size(), static_cast<size_t>(count));
        EXPECT_EQ(Looks(v.toggles), std::string(count, 'X'));
        if (count > 0) {
            EXPECT_EQ(LabelText(v.toggles.back()), "medium " + std::to_string(count));
        }
        Press(v.cancel);
    }
}

// Cancel confirmed in the first part leaves its L110 in Messages. With neither table present,
// transmedia.exe runs once and the editor does not open.
TEST_F(MediaTest, AMissingTableIsWrittenOnceByTheInstall) {
    // transmedia.exe has a table to write.
    Box().Write("/sim/media.bin", MediaTableBytes(Numbered(2)));
    ShowMediaEditor();
    EXPECT_EQ(MediaEditorState().toggles.size(), 2u);
    Press(MediaEditorState().cancel);

    // It has none: a message, no editor.
    Box().Remove(kMediaFile);
    Box().Remove("/sim/media.bin");
    Box().Remove("/sim/scripts.log");
    ShowMediaEditor();
    EXPECT_EQ(Messages, (Texts{"L110", "/u/qel/sys_data/files/media.bin L155\nL100"}));
    EXPECT_EQ(ShownScreen, beneath_);
    EXPECT_EQ(Box().ScriptsLog(), (Texts{"transmedia.exe "}));
}

// A table that is no plain file is neither read nor made anew by the
// install's program; one longer than what is read of it (64 KiB) is offered
// by the dialog from its start but not edited, as its rewrite would lose
// the rest.
TEST_F(MediaTest, ATableThatIsNoPlainFileOrTooLongIsNotEdited) {
    // 820 records are 65600 bytes, just over 65536. Only the first 819 whole records fit in what
    // is read, and the dialog shows nine of them as buttons.
    Box().Write("/sim/media.bin", MediaTableBytes(Numbered(2)));
    const std::string path = Box().Path(kMediaFile);
    const struct {
        const char* what;
        std::function<void()> plant;
        bool offered;
        std::string line;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false,
         "/u/qel/sys_data/files/media.bin is not a plain file, not read\n"},
        {"a link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }, false,
         "/u/qel/sys_data/files/media.bin is not a plain file, not read\n"},
        {"820 records", [&] { WriteTable(Numbered(820)); }, true,
         "/u/qel/sys_data/files/media.bin is longer than 65536 bytes, only its first 65536 are "
         "read\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Box().Remove(kMediaFile);
        Box().Remove("/sim/scripts.log");
        // Each case plants its own kind of file at the table's path after the previous one is
        // removed.
        c.plant();
        testing::internal::CaptureStdout();
        ShowMediaSelect(kMediaForRestore);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("LoadMediaSelect: " + c.line, 0), 0u) << out;
        EXPECT_EQ(MediaSelectState().window != nullptr, c.offered);
        if (c.offered) {
            EXPECT_EQ(MediaSelectState().buttons.size(), 9u);
            Press(MediaSelectState().cancel);
        }
        Messages.clear();
        testing::internal::CaptureStdout();
        ShowMediaEditor();
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("ShowMediaEditor: " + c.line, 0), 0u) << out;
        EXPECT_EQ(Messages, (Texts{"/u/qel/sys_data/files/media.bin L155\nL100"}));
        EXPECT_EQ(ShownScreen, beneath_);
        // transmedia.exe does not run here, even though /sim/media.bin has a table ready.
        EXPECT_TRUE(Box().ScriptsLog().empty());
    }
    // After all three cases the long table is still exactly as written, since the editor refused
    // it.
    EXPECT_EQ(Box().Read(kMediaFile), MediaTableBytes(Numbered(820)));
}

TEST_F(MediaTest, ATableThatCannotBeReplacedStaysAsItWas) {
    WriteTable(Numbered(3, 0));
    const std::string file = Box().Read(kMediaFile);
    // A file inside kMediaFile.new makes that path a directory. OK's write then fails with L111
    // while the table and the editor stay as they were.
    Box().Write(std::string(kMediaFile) + ".new/blocked", "");
    ShowMediaEditor();
    MediaEditorView v = MediaEditorState();
    Press(v.toggles[0]);
    Press(v.ok);
    EXPECT_EQ(Messages, (Texts{"L109", "L111L100"}));
    EXPECT_EQ(ShownScreen, v.window);
    EXPECT_TRUE(XtIsManaged(v.window));
    EXPECT_TRUE(XtIsSensitive(v.ok) && XtIsSensitive(v.cancel));
    EXPECT_EQ(Box().Read(kMediaFile), file);

    // Once the way is clear, OK writes.
    Box().Remove(std::string(kMediaFile) + ".new");
    Press(v.ok);
    EXPECT_EQ(ShownScreen, beneath_);
    EXPECT_NE(Box().Read(kMediaFile), file);
}

// ---- the readiness of a medium ----

TEST_F(MediaTest, WaitForMediaAsksUntilTheMediumIsThere) {
    // An empty file at /dev/fd0 counts as ready, whatever the first argument. A missing device and
    // an empty path both give ENOENT.
    Box().Write("/dev/fd0", "");
    EXPECT_EQ(WaitForMedia(0, "/dev/fd0"), 0);
    EXPECT_EQ(WaitForMedia(1, "/dev/fd0"), 0);
    EXPECT_EQ(MediaNotReady(1, "/dev/st0"), ENOENT);
    EXPECT_EQ(MediaNotReady(0, ""), ENOENT);

    // Missing, and the operator gives up.
    {
        // The clicker runs as a separate X client. It waits for the 575 by 175 top window, finds
        // its cancel button (false) and clicks it, and WaitForMedia then returns -1.
        OutsideClicker user([](const XClient& x) {
            const TopWindowInfo top = x.WaitForTopWindow(575, 175, kBusyMs);
            ASSERT_NE(top.id, 0u);
            XWindowId cancel = 0;
            ASSERT_TRUE(
                WaitUntil([&] { return (cancel = DialogButton(x, top, false)) != 0; }, kBusyMs));
            x.ClickWindow(cancel);
        });
        testing::internal::CaptureStdout();
        EXPECT_EQ(WaitForMedia(0, "/dev/st0"), -1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("WaitForMedia: /dev/st0 not ready: No such file or directory"),
                  std::string::npos)
            << out;
    }
    EXPECT_FALSE(Box().Exists("/dev/st0")); // never created

    // Missing; the medium goes in, and OK finds it.
    const std::string tape = Box().Path("/dev/st0");
    // This time the clicker creates the device file before pressing OK, so the check after OK
    // finds the medium and the call returns 0.
    OutsideClicker user([tape](const XClient& x) {
        const TopWindowInfo top = x.WaitForTopWindow(575, 175, kBusyMs);
        ASSERT_NE(top.id, 0u);
        XWindowId ok = 0;
        ASSERT_TRUE(WaitUntil([&] { return (ok = DialogButton(x, top, true)) != 0; }, kBusyMs));
        WriteFileBytes(tape, "");
        x.ClickWindow(ok);
    });
    EXPECT_EQ(WaitForMedia(1, "/dev/st0"), 0);
}

} // namespace
