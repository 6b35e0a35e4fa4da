// Xlib helpers with which the tests look at windows and give input from outside.
#include "xutil.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cctype>
#include <mutex>
#include <set>
#include <chrono>
#include <thread>

namespace {

// Windows come and go while a test looks at them: errors on an XClient's own
// connection are ignored; others go to the handler that was there before.
std::mutex ClientsLock;
// Connections whose X errors are swallowed. ClientsLock guards the set because an XClient may be
// made or destroyed on a helper thread while another thread's connection reports an error.
std::set<Display*> ClientDisplays;
// The handler installed before the first XClient registered. Errors from other connections in the
// process still reach it.
XErrorHandler PreviousHandler = nullptr;

// Xlib keeps one error handler for the whole process. Answering 0 for a registered connection lets
// a query on a window that vanished after XQueryTree fail quietly, instead of reaching Xlib's
// default handler, which exits.
int ClientErrorHandler(Display* dpy, XErrorEvent* error) {
    {
        std::lock_guard<std::mutex> lock(ClientsLock);
        if (ClientDisplays.count(dpy)) return 0;
    }
    // When no earlier handler was recorded, the error is dropped for this display as well.
    return PreviousHandler ? PreviousHandler(dpy, error) : 0;
}

void RegisterClient(Display* dpy) {
    std::lock_guard<std::mutex> lock(ClientsLock);
    // The check stops a second XClient from recording ClientErrorHandler as its own predecessor,
    // which would make the fallback call itself without end.
    XErrorHandler previous = XSetErrorHandler(ClientErrorHandler);
    if (previous != ClientErrorHandler) PreviousHandler = previous;
    ClientDisplays.insert(dpy);
}

void UnregisterClient(Display* dpy) {
    std::lock_guard<std::mutex> lock(ClientsLock);
    // The handler stays installed; once erased, errors of this display go to PreviousHandler.
    ClientDisplays.erase(dpy);
}

// Every wait loop compares against a deadline taken at its start.
bool Expired(std::chrono::steady_clock::time_point end) {
    return std::chrono::steady_clock::now() >= end;
}
// The 20 ms poll interval shared by the waits, so a time-out can end up to about one interval
// late.
void Rest() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// The children of w with their geometry and state, bottom to top; with
// names when asked (top-level windows carry one).
std::vector<TopWindowInfo> ChildWindows(Display* dpy, Window w, bool withNames) {
    // An empty result also stands for a window that no longer exists.
    std::vector<TopWindowInfo> out;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    // XQueryTree lists children in stacking order, bottom first, so the result keeps that order
    // for WaitForTopWindow.
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return out;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        // A child destroyed since the query fails here, its error is swallowed and it is skipped.
        if (!XGetWindowAttributes(dpy, children[i], &a)) continue;
        TopWindowInfo info;
        info.id = children[i];
        info.x = a.x;
        info.y = a.y;
        info.width = a.width;
        info.height = a.height;
        // IsViewable means the window and all its ancestors are mapped; x and y are relative to
        // the parent.
        info.viewable = a.map_state == IsViewable;
        char* name = nullptr;
        // XFetchName reads WM_NAME; a window without one keeps an empty name.
        if (withNames && XFetchName(dpy, children[i], &name) && name) {
            info.name = name;
            XFree(name);
        }
        out.push_back(info);
    }
    if (children) XFree(children);
    return out;
}
} // namespace

// XOpenDisplay(nullptr) connects to the server named by DISPLAY. On failure dpy_ stays null, ok()
// answers false and nothing is registered.
XClient::XClient() : dpy_(XOpenDisplay(nullptr)) {
    if (dpy_) RegisterClient(dpy_);
}
XClient::~XClient() {
    if (!dpy_) return;
    // Closed before unregistering, so errors delivered while the connection shuts down are still
    // ignored.
    XCloseDisplay(dpy_);
    UnregisterClient(dpy_);
}

int XClient::ScreenWidth() const {
    return DisplayWidth(dpy_, DefaultScreen(dpy_));
}
int XClient::ScreenHeight() const {
    return DisplayHeight(dpy_, DefaultScreen(dpy_));
}

// Every child of the root comes back, viewable or not; callers filter on viewable themselves.
std::vector<TopWindowInfo> XClient::TopWindows() const {
    return ChildWindows(dpy_, DefaultRootWindow(dpy_), true);
}

