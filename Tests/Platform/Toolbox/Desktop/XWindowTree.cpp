/*
 * Climbs from a window through its parents until it meets the wanted ancestor or the root; a build
 * without Xlib answers false to both questions.
 */
#include "XWindowTree.h"

#if TPH_HAVE_XLIB
#include <X11/Xlib.h>

bool XWindowTreeAvailable() { return true; }

bool XWindowLiesWithin(std::uint64_t inWindow, std::uint64_t inAncestor) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  ::Window window = inWindow;
  for (int depth = 0; depth < 32 && window != 0 && window != inAncestor; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // A failed query counts as having no parent, which ends the climb with false.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) parent = 0;
    if (children != nullptr) XFree(children);
    window = parent;
  }
  XCloseDisplay(display);
  return window != 0 && window == inAncestor;
}
#else
bool XWindowTreeAvailable() { return false; }
bool XWindowLiesWithin(std::uint64_t, std::uint64_t) { return false; }
#endif
