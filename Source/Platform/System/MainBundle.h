// Where the program's bundle lies: the folder that holds Resources/ (window layouts, string lists,
// string tables, images). The build copies Resources/ to <build>/Tessaphon/Resources beside the
// executables in <build>/Tessaphon/bin.
#pragma once

#include <string>

namespace platform::system {

// The bundle root, searched in this order: the test override (SystemTesting::SetMainBundleRoot); the
// parent of the executable's folder when it holds Resources/Info.txt; the executable's folder when it
// does; <install prefix>/share/tessaphon when it does. Empty when there is none.
std::string MainBundleRoot();

}  // namespace platform::system