// The first match in stacking order, which is the bottom-most window of that size.
TopWindowInfo XClient::FindTopWindow(int width, int height) const {
    for (const TopWindowInfo& w : TopWindows())
        if (w.viewable && w.width == width && w.height == height) return w;
    return {};
}

void XClient::SendDeleteWindow(XWindowId w) const {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    // The ICCCM layout: WM_DELETE_WINDOW in l[0] and a timestamp in l[1]. An empty event mask
    // sends the event to the client that created the window.
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, w, False, NoEventMask, &ev);
    // Flushed so the program can see the message before the caller starts polling.
    XFlush(dpy_);
}

bool XClient::IsMapped(XWindowId w) const {
    XWindowAttributes a;
    // A destroyed window fails XGetWindowAttributes and so counts as not mapped; WaitUntilGone
    // relies on this.
    return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
}

TopWindowInfo XClient::WaitForTopWindow(int width, int height, int timeoutMs, int count) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        TopWindowInfo top;
        int found = 0;
        for (const TopWindowInfo& w : TopWindows()) {
            if (!w.viewable || w.width != width || w.height != height) continue;
            ++found;
            top = w; // children come bottom to top
        }
        // The check comes before the deadline test, so a timeoutMs of 0 still looks once. With
        // count 2 and one dialog open, the loop keeps polling until a second dialog of that size
        // appears.
        if (found >= count) return top;
        if (Expired(end)) return {};
        Rest();
    }
}

bool XClient::WaitUntilGone(XWindowId w, int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsMapped(w)) {
        if (Expired(end)) return false;
        Rest();
    }
    return true;
}

// Offsets add up through the recursion: a child at (10, 20) of w whose own child sits at (5, 5)
// gives that grandchild (15, 25).
std::vector<TopWindowInfo> XClient::Descendants(XWindowId w) const {
    std::vector<TopWindowInfo> out;
    for (const TopWindowInfo& child : ChildWindows(dpy_, w, false)) {
        out.push_back(child);
        for (TopWindowInfo d : Descendants(child.id)) {
            d.x += child.x;
            d.y += child.y;
            out.push_back(d);
        }
    }
    return out;
}

void XClient::MovePointer(int rootX, int rootY) const {
    // With CurrentTime the server acts on the fake event at once.
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rootX, rootY, CurrentTime);
    XFlush(dpy_);
}

void XClient::Click(int rootX, int rootY) const {
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rootX, rootY, CurrentTime);
    // Press and release of button 1 at one spot, with no pause between them.
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
}

void XClient::ClickWindow(XWindowId w) const {
    int x = 0, y = 0;
    // RootPosition accounts for every ancestor's offset; the centre uses integer halves, so a 5 x
    // 3 window is clicked at +2, +1.
    RootPosition(w, &x, &y);
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, w, &a)) return;
    Click(x + a.width / 2, y + a.height / 2);
}

void XClient::Key(const std::string& keysymName) const {
    const KeySym sym = XStringToKeysym(keysymName.c_str());
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    // A name that is no keysym, or a keysym with no key in the current map, yields code 0 and
    // sends nothing.
    if (code == 0) return;
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    XFlush(dpy_);
}

void XClient::Type(const std::string& text) const {
    const KeyCode shift = XKeysymToKeycode(dpy_, XK_Shift_L);
    for (char c : text) {
        // Only upper-case letters get Shift. Other characters are passed on as one-character
        // keysym names, so a character whose string is not a keysym name is dropped by Key.
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        const std::string name =
            c == ' ' ? "space" : std::string(1, static_cast<char>(std::tolower(c)));
        if (upper) XTestFakeKeyEvent(dpy_, shift, True, CurrentTime);
        Key(name);
        if (upper) XTestFakeKeyEvent(dpy_, shift, False, CurrentTime);
    }
    // Key flushes after each key; this flush also covers the last Shift release.
    XFlush(dpy_);
}

void XClient::Focus(XWindowId w) const {
    // XSync makes the focus change take effect before the call returns, so a following FocusWithin
    // or Type sees it.
    XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
    XSync(dpy_, False);
}

