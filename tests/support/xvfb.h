// A private X server for a test: Xvfb on a free display, DISPLAY set while
// it lives.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/types.h>

// Where a test saves a screenshot of that name: QEL_SCREENSHOT_DIR, or else
// the sandbox of the running test (QEL_SANDBOX), which goes with the test;
// "" (no shot is taken) when there is neither. Never the working folder.
inline std::string ScreenshotPath(const std::string& name) {
    for (const char* variable : {"QEL_SCREENSHOT_DIR", "QEL_SANDBOX"}) {
        const char* dir = std::getenv(variable);
        if (dir && *dir) return std::string(dir) + "/" + name;
    }
    return "";
}

class XvfbServer {
  public:
    explicit XvfbServer(int width = 800, int height = 600, int depth = 24);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }
    // Saves the screen as PNG (ImageMagick's import); false when that fails.
    // An empty path saves nothing.
    bool Screenshot(const std::string& pngPath) const;

  private:
    pid_t pid_ = -1;
    std::string display_;
    std::string oldDisplay_;
    bool hadDisplay_ = false;
};
