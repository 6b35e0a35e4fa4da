// The password dialog under a private X server: what each level shows and
// accepts, the ask-once memory across PasswordInit, typed keys and the
// field's length, the pointer confined while it waits, the eyes button, and
// every showing laid out as the first.
// Each test runs in a child process, which builds the dialog once; timers
// answer the dialog, since its loop serves them.
#include <gtest/gtest.h>

#include "ospath.h"
#include "password.h"
#include "press.h"
#include "proc.h"
#include "records_password.h"
#include "sandbox.h"
#include "startup.h"
#include "vok.h"
#include "xmwrap.h"
#include "xvfb.h"

#include <X11/extensions/XTest.h>
#include <Xm/Form.h>
#include <Xm/Text.h>

#include <functional>
#include <sys/wait.h>

namespace {

const char* const kIcons[] = {"OK.VOK", "CANCEL.VOK", "OEYES.VOK", "CEYES.VOK"};

// A sandbox with the icons, a prompt file and a password file.
void PrepareInstall(const Sandbox& box, const PasswordFileData& data) {
    // An ASSERT here returns only from PrepareInstall, so a missing icon is reported while the
    // caller goes on.
    for (const char* icon : kIcons) {
        std::string bytes;
        ASSERT_TRUE(ReadFileBytes(std::string(QEL_SOURCE_DIR) + "/demo/tree/def_data/icon/" + icon,
                                  &bytes));
        box.Write(std::string("/u/qel/def_data/icon/") + icon, bytes);
    }
    // Each line pairs a level number with its prompt. The tests expect item 30 to show level 1's
    // prompt, item 32 level 2's, and item 31 level 3's.
    box.Write("/u/qel/database/epwprompt.txt",
              "0  Operator word\n1  Programmer word\n2  Manager word\n3  Service word\n");
    box.Write("/u/qel/sys_data/files/password.bin", EncodePasswordFile(data));
}

// In the tests, items with ask 2 are asked at every check. Item 35 (ask 1) is asked until answered
// right, item 34 (ask 0) is never asked, and item 33 (mask 0) passes without a dialog.
PasswordFileData DemoData() {
    PasswordFileData data;
    data.slot[0] = "oper1";
    data.slot[1] = "prog2";
    data.slot[2] = "boss3";
    data.mask[30] = 3, data.ask[30] = 2;
    data.mask[31] = 8, data.ask[31] = 2;
    data.mask[32] = 4, data.ask[32] = 2;
    data.mask[33] = 0, data.ask[33] = 2;
    data.mask[34] = 1, data.ask[34] = 0;
    data.mask[35] = 1, data.ask[35] = 1;
    return data;
}

// Runs body in a child with its own toolkit and the dialog built.
void InChild(const PasswordFileData& data, const std::function<void()>& body) {
    // The Xvfb server and the sandbox belong to the parent. The child builds its own toolkit,
    // MainForm and dialog, and reports through its exit code: 1 if any expectation failed.
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    Sandbox box;
    PrepareInstall(box, data);
    int status = RunInChild(
        [&] {
            // Static, so the argument vector outlives this lambda.
            static char name[] = "vok";
            static char* argv[] = {name, nullptr};
            InitToolkit(1, argv);
            MainForm = XmCreateForm(TopShell, XtRes("VOK"), nullptr, 0);
            XtVaSetValues(MainForm, XmNwidth, 770, XmNheight, 560, nullptr);
            XtManageChild(MainForm);
            XtRealizeWidget(TopShell);
            TopWindow = XtWindow(TopShell);
            PasswordInit("vok", MainForm, 0, AppContext);
            body();
            // _exit skips stdio's flush, so the body's buffered output is flushed first.
            std::fflush(stdout);
            _exit(testing::Test::HasFailure() ? 1 : 0);
        },
        90000);
    // The parent requires a normal exit with status 0.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

Widget Part(const char* name) {
    // A leading "*" in the name matches the part at any depth below the dialog.
    return XtNameToWidget(PasswordDialogWidget(), name);
}

// Unparses the label's compound string to plain text and frees both the text and the string; a
// null unparse yields "".
std::string LabelText(Widget w) {
    XmString s = nullptr;
    XtVaGetValues(w, XmNlabelString, &s, nullptr);
    char* t = static_cast<char*>(
        XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::string out = t ? t : "";
    XtFree(t);
    XmStringFree(s);
    return out;
}

std::string FieldText() {
    char* t = XmTextGetString(Part("*text"));
    std::string out = t;
    XtFree(t);
    return out;
}

// Presses a button of the dialog, or Return in its field ("*text"), inside
// an event pass as the operator's press runs.
void Press(const char* button) {
    // "*text" runs the field's activate action, as Return would. Any other name presses that
    // button through the shared Press.
    if (std::string(button) == "*text")
        CallAction(Part(button), "activate");
    else
        ::Press(Part(button));
}

// Runs fn from a timer after ms milliseconds.
XtIntervalId After(unsigned long ms, std::function<void()> fn) {
    // The function lives on the heap, so it outlives the caller's frame. The timer calls it once,
    // then deletes it.
    auto* f = new std::function<void()>(std::move(fn));
    return XtAppAddTimeOut(
        AppContext, ms,
        [](XtPointer p, XtIntervalId*) {
            auto* g = static_cast<std::function<void()>*>(p);
            (*g)();
            delete g;
        },
        f);
}

// Presses abort when the check still waits after kBusyMs, so that lost
// input fails the test instead of hanging it.
class Guard {
  public:
    // The destructor removes an unfired timer, so a leftover abort cannot land in a later check.
    // fired() lets a test assert that its input arrived in time.
    Guard() {
        id_ = After(kBusyMs, [this] {
            fired_ = true;
            Press("*abort");
        });
    }
    ~Guard() {
        if (!fired_) XtRemoveTimeOut(id_);
    }
    bool fired() const { return fired_; }

  private:
    XtIntervalId id_ = 0;
    bool fired_ = false;
};

// What the dialog showed during one check.
struct Shown {
    bool asked = false;
    std::string prompt;
};

// One check answered from a timer: the entry typed into the field, then the
// button (or Return in the field, "*text") pressed. A check that opens no
// dialog returns before the timer, which is then dropped.
int Check(int item, const std::string& entry, Shown* shown, const char* button = "*ok") {
    *shown = Shown();
    bool fired = false;
    XtIntervalId id = After(150, [&] {
        fired = true;
        shown->asked = XtIsManaged(PasswordDialogWidget());
        shown->prompt = LabelText(Part("*label"));
        XmTextSetString(Part("*text"), const_cast<char*>(entry.c_str()));
        Press(button);
    });
    int answer = CheckPassword(item);
    if (!fired) XtRemoveTimeOut(id);
    EXPECT_FALSE(XtIsManaged(PasswordDialogWidget())) << "item " << item;
    return answer;
}

// Item 30 takes the Programmer or Manager password but not the Operator one. Item 32 rejects
// "BOSS3", so matching is case-sensitive. Aborting with the right password still gives 0, and
// items 0, 70, 33 and 34 return 1 without a dialog.
TEST(PasswordDialog, EachLevelShowsItsPromptAndTakesItsPasswords) {
    InChild(DemoData(), [] {
        struct Case {
            int item;
            const char* entry;
            const char* button;
            int answer;
            const char* prompt; // nullptr: no dialog
        };
        const Case cases[] = {
            {30, "prog2", "*ok", 1, "Programmer word"},
            {30, "boss3", "*ok", 1, "Programmer word"},
            {30, "oper1", "*ok", 0, "Programmer word"},
            {31, "boss3", "*ok", 1, "Service word"},
            {31, "TRAVOLMIX", "*text", 1, "Service word"},
            {31, "prog2", "*ok", 0, "Service word"},
            {32, "BOSS3", "*ok", 0, "Manager word"},
            {32, "boss3", "*abort", 0, "Manager word"},
            {21, "TRAVOLMIX", "*text", 1, "Service word"},
            {12, "boss3", "*ok", 1, "Manager word"},
            {0, "", "*ok", 1, nullptr},
            {70, "", "*ok", 1, nullptr},
            {33, "", "*ok", 1, nullptr},
            {34, "", "*ok", 1, nullptr},
        };
        for (const Case& c : cases) {
            Shown shown;
            EXPECT_EQ(Check(c.item, c.entry, &shown, c.button), c.answer)
                << "item " << c.item << " " << c.entry << " " << c.button;
            EXPECT_EQ(shown.asked, c.prompt != nullptr) << "item " << c.item;
            if (c.prompt) {
                EXPECT_EQ(shown.prompt, c.prompt) << "item " << c.item;
            }
        }
    });
}

// A right answer stops item 35 from being asked. A fresh PasswordInit keeps the same dialog widget
// but forgets that answer.
TEST(PasswordDialog, AskOnceItemIsAskedAgainAfterPasswordInit) {
    InChild(DemoData(), [] {
        Widget dialog = PasswordDialogWidget();
        Shown shown;
        EXPECT_EQ(Check(35, "wrong", &shown), 0);
        EXPECT_TRUE(shown.asked);
        EXPECT_EQ(Check(35, "oper1", &shown), 1);
        EXPECT_TRUE(shown.asked);
        EXPECT_EQ(Check(35, "", &shown), 1);
        EXPECT_FALSE(shown.asked);
        PasswordInit("vok", MainForm, 0, AppContext);
        EXPECT_EQ(PasswordDialogWidget(), dialog);
        EXPECT_EQ(Check(35, "wrong", &shown), 0);
        EXPECT_TRUE(shown.asked);
    });
}

// XTest sends each key through the server, so keys reach whichever window has the focus, and
// Return is a real key here. Of thirteen letters the field keeps ten, which fail level 32.
TEST(PasswordDialog, TypedKeysGoToTheFieldWhichHoldsTenCharacters) {
    InChild(DemoData(), [] {
        auto type = [](const std::string& keys) {
            for (char ch : keys) {
                KeyCode code =
                    XKeysymToKeycode(TheDisplay, XStringToKeysym(std::string(1, ch).c_str()));
                XTestFakeKeyEvent(TheDisplay, code, True, CurrentTime);
                XTestFakeKeyEvent(TheDisplay, code, False, CurrentTime);
            }
            XFlush(TheDisplay);
        };
        auto pressReturn = [] {
            KeyCode code = XKeysymToKeycode(TheDisplay, XStringToKeysym("Return"));
            XTestFakeKeyEvent(TheDisplay, code, True, CurrentTime);
            XTestFakeKeyEvent(TheDisplay, code, False, CurrentTime);
            XFlush(TheDisplay);
        };
        // The first guard lives in this block, so its timer is gone before the second check
        // starts.
        std::string held;
        {
            Guard guard;
            After(300, [&] { type("abcdefghijklm"); });
            After(800, [&] {
                held = FieldText();
                pressReturn();
            });
            EXPECT_EQ(CheckPassword(32), 0);
            EXPECT_FALSE(guard.fired());
            EXPECT_EQ(held, "abcdefghij");
        }
        // The second showing takes keys as well.
        Guard guard;
        After(300, [&] { type("boss3"); });
        After(800, [&] { pressReturn(); });
        EXPECT_EQ(CheckPassword(32), 1);
        EXPECT_FALSE(guard.fired());
    });
}

// While the check waits, a move to the root's corner leaves the pointer inside the form's
// rectangle, measured in root coordinates. After the check, the same move reaches (0, 0).
TEST(PasswordDialog, PointerStaysInTheDialogWhileItWaits) {
    InChild(DemoData(), [] {
        Window root = DefaultRootWindow(TheDisplay);
        auto pointerAfterMoveToCorner = [&] {
            // Screen -1 means the current screen. The sync makes the server apply the motion
            // before the query.
            XTestFakeMotionEvent(TheDisplay, -1, 0, 0, CurrentTime);
            XSync(TheDisplay, False);
            Window r, child;
            int rx = -1, ry = -1, wx, wy;
            unsigned int mask;
            XQueryPointer(TheDisplay, root, &r, &child, &rx, &ry, &wx, &wy, &mask);
            return std::make_pair(rx, ry);
        };
        std::pair<int, int> during{-1, -1};
        int fx = 0, fy = 0;
        XWindowAttributes form{};
        After(300, [&] {
            Window child;
            Window inner = XtWindow(Part("*form"));
            XTranslateCoordinates(TheDisplay, inner, root, 0, 0, &fx, &fy, &child);
            XGetWindowAttributes(TheDisplay, inner, &form);
            during = pointerAfterMoveToCorner();
            Press("*abort");
        });
        EXPECT_EQ(CheckPassword(32), 0);
        EXPECT_GT(form.width, 0);
        EXPECT_GE(during.first, fx);
        EXPECT_LT(during.first, fx + form.width);
        EXPECT_GE(during.second, fy);
        EXPECT_LT(during.second, fy + form.height);
        EXPECT_EQ(pointerAfterMoveToCorner(), std::make_pair(0, 0));
    });
}

// A CheckPassword started from a timer during another check returns 0. The outer check still takes
// the password entered at 400 ms.
TEST(PasswordDialog, CheckFromInsideACheckIsRefused) {
    InChild(DemoData(), [] {
        int inner = -1;
        After(200, [&] { inner = CheckPassword(30); });
        After(400, [&] {
            XmTextSetString(Part("*text"), const_cast<char*>("boss3"));
            Press("*ok");
        });
        EXPECT_EQ(CheckPassword(32), 1);
        EXPECT_EQ(inner, 0);
    });
}

// The colours are allocated only to learn their pixels. The test expects the eyes to hold the very
// pixmaps loaded here in white on forest green. Pressing the eyes once gives closed eyes and
// yellow text on yellow; pressing again restores both.
TEST(PasswordDialog, EyesHideAndShowTheTypedText) {
    InChild(DemoData(), [] {
        Screen* screen = XtScreen(MainForm);
        Colormap cmap = DefaultColormapOfScreen(screen);
        XColor green, yellow, exact;
        ASSERT_TRUE(XAllocNamedColor(TheDisplay, cmap, "forest green", &green, &exact));
        ASSERT_TRUE(XAllocNamedColor(TheDisplay, cmap, "yellow", &yellow, &exact));
        auto icon = [&](const char* name) {
            return GetPixmapFile(screen, OsPath(std::string("/u/qel/def_data/icon/") + name),
                                 WhitePixelOfScreen(screen), green.pixel);
        };
        auto look = [](Pixel* fg, Pixel* bg, Pixmap* eyes) {
            XtVaGetValues(Part("*text"), XmNforeground, fg, XmNbackground, bg, nullptr);
            XtVaGetValues(Part("*eyes"), XmNlabelPixmap, eyes, nullptr);
        };
        Pixmap ok = XmUNSPECIFIED_PIXMAP, cancel = XmUNSPECIFIED_PIXMAP;
        XtVaGetValues(Part("*ok"), XmNlabelPixmap, &ok, nullptr);
        XtVaGetValues(Part("*abort"), XmNlabelPixmap, &cancel, nullptr);
        EXPECT_NE(ok, XmUNSPECIFIED_PIXMAP);
        EXPECT_NE(cancel, XmUNSPECIFIED_PIXMAP);
        const Pixmap open = icon("OEYES.VOK"), closed = icon("CEYES.VOK");
        ASSERT_NE(open, XmUNSPECIFIED_PIXMAP);
        ASSERT_NE(closed, XmUNSPECIFIED_PIXMAP);
        ASSERT_NE(open, closed);

        Pixel fg = 0, bg = 0;
        Pixmap eyes = 0;
        look(&fg, &bg, &eyes);
        EXPECT_EQ(eyes, open);
        EXPECT_EQ(fg, BlackPixelOfScreen(screen));
        EXPECT_EQ(bg, yellow.pixel);
        Press("*eyes");
        look(&fg, &bg, &eyes);
        EXPECT_EQ(eyes, closed);
        EXPECT_EQ(fg, yellow.pixel);
        EXPECT_EQ(bg, yellow.pixel);
        Press("*eyes");
        look(&fg, &bg, &eyes);
        EXPECT_EQ(eyes, open);
        EXPECT_EQ(fg, BlackPixelOfScreen(screen));
        EXPECT_EQ(bg, yellow.pixel);
    });
}

// What a showing of the dialog looked like once drawn: where its parts lay,
// and the colour of the screen where the abort button lay at the first
// showing.
struct Layout {
    std::vector<std::pair<int, int>> places; // x, y of each part
    std::vector<std::pair<int, int>> sizes;
    unsigned long pixel = 0;
    bool ok() const { return !places.empty(); }
};

// Lets every event that the showing caused be handled, so that the dialog
// is drawn as it stays.
void Settle() {
    // Only X events are handled, so pending timers such as a guard's abort cannot fire while the
    // dialog is measured.
    for (int pass = 0; pass < 3; ++pass) {
        XSync(TheDisplay, False);
        while (XtAppPending(AppContext) & XtIMXEvent) XtAppProcessEvent(AppContext, XtIMXEvent);
    }
}

Layout LookAtDialog(int spotX, int spotY) {
    Layout l;
    Settle();
    for (const char* name :
         {"*frame", "*form", "*label", "*text", "*sep", "*abort", "*ok", "*eyes"}) {
        Position x = 0, y = 0;
        Dimension w = 0, h = 0;
        XtVaGetValues(Part(name), XmNx, &x, XmNy, &y, XmNwidth, &w, XmNheight, &h, nullptr);
        l.places.emplace_back(x, y);
        l.sizes.emplace_back(w, h);
    }
    // A one-pixel image at the given spot; pixel stays 0 if it cannot be read.
    XImage* image = XGetImage(TheDisplay, XtWindow(PasswordDialogWidget()), spotX, spotY, 1, 1,
                              AllPlanes, ZPixmap);
    if (image) {
        l.pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
    }
    return l;
}

// The middle of the abort button in the dialog's window.
std::pair<int, int> AbortSpot() {
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(TheDisplay, XtWindow(Part("*abort")), XtWindow(PasswordDialogWidget()),
                          30, 30, &x, &y, &child);
    return {x, y};
}

// Each check shows the one dialog again, with the prompt of its level.
TEST(PasswordDialog, EveryShowingIsLaidOutAsTheFirst) {
    // Items 32, 30, 32 and 31 show different prompts, and each is aborted to 0. The spot is taken
    // at the first showing only, so later pixels are read where the abort button first lay. The
    // first frame must be 595 by 195.
    InChild(DemoData(), [] {
        std::pair<int, int> spot{-1, -1};
        std::vector<Layout> seen;
        for (int item : {32, 30, 32, 31}) {
            Guard guard;
            After(150, [&] {
                if (spot.first < 0) spot = AbortSpot();
                seen.push_back(LookAtDialog(spot.first, spot.second));
                Press("*abort");
            });
            EXPECT_EQ(CheckPassword(item), 0);
            EXPECT_FALSE(guard.fired());
        }
        ASSERT_EQ(seen.size(), 4u);
        ASSERT_TRUE(seen[0].ok());
        EXPECT_EQ(seen[0].sizes[0], std::make_pair(595, 195)) << "the frame";
        EXPECT_GT(seen[0].places[5].second, seen[0].places[3].second) << "abort below the field";
        for (size_t i = 1; i < seen.size(); ++i) {
            SCOPED_TRACE("showing " + std::to_string(i + 1));
            EXPECT_EQ(seen[i].places, seen[0].places);
            EXPECT_EQ(seen[i].sizes, seen[0].sizes);
            EXPECT_EQ(seen[i].pixel, seen[0].pixel);
        }
    });
}

} // namespace