bool XClient::FocusWithin(XWindowId w) const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    const Window root = DefaultRootWindow(dpy_);
    // The walk climbs parent by parent. None, PointerRoot and the root itself end it, since none
    // of them lies below w.
    while (focus != None && focus != PointerRoot && focus != root) {
        if (focus == w) return true;
        Window r = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(dpy_, focus, &r, &parent, &children, &n)) return false;
        // Only the parent is needed; the child list is freed straight away.
        if (children) XFree(children);
        focus = parent;
    }
    return false;
}

namespace {
// Whether the root box shows more than one colour.
bool Drawn(Display* dpy, int x, int y, int width, int height) {
    // ZPixmap with all planes gives whole pixel values, so XGetPixel compares complete colours.
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return false;
    // Every pixel is compared with the top-left one, and the scan stops at the first difference.
    const unsigned long first = XGetPixel(image, 0, 0);
    bool more = false;
    for (int j = 0; j < height && !more; ++j)
        for (int i = 0; i < width && !more; ++i) more = XGetPixel(image, i, j) != first;
    XDestroyImage(image);
    return more;
}
} // namespace

bool XClient::CaughtUp(int x, int y, int width, int height, int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The box must already show more than one colour; otherwise the redraw that follows could not
    // be told from the cover.
    while (!Drawn(dpy_, x, y, width, height)) {
        if (Expired(end)) return false;
        Rest();
    }
    XSetWindowAttributes a{};
    // Override-redirect keeps a window manager from reparenting or moving the cover.
    a.override_redirect = True;
    a.background_pixel = BlackPixel(dpy_, DefaultScreen(dpy_));
    const Window cover =
        XCreateWindow(dpy_, DefaultRootWindow(dpy_), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &a);
    // Map and destroy go out together: the server still covers the box, and the exposures from the
    // destroy are queued for the program behind everything sent to it earlier.
    XMapRaised(dpy_, cover);
    XDestroyWindow(dpy_, cover);
    // Once the server has taken the cover away the box shows one colour (a
    // window's background, or the cover's own where the window has none)
    // until the program has drawn it again.
    XSync(dpy_, False);
    // The same test as the first wait, now standing for the program's redraw after the cover left.
    while (!Drawn(dpy_, x, y, width, height)) {
        if (Expired(end)) return false;
        Rest();
    }
    return true;
}

void XClient::RootPosition(XWindowId w, int* x, int* y) const {
    Window child = 0;
    *x = *y = 0;
    // The outputs are zeroed first, so a failing translation leaves (0, 0).
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, x, y, &child);
}

std::string XClient::PrimarySelection(int timeoutMs) const {
    const Window root = DefaultRootWindow(dpy_);
    // With no owner there is nobody to ask, so the call answers at once without waiting.
    if (XGetSelectionOwner(dpy_, XA_PRIMARY) == None) return "";
    // An unmapped 1 x 1 window serves as the requestor; the owner writes its answer into a
    // property on it.
    const Window w = XCreateSimpleWindow(dpy_, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(dpy_, "QEL_TEST_SELECTION", False);
    // Only the STRING target is asked for.
    XConvertSelection(dpy_, XA_PRIMARY, XA_STRING, property, w, CurrentTime);
    XFlush(dpy_);
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        XEvent ev;
        // The check does not block. SelectionNotify reaches the requestor whatever its event mask,
        // so this window needs none.
        if (XCheckTypedWindowEvent(dpy_, w, SelectionNotify, &ev)) {
            // A property of None means the owner refused the conversion; the answer is then "".
            if (ev.xselection.property == None) break;
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // At most 65536 32-bit units (256 KiB) are read, and any remainder is not read.
            // Passing True deletes the property once it has been read.
            if (XGetWindowProperty(dpy_, w, property, 0, 1 << 16, True, AnyPropertyType, &type,
                                   &format, &count, &after, &data) == Success &&
                data) {
                // Only 8-bit data counts as text; any other format leaves the answer "".
                if (format == 8) text.assign(reinterpret_cast<char*>(data), count);
                XFree(data);
            }
            break;
        }
        if (Expired(end)) break;
        Rest();
    }
    // The requestor window is destroyed whether or not an answer came, so a late answer finds no
    // window.
    XDestroyWindow(dpy_, w);
    XFlush(dpy_);
    return text;
}
