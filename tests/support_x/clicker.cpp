// Outside agent on a helper thread.
#include "clicker.h"

#include "proc.h"

#include <chrono>

// x_ is declared before thread_, so the connection is open before the thread starts. done_ turns
// true even when no connection could be made and the script never ran.
OutsideClicker::OutsideClicker(std::function<void(const XClient&)> script)
    : thread_([this, script = std::move(script)] {
          if (x_.ok()) script(x_);
          done_ = true;
      }) {}

OutsideClicker::~OutsideClicker() {
    Join();
}

void OutsideClicker::Join() {
    if (thread_.joinable()) thread_.join();
}

// The dialog's windows are checked by geometry: bottom edge 5 pixels above the dialog's bottom,
// and for OK the right edge 5 pixels from its right. When several match, the last one listed wins.
XWindowId DialogButton(const XClient& x, const TopWindowInfo& top, bool ok) {
    XWindowId best = 0;
    for (const TopWindowInfo& w : x.Descendants(top.id)) {
        if (!w.viewable || w.y + w.height != top.height - 5) continue;
        if (ok ? w.x + w.width == top.width - 5 : w.x == 5) best = w.id;
    }
    return best;
}

DialogAnswerer::DialogAnswerer(bool ok)
    : thread_([this, ok] {
          const XClient& x = x_;
          if (!x.ok()) return;
          while (!stop_) {
              const TopWindowInfo top = x.WaitForTopWindow(575, 175, 50);
              // A zero id means no dialog was found; the loop goes round again, so stop_ is
              // checked between waits.
              if (!top.id) continue;
              if (XWindowId b = DialogButton(x, top, ok)) {
                  // A message box takes the click once it is up; it may go
                  // slowly on a busy machine.
                  x.ClickWindow(b);
                  // Counts only dialogs that are gone within kBusyMs of the click.
                  if (x.WaitUntilGone(top.id, kBusyMs)) ++answered_;
              }
          }
      }) {}

// The thread checks stop_ only between waits, so destruction can take as long as one wait in
// progress.
DialogAnswerer::~DialogAnswerer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}
