// The X server's window tree, asked on a connection of its own (Xlib's names stay in XWindowTree.cpp).
#pragma once

#include <cstdint>

// Whether the suite was built with Xlib.
bool XWindowTreeAvailable();
// Whether inWindow is inAncestor or lies inside it (false when the server cannot be asked).
bool XWindowLiesWithin(std::uint64_t inWindow, std::uint64_t inAncestor);
